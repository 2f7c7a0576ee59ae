/*
 * Handles F1 for the whole application through one event filter. The filter hands the focused
 * control to ShowFocusedHelp, which climbs the parent chain to the first control with a help id
 * and otherwise shows the help contents.
 */
#include "shell/helpkey.h"

#include "shell/helpservices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace nelbo {

namespace {

class F1Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // The filter is installed on qApp, so it sees key presses for every object before they
        // reach their targets.
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // A menu answers F1 itself (its entries' What's-This help).
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !widget || qobject_cast<QMenu*>(widget))
            return false;
        // The control that has the focus in the window that took the key.
        QWidget* focused = widget->window()->focusWidget();
        ShowFocusedHelp(focused ? focused : widget);
        // Returning true consumes F1, so the control itself never handles it.
        return true;
    }
};

} // namespace

void ShowFocusedHelp(QWidget* focused)
{
    // Without a control, the pop-up is attached to the active window.
    QWidget* window = focused ? focused->window() : QApplication::activeWindow();
    for (QWidget* control = focused; control; control = control->parentWidget()) {
        if (const long id = WhatsThisHelpID(control)) {
            HelpCSH().RH_ShowHelp(window, ProgramHelpFile + QStringLiteral(">popup"), RoboHelp_CSH::HH_HELP_CONTEXT, id,
                                  control);
            return;
        }
        // The climb stops at the window boundary, so a dialog never borrows help from its owner.
        if (control->isWindow())
            break;
    }
    HelpCSH().RH_ShowHelp(window, ProgramHelpFile + QStringLiteral(">Main"), RoboHelp_CSH::HH_DISPLAY_TOC, 0);
}

void InstallF1Help()
{
    static F1Filter* filter = nullptr;
    // The static pointer makes later calls do nothing. Before QApplication exists nothing is
    // installed, and a later call can still install the filter.
    if (!filter && qApp) {
        // The filter's parent is qApp, which owns and deletes it.
        filter = new F1Filter(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace nelbo
