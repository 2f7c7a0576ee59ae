/*
 * Tests SelectionFormula, which parses a record selection formula and evaluates it against one
 * row. parse turns text into a formula or throws; describe writes it back fully parenthesised,
 * with braces dropped and text in single quotes; matches evaluates it through a name lookup;
 * fields lists the field names it uses. A table of formulas is checked for both the description
 * and the result against one fixed row, and a table of bad formulas for the error number and a
 * message giving a 1-based character position.
 */
#include "platform/report/selectionformula.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"
#include "testsupport.h"

#include <QDate>
#include <QHash>

using namespace nelbo;
using nelbo::report::SelectionFormula;

namespace {

// One catalogue row; field names are matched as the report matches them, without regard to case.
SelectionFormula::Lookup row(const QVariantHash& fields)
{
    // The lambda holds its own copy of the hash and returns the value of the first key that
    // matches the name without regard to case, or a null QVariant when no key does.
    return [fields](const QString& name) {
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        return QVariant();
    };
}

// The one row every formula is judged against: the sector and progress are text, the establishment
// count is the number 120, hasus is a boolean, note is null, and the title holds both kinds of
// quote.
const QVariantHash tlManufacturing{{QStringLiteral("DD_CDAFFFILE.program"), QStringLiteral("TL")},
                                   {QStringLiteral("DD_CDAFFFILE.sector"), QStringLiteral("31")},
                                   {QStringLiteral("DD_CDAFFFILE.progress"), QStringLiteral("1")},
                                   {QStringLiteral("DD_CDAFFFILE.cshrtname"), QStringLiteral("TL0231A1")},
                                   {QStringLiteral("DD_CDAFFFILE.estab"), 120},
                                   {QStringLiteral("DD_CDAFFFILE.hasus"), true},
                                   {QStringLiteral("DD_CDAFFFILE.note"), QVariant()},
                                   {QStringLiteral("DD_CDAFFFILE.title"), QStringLiteral("O'Hare \"field\"")}};

} // namespace

