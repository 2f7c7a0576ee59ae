/*
 * Places the reference windows in the main window's work area and calls their activate and
 * deactivate callbacks in strict turn. AddReferenceChild connects to the work area's activation
 * signal. ShowReferenceChild then maximises and activates the frame, and that activation runs
 * activate. The Tools-menu switch and the bold button serve the same windows.
 */
#include "quickreports/refdocschild.h"

#include "shell/mainform.h"
#include "shell/mainmenus.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

namespace nelbo {

QMdiSubWindow* AddReferenceChild(QWidget* form, std::function<void()> activate, std::function<void()> deactivate)
{
    QMdiArea* area = MainForm().mdiArea();
    QMdiSubWindow* frame = MainForm().addChildWindow(form);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // The work area reports no active child while the program itself is in the background:
    // coming back is no new activation.
    QObject::connect(area, &QMdiArea::subWindowActivated, form,
                     [frame, activate = std::move(activate), deactivate = std::move(deactivate),
                      active = false](QMdiSubWindow* now) mutable {
                         if (now == frame && !active) {
                             active = true;
                             activate();
                         } else if (now && now != frame && active) {
                             active = false;
                             deactivate();
                         }
                     });
    return frame;
}

void ShowReferenceChild(QWidget* form)
{
    // Held in a QPointer so the check below notices a frame deleted while it was being shown.
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!frame)
        return;
    frame->showMaximized();
    // Its activation may have closed it (a browser without a root folder).
    if (frame && frame->isVisible())
        MainForm().mdiArea()->setActiveSubWindow(frame);
}

void EnableMainToolsEntry(ToolsEntry entry, bool enabled)
{
    if (!MainFormLoaded())
        return;
    // The menu entry's name is "mnuTMenu" with the entry number added by IndexedName. A missing
    // action is ignored.
    if (QAction* action = MainForm().menuEntry(IndexedName(QStringLiteral("mnuTMenu"), int(entry))))
        action->setEnabled(enabled);
}

QPushButton* BoldButton(const QString& caption, const QString& name)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    // Keeps the button from becoming the dialog's default button when it takes focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace nelbo
