// Figure columns (right-aligned cells) shown at least as wide as their widest figure and the
// widest word of their heading, so that a figure is never cut: the column's own width is the
// least it shows. The figures of the first rows are measured once the data, the fonts or the
// formats have changed (with the next relayout, so many changes cost one measure); a wider
// figure further down widens its column when it is drawn.

#include "platform/grid/tdbgrid.h"

#include "platform/grid/gridmodel.h"
#include "platform/win/runtime.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>

namespace nelbo {

namespace {
// Rows measured ahead; the rest are measured as they are drawn.
constexpr qsizetype MeasuredRows = 500;
} // namespace

int TDBGrid::cellTextMargin() const
{
    // The item view's text margins on both sides, and the grid line.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
}

int TDBGrid::measureFigureColumn(int column) const
{
    int widest = 0;
    const qsizetype rows = qMin(m_model->rows(), MeasuredRows);
    const QFontMetrics plain(font());
    for (qsizetype row = 0; row < rows; ++row) {
        const QModelIndex index = m_model->index(int(row), column);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const QVariant cellFont = index.data(Qt::FontRole);
        const int width = cellFont.isValid() ? QFontMetrics(cellFont.value<QFont>()).horizontalAdvance(text)
                                             : plain.horizontalAdvance(text);
        widest = qMax(widest, width);
    }
    int heading = 0;
    const QFontMetrics head(m_headFont);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& word : m_columns.Item(column).Caption().split(blanks, Qt::SkipEmptyParts))
        heading = qMax(heading, head.horizontalAdvance(word));
    if (m_filterBar)
        heading += head.height() + 6;
    return qMax(widest, heading) + cellTextMargin();
}

int TDBGrid::shownWidth(int column) const
{
    const Column& c = m_columns.Item(column);
    const int own = twipsToPixels(c.Width());
    if (c.Alignment() != CellAlignment::Right || size_t(column) >= m_fitted.size())
        return own;
    return qMax(own, m_fitted[size_t(column)]);
}

void TDBGrid::fitFigureColumns()
{
    m_fitted.resize(size_t(m_columns.Count()), -1);
    for (int column = 0; column < m_columns.Count(); ++column) {
        if (m_fitted[size_t(column)] >= 0 || m_columns.Item(column).Alignment() != CellAlignment::Right)
            continue;
        m_fitted[size_t(column)] = measureFigureColumn(column);
        for (const auto& split : m_splits.m_splits)
            applyColumn(*split, column);
    }
}

void TDBGrid::needWidth(int column, int pixels)
{
    if (column < 0 || column >= m_columns.Count() || m_columns.Item(column).Alignment() != CellAlignment::Right)
        return;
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

void TDBGrid::forgetFigureWidths()
{
    m_fitted.assign(size_t(m_columns.Count()), -1);
    scheduleRelayout();
}

void TDBGrid::forgetFigureWidth(int column)
{
    if (size_t(column) < m_fitted.size())
        m_fitted[size_t(column)] = -1;
    scheduleRelayout();
}

} // namespace nelbo