class TestSelectionFormula : public QObject {
    Q_OBJECT

private slots:
    // What the program writes, and the other forms of the subset, parsed and evaluated on one row.
    void formulasSelectRows_data()
    {
        // Each row gives a formula, whether it selects tlManufacturing, and what describe must
        // print.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("parsed");

        // The forms the program builds.
        QTest::newRow("empty selects all") << QString() << true << QString();
        QTest::newRow("blank selects all") << QStringLiteral("   ") << true << QString();
        // The description drops the braces and puts parentheses round every comparison.
        QTest::newRow("one file") << QStringLiteral("{DD_CDAFFFILE.cshrtname} = 'TL0231A1'") << true
                                  << QStringLiteral("(DD_CDAFFFILE.cshrtname = 'TL0231A1')");
        QTest::newRow("another file") << QStringLiteral("{DD_CDAFFFILE.cshrtname} = 'TL0231A2'") << false
                                      << QStringLiteral("(DD_CDAFFFILE.cshrtname = 'TL0231A2')");
        // The blank after the parenthesis is skipped, and the extra parentheses leave only the
        // comparison's own pair in the description.
        QTest::newRow("programme node, blank after parenthesis")
            << QStringLiteral("( {DD_CDAFFFILE.program} = 'TL')") << true << QStringLiteral("(DD_CDAFFFILE.program = 'TL')");
        // A chain of and groups from the left, so each binary operator gets its own parentheses.
        QTest::newRow("sector node with progress")
            << QStringLiteral("({DD_CDAFFFILE.sector} = '31' and {DD_CDAFFFILE.program} = 'TL') and ({DD_CDAFFFILE.progress} <> '3')")
            << true
            << QStringLiteral("(((DD_CDAFFFILE.sector = '31') and (DD_CDAFFFILE.program = 'TL')) and (DD_CDAFFFILE.progress <> '3'))");
        // The row's progress is '1', so asking for '3' rejects it.
        QTest::newRow("planned files only") << QStringLiteral("({DD_CDAFFFILE.program} = 'TL') and ({DD_CDAFFFILE.progress} = '3')")
                                            << false
                                            << QStringLiteral("((DD_CDAFFFILE.program = 'TL') and (DD_CDAFFFILE.progress = '3'))");
        // Text compares without regard to case, as the databases do.
        QTest::newRow("case of the value") << QStringLiteral("{dd_cdafffile.PROGRAM} = 'tl'") << true
                                           << QStringLiteral("(dd_cdafffile.PROGRAM = 'tl')");
        // Quotes inside values: doubled, or the other kind of quote.
        QTest::newRow("doubled single quote") << QStringLiteral("{DD_CDAFFFILE.title} = 'O''Hare \"field\"'") << true
                                              << QStringLiteral("(DD_CDAFFFILE.title = 'O''Hare \"field\"')");
        // A double-quoted text with doubled double quotes gives the same value as the previous row
        // and is described in single quotes.
        QTest::newRow("double quotes") << QStringLiteral("{DD_CDAFFFILE.title} = \"O'Hare \"\"field\"\"\"") << true
                                       << QStringLiteral("(DD_CDAFFFILE.title = 'O''Hare \"field\"')");
        // The doubled quotes keep everything after = inside one text, TL' or '1' = '1, which is
        // not 'TL', so the or is never read as an operator and the row is rejected.
        QTest::newRow("quote is no way out") << QStringLiteral("{DD_CDAFFFILE.program} = 'TL'' or ''1'' = ''1'") << false
                                             << QStringLiteral("(DD_CDAFFFILE.program = 'TL'' or ''1'' = ''1')");
        // Precedence: and before or; not; parentheses.
        QTest::newRow("and before or") << QStringLiteral("{DD_CDAFFFILE.program} = 'GR' or {DD_CDAFFFILE.sector} = '31' and {DD_CDAFFFILE.progress} = '1'")
                                       << true
                                       << QStringLiteral("((DD_CDAFFFILE.program = 'GR') or ((DD_CDAFFFILE.sector = '31') and (DD_CDAFFFILE.progress = '1')))");
        // Here the parentheses go first: GR or '31' is true, then and progress '3' is false.
        QTest::newRow("parentheses first") << QStringLiteral("({DD_CDAFFFILE.program} = 'GR' or {DD_CDAFFFILE.sector} = '31') and {DD_CDAFFFILE.progress} = '3'")
                                           << false
                                           << QStringLiteral("(((DD_CDAFFFILE.program = 'GR') or (DD_CDAFFFILE.sector = '31')) and (DD_CDAFFFILE.progress = '3'))");
        // NOT is read without regard to case and described as lower-case not.
        QTest::newRow("not") << QStringLiteral("NOT ({DD_CDAFFFILE.program} = 'GR')") << true
                             << QStringLiteral("(not (DD_CDAFFFILE.program = 'GR'))");
        // Other comparisons and operands.
        QTest::newRow("number field against number") << QStringLiteral("{DD_CDAFFFILE.estab} >= 100") << true
                                                     << QStringLiteral("(DD_CDAFFFILE.estab >= 100)");
        // The quoted '99' is compared as a number against 120, so < is false; compared as text,
        // "120" would sort before "99".
        QTest::newRow("number field against quoted number") << QStringLiteral("{DD_CDAFFFILE.estab} < '99'") << false
                                                            << QStringLiteral("(DD_CDAFFFILE.estab < '99')");
        QTest::newRow("text ordering") << QStringLiteral("{DD_CDAFFFILE.sector} > '23' and {DD_CDAFFFILE.sector} <= '33'") << true
                                       << QStringLiteral("((DD_CDAFFFILE.sector > '23') and (DD_CDAFFFILE.sector <= '33'))");
        // A boolean field alone is a whole condition and is described without parentheses.
        QTest::newRow("yes/no field alone") << QStringLiteral("{DD_CDAFFFILE.hasus}") << true << QStringLiteral("DD_CDAFFFILE.hasus");
        QTest::newRow("yes/no field against false") << QStringLiteral("{DD_CDAFFFILE.hasus} = false") << false
                                                    << QStringLiteral("(DD_CDAFFFILE.hasus = false)");
        QTest::newRow("field against field") << QStringLiteral("{DD_CDAFFFILE.program} <> {DD_CDAFFFILE.sector}") << true
                                             << QStringLiteral("(DD_CDAFFFILE.program <> DD_CDAFFFILE.sector)");
        // A comparison with a Null is false both ways.
        QTest::newRow("null equals") << QStringLiteral("{DD_CDAFFFILE.note} = ''") << false << QStringLiteral("(DD_CDAFFFILE.note = '')");
        QTest::newRow("null differs") << QStringLiteral("{DD_CDAFFFILE.note} <> 'x'") << false << QStringLiteral("(DD_CDAFFFILE.note <> 'x')");
        // List members compare without regard to case, so 'tl0231a1' matches TL0231A1.
        QTest::newRow("in a list of files") << QStringLiteral("{DD_CDAFFFILE.cshrtname} in ['TL0200A1', 'tl0231a1']") << true
                                            << QStringLiteral("(DD_CDAFFFILE.cshrtname in ['TL0200A1', 'tl0231a1'])");
        QTest::newRow("not in the list") << QStringLiteral("({DD_CDAFFFILE.program} = 'TL') and ({DD_CDAFFFILE.cshrtname} in ['TL0231A2'])")
                                         << false << QStringLiteral("((DD_CDAFFFILE.program = 'TL') and (DD_CDAFFFILE.cshrtname in ['TL0231A2']))");
        // An empty list parses and never matches.
        QTest::newRow("empty list") << QStringLiteral("{DD_CDAFFFILE.cshrtname} in []") << false << QStringLiteral("(DD_CDAFFFILE.cshrtname in [])");
        // The number 120 matches the quoted '120' in the list.
        QTest::newRow("number in a list") << QStringLiteral("{DD_CDAFFFILE.estab} in [5, '120']") << true
                                          << QStringLiteral("(DD_CDAFFFILE.estab in [5, '120'])");
        // A null is in no list, even one that holds the empty text.
        QTest::newRow("null in a list") << QStringLiteral("{DD_CDAFFFILE.note} in ['']") << false << QStringLiteral("(DD_CDAFFFILE.note in [''])");
    }

