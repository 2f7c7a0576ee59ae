/*
 * Provides the layout helpers that report designers call while building themselves. Title lines
 * stack down the report header, tracked by m_headerBottom. setColumns lays out heading texts and
 * detail cells across the page and sizes the page header. Banded groups add a shaded heading.
 * Notes collect into one growing formula in the report footer, and setSource fills the page
 * footer. All sizes are in points, and each helper sets the height of the sections it draws into.
 */
#include "quickreports/reportlayout.h"

#include <algorithm>

namespace nelbo {

using namespace report;

namespace {

// Points between neighbouring columns. Each heading line takes 9.5 points, the span-heading row 13
// and a detail row 12.
constexpr double ColumnGap = 8;
constexpr double HeadingLine = 9.5;
constexpr double SpanRow = 13;
constexpr double RowHeight = 12;
const QColor Ink(0x1f, 0x2d, 0x3d);
const QColor Rule(0x5b, 0x6b, 0x7d);
const QColor Band(0xe8, 0xee, 0xf4);

// A text with no line break counts as one line.
int lineCount(const QString& text)
{
    return int(text.count(QLatin1Char('\n'))) + 1;
}

} // namespace

ReportColumn ReportColumn::text(const QString& heading, const QString& ref, double width, bool wrap)
{
    return {heading, Value::field(ref), width, false, wrap};
}

ReportColumn ReportColumn::figure(const QString& heading, const QString& ref, double width)
{
    return {heading, Value::field(ref), width, true, false};
}

ReportColumn ReportColumn::formula(const QString& heading, Formula formula, double width, bool wrap)
{
    return {heading, Value::formula(std::move(formula)), width, false, wrap};
}

ReportLayout::ReportLayout()
{
    // The report footer takes no space until addNote gives it some.
    reportFooter().height = 0;
}

Style ReportLayout::titleStyle()
{
    return Style().withSize(13).withBold().withAlign(Align::Center).withColor(Ink);
}

Style ReportLayout::subtitleStyle()
{
    return Style().withSize(10).withBold().withAlign(Align::Center).withColor(Ink);
}

Style ReportLayout::textStyle()
{
    return Style().withSize(8);
}

Style ReportLayout::groupStyle()
{
    return Style().withSize(9).withBold().withColor(Ink).withVAlign(VAlign::Middle);
}

Style ReportLayout::noteStyle()
{
    return Style().withSize(7).withItalic().withColor(QColor(0x44, 0x44, 0x44));
}

void ReportLayout::addTitleLine(const Value& value, const Style& style, double height, bool wrap)
{
    // Each line starts where the previous one ended, and the header keeps 8 points of space below
    // the last line.
    reportHeader().addValue(value, {0, m_headerBottom, bodyWidth(), height}, style).canGrow = wrap;
    m_headerBottom += height;
    reportHeader().height = m_headerBottom + 8;
}

void ReportLayout::addTitleText(const QString& text, const Style& style, double height, bool wrap)
{
    reportHeader().addText(text, {0, m_headerBottom, bodyWidth(), height}, style).canGrow = wrap;
    m_headerBottom += height;
    reportHeader().height = m_headerBottom + 8;
}

void ReportLayout::addCaptionAndTitle(const QString& caption)
{
    addTitleText(caption, titleStyle(), 20, true);
    addTitleLine(Value::special(Special::ReportTitle), subtitleStyle(), 16, true);
}

void ReportLayout::setColumns(const QList<ReportColumn>& columns, const QList<SpanHeading>& spans, double indent)
{
    m_columns = columns;
    // For example, columns of 100, 0 and 60 with indent 0 on a 500-point body give fixed = 16 +
    // 160 = 176, so the one flexible column gets 500 − 176 = 324.
    double fixed = indent + ColumnGap * (columns.size() - 1);
    int flexible = 0;
    int lines = 1;
    for (const ReportColumn& column : columns) {
        fixed += column.width;
        flexible += column.width <= 0 ? 1 : 0;
        lines = std::max(lines, lineCount(column.heading));
    }
    // A flexible column never gets less than 40 points, even when the fixed columns already fill
    // the body.
    const double spare = flexible ? std::max(40.0, (bodyWidth() - fixed) / flexible) : 0;

    const double spanTop = 2;
    // Span headings take their own row above the column headings only when there are any.
    const double headingTop = spanTop + (spans.isEmpty() ? 0 : SpanRow);
    const double headingHeight = lines * HeadingLine + 2;
    // For example, two-line headings with spans give headingTop 15 and headingHeight 21, which
    // puts the rule at 38 and makes the header 42 high.
    const double ruleY = headingTop + headingHeight + 2;
    const Style heading = Style().withSize(7.5).withBold().withColor(Ink).withVAlign(VAlign::Bottom);
    Section& header = pageHeader();
    header.height = ruleY + 4;
    detail().height = RowHeight;

    QList<double> lefts, rights;
    double x = indent;
    for (const ReportColumn& column : columns) {
        const double width = column.width > 0 ? column.width : spare;
        lefts.append(x);
        rights.append(x + width);
        const Align align = column.number ? Align::Right : Align::Left;
        header.addText(column.heading, {x, headingTop, width, headingHeight}, Style(heading).withAlign(align));
        // Cells sit 1 point down and are 2 points shorter than the row, leaving a small margin
        // above and below.
        ReportObject& cell = detail().addValue(column.value, {x, 1, width, RowHeight - 2}, Style(textStyle()).withAlign(align));
        cell.canGrow = column.wrap;
        x += width + ColumnGap;
    }
    for (const SpanHeading& span : spans) {
        // QList::value gives 0 for an index out of range, so a span past the last column starts or
        // ends at x 0.
        const double left = lefts.value(span.first);
        const double right = rights.value(span.last);
        header.addText(span.text, {left, spanTop, right - left, SpanRow - 3}, Style(heading).withAlign(Align::Center));
        // The rule under a span heading sits 2 points below the span row's text.
        header.addLine(left, spanTop + SpanRow - 2, right, 0.5, Rule);
    }
    header.addLine(0, ruleY, bodyWidth(), 1, Rule);
}

Group& ReportLayout::addBandedGroup(const Value& key, const Value& label, GroupOrder order)
{
    Group& group = addGroup(key, order);
    group.label = label;
    group.repeatHeader = true;
    group.header.height = 20;
    // A 15-point shaded band spans the body, and the label is inset 4 points on each side.
    group.header.addBox({0, 3, bodyWidth(), 15}, 0, Band);
    group.header.addValue(label, {4, 3, bodyWidth() - 8, 15}, groupStyle());
    group.footer.height = 4;
    return group;
}

void ReportLayout::addNote(const QString& text, std::function<bool(const Row&)> when)
{
    // The first note sets up the footer section and its single formula; later notes only add to
    // the shared list.
    if (!m_notes) {
        m_notes = std::make_shared<QList<Note>>();
        Section& footer = reportFooter();
        footer.height = 20;
        footer.addLine(0, 4, bodyWidth(), 0.5, Rule);
        // The lambda holds the list through the shared pointer, so notes added after this point
        // still appear. Notes without a condition always show, others only when their condition
        // accepts the row, and the shown notes are joined one per line.
        const Value notes = Value::formula([notes = m_notes](const Row& row) {
            QStringList shown;
            for (const Note& note : *notes)
                if (!note.when || note.when(row))
                    shown << note.text;
            // A spare line: the screen's fonts may wrap a little wider than the page measures.
            return shown.isEmpty() ? QString() : shown.join(QStringLiteral("\n")) + QStringLiteral("\n");
        });
        // canGrow lets the 10-point box stretch to fit every note shown.
        footer.addValue(notes, {0, 8, bodyWidth(), 10}, noteStyle()).canGrow = true;
    }
    m_notes->append({text, std::move(when)});
}

void ReportLayout::addNoRowsNote(const QString& ref)
{
    // Shows only when the count of ref over the report is zero.
    addNote(QStringLiteral("There are no figures for this selection."),
            [ref](const Row& row) { return row.summary(Summary::Count, ref).toInt() == 0; });
}

void ReportLayout::addFlagNote()
{
    addNote(QStringLiteral(
        "Letters shown in place of a figure are flags: D withheld to avoid disclosing data of individual companies; "
        "N not available or not comparable; S withheld because the estimate did not meet publication standards; "
        "X not applicable; Z rounds to zero. A figure followed by p, q, r or s carries that flag. Flag Symbols under "
        "Information lists them all."));
}

void ReportLayout::setSource(const QString& source)
{
    Section& footer = pageFooter();
    const double width = bodyWidth();
    const Style small = Style().withSize(7).withColor(QColor(0x55, 0x55, 0x55));
    footer.height = 22;
    footer.addLine(0, 6, width, 0.5, Rule);
    footer.addText(QStringLiteral("Printed"), {0, 10, 32, 10}, small);
    // The date box runs from 32 to 120. The source is centred between 120 and width − 120, and the
    // page number fills the last 120 points.
    footer.addValue(Value::special(Special::PrintDate), {32, 10, 88, 10}, small);
    footer.addText(source, {120, 10, width - 240, 10}, Style(small).withAlign(Align::Center));
    footer.addValue(Value::special(Special::PageNofM), {width - 120, 10, 120, 10}, Style(small).withAlign(Align::Right));
}

QString ReportLayout::indentedByCode(const Row& row, const QString& codeRef, const QString& textRef)
{
    const QString code = row.text(codeRef);
    // A code with a hyphen, such as "31-33", counts as depth 2; otherwise the depth is the code's
    // length. Each level past 2 adds three spaces, so "3111" is indented by 6.
    const int depth = code.contains(QLatin1Char('-')) ? 2 : int(code.size());
    return QString(std::max(0, depth - 2) * 3, QLatin1Char(' ')) + row.text(textRef);
}

} // namespace nelbo
