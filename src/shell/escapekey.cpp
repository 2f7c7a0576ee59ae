#include "shell/escapekey.h"

#include "shell/mainform.h"
#include "shell/runningjob.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QWidget>

namespace nelbo {

namespace {

bool isDialog(const QWidget* window)
{
    return qobject_cast<const QDialog*>(window) || window->windowType() == Qt::Dialog;
}

class EscapeKey : public QObject {
public:
    EscapeKey() { qApp->installEventFilter(this); }

    void add(QWidget* window, std::function<void()> close)
    {
        m_closes.insert(window, std::move(close));
        connect(window, &QObject::destroyed, this, [this, window] { m_closes.remove(window); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape ||
            !watched->isWidgetType())
            return false;
        auto* target = static_cast<QWidget*>(watched);
        if (takesItsOwn(target))
            return false;
        // An Esc while a job runs, or arriving as it ends, was pressed to stop the job: it must
        // not throw the window away.
        if (JobRunsOrJustEnded()) {
            StopRunningJobs();
            return true;
        }
        // A dialog that has closed takes no more keys: it was answered before this one came.
        if (isDialog(target->window()))
            return true;
        const std::function<void()> close = closeOf(target);
        if (!close)
            return false;
        close();
        return true;
    }

private:
    // A pop-up (a menu, a drop-down list) is a window of its own, a dialog in front answers Esc
    // itself, and a menu bar whose menu titles the keyboard moves through leaves them on Esc.
    static bool takesItsOwn(const QWidget* target)
    {
        if (QApplication::activePopupWidget())
            return true;
        if (isDialog(target->window()) && target->window()->isVisible())
            return true;
        const auto* bar = qobject_cast<const QMenuBar*>(target);
        return bar && bar->activeAction();
    }

    // The close of the window that `target` is part of; for a widget of the main window itself
    // (its menu bar, its work area), that of its active child window.
    std::function<void()> closeOf(QWidget* target) const
    {
        for (QWidget* widget = target; widget; widget = widget->parentWidget()) {
            if (const auto* frame = qobject_cast<QMdiSubWindow*>(widget))
                return m_closes.value(frame->widget());
            if (m_closes.contains(widget))
                return m_closes.value(widget);
            if (widget->isWindow())
                break;
        }
        if (!MainFormLoaded() || target->window() != &MainForm())
            return {};
        const QMdiSubWindow* active = MainForm().mdiArea()->activeSubWindow();
        return active ? m_closes.value(active->widget()) : std::function<void()>();
    }

    QHash<const QWidget*, std::function<void()>> m_closes;
};

} // namespace

void CloseOnEscape(QWidget* window, std::function<void()> close)
{
    static EscapeKey* escape = new EscapeKey; // lives as long as the program
    escape->add(window, std::move(close));
}

} // namespace nelbo
