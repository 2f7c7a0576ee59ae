/*
 * Lays out a table or compare window with a margin-free menu bar and toolbar on top, shows it
 * maximised in the main window's work area with a callback for each later activation, and passes
 * progress values to the main window's bar. When no main window is loaded, ShowGridWindow shows
 * the window alone and SetMainProgress does nothing.
 */
#include "tableview/gridwindow.h"

#include "shell/mainform.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace nelbo {

QVBoxLayout* AddMenuAndToolbar(QWidget* window, QMenuBar*& menuBar, QToolBar*& toolbar)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar = new QMenuBar(window);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    layout->setMenuBar(menuBar);
    toolbar = new QToolBar(window);
    toolbar->setObjectName(QStringLiteral("tbGridView"));
    layout->addWidget(toolbar);
    return layout;
}

void ShowGridWindow(QWidget* window, std::function<void()> activate)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!MainFormLoaded()) {
        window->showMaximized();
        return;
    }
    QMdiSubWindow* frame = MainForm().addChildWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(frame->mdiArea(), &QMdiArea::subWindowActivated, window,
                     [window, frame, activate = std::move(activate)](QMdiSubWindow* active) {
                         if (active == frame)
                             QTimer::singleShot(0, window, activate);
                     });
    frame->showMaximized();
}

void SetMainProgress(long value)
{
    if (MainFormLoaded())
        MainForm().setProgress(value);
}

} // namespace nelbo
