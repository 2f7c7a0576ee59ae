#pragma once
// The record selection formula of a report, in the form the program writes it:
//   {DD_CDAFFFILE.cshrtname} = 'X'
//   ( {DD_CDAFFFILE.program} = 'TL') and ({DD_CDAFFFILE.progress} <> '3')
// Fields in braces compared (=, <>, <, <=, >, >=) with quoted texts (a quote inside is
// doubled), numbers, true, false or other fields, joined by and, or, not and parentheses;
// a field alone tests a yes/no field; "{field} in ['a', 'b']" tests a field against a list of
// values (an empty list selects nothing). The text is parsed into a predicate that is evaluated
// on each record and never becomes SQL.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace nelbo::report {

class SelectionFormula {
public:
    SelectionFormula();
    // Throws VbError 5 saying what is wrong and where. Empty or blank text selects every record.
    static SelectionFormula parse(const QString& text);

    bool isEmpty() const { return !m_root; }
    // The fields read, as written inside the braces ("DD_CDAFFFILE.cshrtname").
    const QStringList& fields() const { return m_fields; }

    using Lookup = std::function<QVariant(const QString& field)>;
    // True when the record whose fields `lookup` gives is selected. Text compares without
    // regard to case; a comparison with a Null is false.
    bool matches(const Lookup& lookup) const;

    // The parsed form, fully parenthesised, as in "((T.a = 'x') and (not (T.b <> 3)))".
    QString describe() const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
    QStringList m_fields;
};

} // namespace nelbo::report
