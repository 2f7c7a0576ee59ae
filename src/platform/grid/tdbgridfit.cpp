// Every column is shown at least as wide as the widest word of its heading, and as its widest
// figure (right-aligned cells) and widest code (a short text, such as a geographic or industry
// code), so that no heading word, figure or code is cut: the column's own width is the least it
// shows. Longer texts such as titles keep the column's own width; their tips show them whole.
// The first rows are measured once the data, the fonts or the formats have changed (with the
// next relayout, so many changes cost one measure); a wider figure or code further down widens
// its column when it is drawn.

#include "platform/grid/tdbgrid.h"

#include "platform/grid/gridheader.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/splitpane.h"
#include "platform/win/runtime.h"

#include <QFontMetricsF>
#include <QtMath>
#include <QStyle>
#include <QTableView>

namespace nelbo {

namespace {
// Rows measured ahead in a figure column, and in another (codes) only the first page, which is
// read to be shown anyway; the rest are measured as they are drawn.
constexpr qsizetype MeasuredRows = 500;
// The longest text shown whole in a column that is not a figure column: short texts, and codes
// (texts of one word, such as a place's 17-character geographic code); titles are mostly longer.
constexpr qsizetype LongestShortText = 16;
constexpr qsizetype LongestCode = 40;

// Cells lay text out at its exact width and cut it when that runs a fraction of a pixel over:
// a text needs every pixel it touches.
int wholePixels(qreal textWidth)
{
    return qCeil(textWidth);
}
} // namespace

bool TDBGrid::keptWhole(int column, const QString& text) const
{
    if (m_columns.Item(column).Alignment() == CellAlignment::Right || text.size() <= LongestShortText)
        return true;
    return text.size() <= LongestCode && !text.contains(QLatin1Char(' '));
}

int TDBGrid::cellTextMargin() const
{
    // The item view's text margins on both sides, and the grid line.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
}

int TDBGrid::widestWholeText(int column, QPaintDevice* device) const
{
    const Column& c = m_columns.Item(column);
    int widest = 0;
    const qsizetype ahead = c.Alignment() == CellAlignment::Right ? MeasuredRows : GridModel::PageRows;
    const qsizetype rows = qMin(m_model->rows(), ahead);
    const QFontMetricsF plain(font(), device);
    for (qsizetype row = 0; row < rows; ++row) {
        const QModelIndex index = m_model->index(int(row), column);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty() || !keptWhole(column, text))
            continue;
        const QVariant cellFont = index.data(Qt::FontRole);
        const qreal width = cellFont.isValid() ? QFontMetricsF(cellFont.value<QFont>(), device).horizontalAdvance(text)
                                               : plain.horizontalAdvance(text);
        widest = qMax(widest, wholePixels(width));
    }
    return widest;
}

int TDBGrid::measureColumn(int column) const
{
    const Column& c = m_columns.Item(column);
    const Split& first = m_splits.Item(0);
    const int heading = first.m_pane ? first.m_pane->header()->leastWidth(QString(c.Caption()).remove(QLatin1Char('\r'))) : 0;
    return qMax(widestWholeText(column) + cellTextMargin(), heading);
}

int TDBGrid::shownWidth(int column) const
{
    const int own = twipsToPixels(m_columns.Item(column).Width());
    if (size_t(column) >= m_fitted.size())
        return own;
    return qMax(own, m_fitted[size_t(column)]);
}

void TDBGrid::fitColumns()
{
    m_fitted.resize(size_t(m_columns.Count()), -1);
    m_measured.resize(size_t(m_columns.Count()), false);
    for (int column = 0; column < m_columns.Count(); ++column) {
        if (m_measured[size_t(column)])
            continue;
        m_fitted[size_t(column)] = measureColumn(column);
        m_measured[size_t(column)] = true;
        for (const auto& split : m_splits.m_splits)
            applyColumn(*split, column);
    }
}

void TDBGrid::needWidth(int column, const QString& text, qreal textWidth)
{
    if (column < 0 || column >= m_columns.Count() || !keptWhole(column, text))
        return;
    const int pixels = wholePixels(textWidth);
    if (size_t(column) >= m_fitted.size() || shownWidth(column) >= pixels + cellTextMargin())
        return;
    m_fitted[size_t(column)] = pixels + cellTextMargin();
    QMetaObject::invokeMethod(
        this,
        [this, column] {
            if (column >= m_columns.Count())
                return;
            for (const auto& split : m_splits.m_splits)
                applyColumn(*split, column);
            scheduleRelayout();
        },
        Qt::QueuedConnection);
}

// A column keeps the width last measured until it is measured again, so that a refresh does
// not narrow it for a moment.
void TDBGrid::forgetFittedWidths()
{
    m_fitted.resize(size_t(m_columns.Count()), -1);
    m_measured.assign(size_t(m_columns.Count()), false);
    scheduleRelayout();
}

void TDBGrid::forgetFittedWidth(int column)
{
    if (size_t(column) < m_measured.size())
        m_measured[size_t(column)] = false;
    scheduleRelayout();
}

} // namespace nelbo
