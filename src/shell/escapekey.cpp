#include "shell/escapekey.h"

#include "shell/runningjob.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace nelbo {

namespace {

class EscapeCloses : public QObject {
public:
    EscapeCloses(QWidget* window, std::function<void()> close) : QObject(window), m_window(window), m_close(std::move(close))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape ||
            !watched->isWidgetType())
            return false;
        // A pop-up (a drop-down list, a menu) is a window of its own, so its keys stay its own.
        auto* target = static_cast<QWidget*>(watched);
        if (target != m_window && !m_window->isAncestorOf(target))
            return false;
        // An Esc while a job runs, or arriving as it ends, was pressed to stop the job: it must
        // not throw the window away.
        if (JobRunsOrJustEnded())
            StopRunningJobs();
        else
            m_close();
        return true;
    }

private:
    QWidget* m_window;
    std::function<void()> m_close;
};

} // namespace

void CloseOnEscape(QWidget* window, std::function<void()> close)
{
    new EscapeCloses(window, std::move(close));
}

} // namespace nelbo
