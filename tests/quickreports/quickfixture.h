#pragma once
// The quick reports on a started copy of the sample disc: the program's start-up opens the
// dictionaries (the quick-report database among them, writable), loads the lookups and the
// geography records; the helpers read report tables back as text.

#include "../shell/discfixture.h"

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/report/reportdesign.h"
#include "platform/report/reportpages.h"
#include "platform/win/dialogresponder.h"
#include "refdata/dictionaries.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "shell/statusline.h"

#include <QLocale>
#include <QStringList>

namespace nelbo::test {

class StartedDisc {
public:
    // False when the build has not made the sample disc.
    bool start()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_disc = startOnDiscCopy(QStringLiteral("Nelbo02"), QStringLiteral("nelbo02"));
        if (!m_disc || !LoadMainForm())
            return false;
        MainForm().resize(1100, 760);
        return true;
    }

    void stop()
    {
        CloseDictionaries();
        if (MainFormLoaded())
            delete &MainForm();
    }

private:
    std::unique_ptr<DiscCopy> m_disc;
};

// The rows of a table of the quick-report database, each "col|col|..." over the given columns.
inline QStringList reportRows(const QString& table, const QStringList& columns)
{
    auto rs = jet::Recordset::create();
    rs->Open(QStringLiteral("select * from [%1]").arg(table), DbQuickRpt, jet::adOpenForwardOnly, jet::adLockReadOnly);
    QStringList rows;
    while (!rs->EOF()) {
        QStringList values;
        for (const QString& column : columns) {
            const QVariant value = rs->value(column);
            values << (value.typeId() == QMetaType::Bool ? QString::fromLatin1(value.toBool() ? "true" : "false") : rs->text(column));
        }
        rows << values.join(QLatin1Char('|'));
        rs->MoveNext();
    }
    return rows;
}

inline int reportRowCount(const QString& table)
{
    return int(reportRows(table, {}).size());
}

// One column of a report table.
inline QStringList reportColumn(const QString& table, const QString& column)
{
    return reportRows(table, {column});
}

// Every text of a report's pages (or of the page `only`, from 0), top to bottom and left to
// right on each page.
inline QStringList pageTexts(const report::ReportPages& pages, int only = -1)
{
    QStringList texts;
    for (int index = 0; index < pages.pageCount(); ++index) {
        if (only >= 0 && index != only)
            continue;
        QList<const report::PageItem*> items;
        for (const report::PageItem& item : pages.pages.at(index).items)
            if (item.kind == report::PageItem::Kind::Text && !pages.itemText(item, index).isEmpty())
                items.append(&item);
        std::stable_sort(items.begin(), items.end(), [](const report::PageItem* a, const report::PageItem* b) {
            return qRound(a->rect.top()) != qRound(b->rect.top()) ? a->rect.top() < b->rect.top()
                                                                  : a->rect.left() < b->rect.left();
        });
        for (const report::PageItem* item : items)
            texts << pages.itemText(*item, index);
    }
    return texts;
}

} // namespace nelbo::test
