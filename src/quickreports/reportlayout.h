#pragma once
// The look the program's report designers share: a title block, column headings under a
// rule on every page, detail rows of columns laid out left to right, group headings, notes
// and a page foot with the print date, the source and the page number. A designer derives
// from ReportLayout and lays itself out in its constructor with these helpers.

#include "platform/report/reportdesign.h"

#include <QList>
#include <QString>

namespace nelbo {

// One column of a report's rows.
struct ReportColumn {
    QString heading;     // "\n" breaks it into lines
    report::Value value; // what each row shows
    double width = 0;    // points; 0 takes the width the other columns leave
    bool number = false; // right-aligned
    bool wrap = false;   // grows to hold long texts

    static ReportColumn text(const QString& heading, const QString& ref, double width = 0, bool wrap = false);
    static ReportColumn figure(const QString& heading, const QString& ref, double width);
    static ReportColumn formula(const QString& heading, report::Formula formula, double width = 0, bool wrap = false);
};

// A heading that stands over several neighbouring columns, with a rule under it.
struct SpanHeading {
    QString text;
    int first = 0; // the columns it spans, from 0
    int last = 0;
};

class ReportLayout : public report::ReportDesign {
protected:
    ReportLayout();

    // Styles of the parts of a report.
    static report::Style titleStyle();
    static report::Style subtitleStyle();
    static report::Style textStyle();
    static report::Style groupStyle();
    static report::Style noteStyle();

    // A line of the report header, at the foot of those added before; canGrow when it may wrap.
    void addTitleLine(const report::Value& value, const report::Style& style, double height, bool wrap = false);
    void addTitleText(const QString& text, const report::Style& style, double height, bool wrap = false);
    // The heading of the reports of one industry or product: the table caption over the title.
    void addCaptionAndTitle(const QString& caption);

    // Places the columns from `indent` on, puts their headings (and any span headings above
    // them) into the page header over a rule, and makes the detail row.
    void setColumns(const QList<ReportColumn>& columns, const QList<SpanHeading>& spans = {}, double indent = 0);
    const QList<ReportColumn>& columns() const { return m_columns; }

    // A group on `key` (in the order the rows come) whose header shows `label` on a band.
    report::Group& addBandedGroup(const report::Value& key, const report::Value& label,
                                  report::GroupOrder order = report::GroupOrder::Original);

    // A paragraph of the notes under the report; `when` (if given) shows it only for the rows
    // it accepts (it is asked with the last row).
    void addNote(const QString& text, std::function<bool(const report::Row&)> when = {});
    // The note a report shows when it has no rows; `ref` is any field of its first table.
    void addNoRowsNote(const QString& ref);
    // The note on flags shown in place of figures.
    void addFlagNote();

    // The page foot: print date, the source, page n of m.
    void setSource(const QString& source);

    // The text of a field, indented by the depth of a NAICS code ("31-33" counts as a sector).
    static QString indentedByCode(const report::Row& row, const QString& codeRef, const QString& textRef);

private:
    struct Note {
        QString text;
        std::function<bool(const report::Row&)> when;
    };

    double m_headerBottom = 0;
    QList<ReportColumn> m_columns;
    // The notes are one growing text, so that they stack however many lines each takes.
    std::shared_ptr<QList<Note>> m_notes;
};

} // namespace nelbo