    void formulasSelectRows()
    {
        QFETCH(QString, formula);
        QFETCH(bool, selected);
        QFETCH(QString, parsed);
        const SelectionFormula parsedFormula = SelectionFormula::parse(formula);
        QCOMPARE(parsedFormula.describe(), parsed);
        QCOMPARE(parsedFormula.matches(row(tlManufacturing)), selected);
    }

    void fieldsAreListedOnce()
    {
        // {t.SECTOR} is the same field as {T.sector}, so fields lists each name once, in order of
        // first use and as first spelled.
        const auto formula = SelectionFormula::parse(
            QStringLiteral("({T.sector} = '31' and {T.program} = 'TL') or ({t.SECTOR} = '32')"));
        QCOMPARE(formula.fields(), (QStringList{QStringLiteral("T.sector"), QStringLiteral("T.program")}));
    }

    // Junk is refused with error 5 and a message that says where, never run.
    void junkIsRefused_data()
    {
        // The message is the part after the fixed prefix; positions count from 1 at the formula's
        // first character.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("message");
        // The opening quote is the 9th character: {T.a} takes 1 to 5, the blanks 6 and 8, and =
        // sits at 7.
        QTest::newRow("unclosed quote") << QStringLiteral("{T.a} = 'TL") << QStringLiteral("a text has no closing quote at character 9");
        QTest::newRow("unclosed brace") << QStringLiteral("{T.a = 'TL'") << QStringLiteral("a field name has no closing brace at character 1");
        QTest::newRow("empty field") << QStringLiteral("{ } = 'TL'") << QStringLiteral("a field name is missing at character 1");
        // A complete formula followed by more text is refused at the first character left over,
        // the ; at 12.
        QTest::newRow("sql after the formula") << QStringLiteral("{T.a} = 'x'; drop table T") << QStringLiteral("unexpected \";\" at character 12");
        QTest::newRow("sql comment") << QStringLiteral("{T.a} = 'x' -- rest") << QStringLiteral("unexpected \"-\" at character 13");
        // == is reported as one word, at the position of its first =.
        QTest::newRow("double equals") << QStringLiteral("{T.a} == 'x'") << QStringLiteral("\"==\" is not an operator at character 7");
        QTest::newRow("unknown word") << QStringLiteral("{T.a} like 'x%'") << QStringLiteral("unexpected \"like\" at character 7");
        // The formula is 8 characters long, so its end is reported at 9, one past the last.
        QTest::newRow("missing operand") << QStringLiteral("{T.a} = ") << QStringLiteral("the formula ends too soon at character 9");
        // A text standing alone is not a condition: after 'x' and the blank, the and at 5 is where
        // a comparison was needed.
        QTest::newRow("missing comparison") << QStringLiteral("'x' and {T.a}") << QStringLiteral("a comparison is missing at character 5");
        QTest::newRow("unbalanced parenthesis") << QStringLiteral("({T.a} = 'x'") << QStringLiteral("a closing parenthesis is missing at character 13");
        QTest::newRow("extra parenthesis") << QStringLiteral("{T.a} = 'x')") << QStringLiteral("unexpected \")\" at character 12");
        QTest::newRow("dangling and") << QStringLiteral("{T.a} = 'x' and") << QStringLiteral("the formula ends too soon at character 16");
        QTest::newRow("bare word value") << QStringLiteral("{T.a} = TL") << QStringLiteral("unexpected \"TL\" at character 9");
        QTest::newRow("in without a list") << QStringLiteral("{T.a} in 'x'") << QStringLiteral("a list in brackets is missing at character 10");
        // The 11th to 13th characters are 'x', so the position 15 is the second text, which
        // follows with no comma.
        QTest::newRow("list without commas") << QStringLiteral("{T.a} in ['x' 'y']") << QStringLiteral("a comma or closing bracket is missing at character 15");
        // The list's [ is at 10, so the field's { at 11 is the item refused.
        QTest::newRow("field in a list") << QStringLiteral("{T.a} in [{T.b}]") << QStringLiteral("a list holds values only at character 11");
        // The formula is 13 characters long, so the missing bracket is reported one past its end.
        QTest::newRow("unclosed list") << QStringLiteral("{T.a} in ['x'") << QStringLiteral("a comma or closing bracket is missing at character 14");
    }

    void junkIsRefused()
    {
        QFETCH(QString, formula);
        QFETCH(QString, message);
        // parse must throw; reaching QFAIL means the junk was accepted.
        try {
            SelectionFormula::parse(formula);
            QFAIL("parsed");
        } catch (const VbError& e) {
            QCOMPARE(e.number(), err::InvalidCall);
            // The full description is the fixed prefix, the message and a closing full stop.
            QCOMPARE(e.description(), QStringLiteral("The record selection formula is not valid: ") + message + QLatin1Char('.'));
        }
    }
};

NELBO_TEST_MAIN(TestSelectionFormula)
#include "tst_selectionformula.moc"
