#pragma once
// Populations as the geography records hold them: whole numbers with their digits grouped by
// thousands in the user's locale; zero and Null give "".

#include <QLocale>
#include <QString>
#include <QVariant>

namespace nelbo {

QString FormatPopulation(const QVariant& value);

// The same for many populations in a row. The locale's general number formatting costs more
// than the rest of a geography record's load, so its grouping is learnt once from its own
// output and applied directly; a locale whose output the learnt form does not reproduce is
// asked for every number.
class PopulationFormat {
public:
    PopulationFormat();
    QString operator()(const QVariant& value) const;

private:
    QString grouped(qlonglong number) const;

    QLocale m_locale;
    bool m_learnt = false;
    QString m_separator;
    int m_firstGroup = 3;  // digits of the rightmost group
    int m_otherGroups = 3; // digits of each group before it
};

} // namespace nelbo
