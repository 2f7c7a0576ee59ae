// The grid's answers to the user inside its views: record selectors that mark rows, the mouse
// and key events passed on to the window, and the cell and scroll tips the window words.

#include "platform/grid/gridmodel.h"
#include "platform/grid/splitpane.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/runtime.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QToolTip>

namespace nelbo {

namespace {

// Builds the rich text a tip shows. The text is HTML-escaped and its newlines become line breaks,
// so cell data never reads as markup. A positive width puts the text in a table of that width so
// it wraps; zero or less keeps each line unwrapped. An invalid colour adds no colour style.
QString tipHtml(const QString& text, int widthPixels, const QColor& color = {})
{
    const QString colour = color.isValid() ? QStringLiteral("color:%1;").arg(color.name()) : QString();
    const QString escaped = text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    if (widthPixels > 0)
        return QStringLiteral("<table width=\"%1\"><tr><td style=\"%2\">%3</td></tr></table>")
            .arg(widthPixels)
            .arg(colour, escaped);
    return QStringLiteral("<p style=\"white-space:pre;%1\">%2</p>").arg(colour, escaped);
}

} // namespace

// ---- selected rows

void TDBGrid::headerPressed(QTableView* view, int row, Qt::KeyboardModifiers modifiers)
{
    // A row whose bookmark is 0 is ignored: neither the marks nor the current row change.
    const jet::Bookmark mark = m_model->bookmarkAt(row);
    if (mark == 0)
        return;
    // Shift with an anchor replaces the marks with every row from the anchor to the pressed row,
    // in either order. For example, anchor 7 and pressed row 3 mark rows 3 to 7. The anchor stays
    // put, so further Shift presses extend from it.
    if (modifiers & Qt::ShiftModifier && m_selectionAnchor >= 0) {
        m_selBookmarks.Clear();
        for (qsizetype r = qMin<qsizetype>(m_selectionAnchor, row); r <= qMax<qsizetype>(m_selectionAnchor, row); ++r)
            m_selBookmarks.Add(m_model->bookmarkAt(r));
    } else if (modifiers & Qt::ControlModifier) {
        // Control toggles the pressed row: the first equal bookmark is removed, or else the
        // bookmark is appended. Either way the row becomes the anchor.
        bool removed = false;
        for (int i = 0; i < m_selBookmarks.Count() && !removed; ++i)
            if (m_selBookmarks.Item(i) == mark) {
                m_selBookmarks.Remove(i);
                removed = true;
            }
        if (!removed)
            m_selBookmarks.Add(mark);
        m_selectionAnchor = row;
    } else {
        m_selBookmarks.Clear();
        m_selBookmarks.Add(mark);
        m_selectionAnchor = row;
    }
    // NoUpdate moves the current cell without touching the view's own selection. The column is
    // kept, or 0 when no cell was current.
    const int column = qMax(0, view->currentIndex().column());
    view->selectionModel()->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::NoUpdate);
}

// ---- events of the views

bool TDBGrid::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    QTableView* view = nullptr;
    // Each split is checked. A widget outside every pane is passed through untouched.
    for (const auto& split : m_splits.m_splits)
        if (split->m_pane && split->m_pane->isAncestorOf(widget))
            view = viewOf(*split);
    if (!view)
        return false;
    const bool cells = widget == view->viewport();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A plain left press in the cells clears the row marks; Shift or Control keeps them. Every
        // mouse position is mapped into the grid's own coordinates before it is signalled.
        if (cells && mouse->button() == Qt::LeftButton && !(mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
            m_selBookmarks.Clear();
        emit MouseDown(mouse->button(), mouse->modifiers(), widget->mapTo(this, mouse->position().toPoint()));
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        emit MouseUp(mouse->button(), mouse->modifiers(), widget->mapTo(this, mouse->position().toPoint()));
        // Click follows MouseUp, and only for a left button over the cells.
        if (cells && mouse->button() == Qt::LeftButton)
            emit Click();
        break;
    }
    case QEvent::MouseButtonDblClick:
        emit DblClick();
        break;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        emit MouseMove(mouse->buttons(), mouse->modifiers(), widget->mapTo(this, mouse->position().toPoint()));
        break;
    }
    case QEvent::KeyPress:
        // Keys are reported only when the view itself has them; keys on its child widgets are not.
        if (widget == view) {
            auto* key = static_cast<QKeyEvent*>(event);
            emit KeyDown(key->key(), key->modifiers());
        }
        break;
    case QEvent::ToolTip:
        // Tips over the cells or the column headings are handled here and consumed, so the view
        // shows no tip of its own.
        if (cells || widget == view->horizontalHeader()->viewport()) {
            showCellTip(view, event, !cells);
            return true;
        }
        break;
    default:
        break;
    }
    // Returning false lets every event reach the view as usual.
    return false;
}

void TDBGrid::showCellTip(QTableView* view, QEvent* event, bool heading)
{
    auto* help = static_cast<QHelpEvent*>(event);
    // With cell tips off, any tip on show is hidden and the event is still consumed.
    if (m_cellTips == CellTipsNone) {
        QToolTip::hideText();
        return;
    }
    int column = -1;
    int row = -1;
    QString tip;
    // A heading tip starts as the column's caption with row left at -1; a cell tip starts as the
    // cell's display text.
    if (heading) {
        column = view->horizontalHeader()->logicalIndexAt(help->pos());
        if (column >= 0)
            tip = m_columns.Item(column).Caption();
    } else {
        const QModelIndex index = view->indexAt(help->pos());
        if (index.isValid()) {
            column = index.column();
            // The row counts from the top visible row. For example, model row 42 with row 40 at
            // the top gives 2. A -1 from rowAt is treated as 0.
            row = index.row() - qMax(0, view->rowAt(0));
            tip = index.data().toString();
        }
    }
    if (column < 0) {
        QToolTip::hideText();
        return;
    }
    // Handlers may rewrite the tip through the reference; an emptied tip hides it.
    emit FetchCellTips(column, row, tip);
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tipHtml(tip, twipsToPixels(m_cellTipsWidth)), view);
}

void TDBGrid::showScrollTip(QTableView* view, Qt::Orientation orientation)
{
    QScrollBar* bar = orientation == Qt::Vertical ? view->verticalScrollBar() : view->horizontalScrollBar();
    QString tip;
    Style style;
    // A vertical tip asks about the current column and the top visible row's bookmark, with 2. A
    // horizontal tip asks about the leftmost visible column with an empty bookmark and 1.
    if (orientation == Qt::Vertical)
        emit FetchScrollTips(Col(), m_model->bookmarkAt(view->rowAt(0)), 2, tip, style);
    else
        emit FetchScrollTips(view->columnAt(0), Bookmark(), 1, tip, style);
    if (tip.isEmpty())
        return;
    // The slider option mirrors the bar's state, so the style reports where the thumb is drawn.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = orientation;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    const QRect slider = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    // A vertical tip sits at the bar's left edge, level with the thumb's centre; a horizontal tip
    // sits at the thumb's centre. It is unwrapped and coloured with the handler's ForeColor.
    const QPoint place = bar->mapToGlobal(orientation == Qt::Vertical ? QPoint(0, slider.center().y()) : slider.center());
    QToolTip::showText(place, tipHtml(tip, 0, style.ForeColor), bar);
}

} // namespace nelbo
