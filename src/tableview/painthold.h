#pragma once
// Holds a widget's painting while it is built piece by piece: each status and progress report
// repaints the main window, and a half-built grid of many rows is slow to paint. It paints
// once, whole, when the hold ends.

#include <QPointer>
#include <QWidget>

namespace nelbo {

class PaintHold {
public:
    explicit PaintHold(QWidget* widget) : m_widget(widget) { m_widget->setUpdatesEnabled(false); }
    ~PaintHold()
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(true);
    }
    PaintHold(const PaintHold&) = delete;
    PaintHold& operator=(const PaintHold&) = delete;

private:
    QPointer<QWidget> m_widget;
};

} // namespace nelbo
