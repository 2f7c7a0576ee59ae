/*
 * Keeps the single search window in a guarded pointer, so that a later ShowDataSet02 brings that
 * window forward instead of making another. A new window is made only once the catalogue can be
 * read; it is then wired to the work area's activation, loaded, and shown maximised.
 */
#include "search/searchwindow.h"

#include "refdata/damageddisc.h"
#include "refdata/dictionaries.h"
#include "search/frmdataset02.h"
#include "shell/mainform.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace nelbo {

namespace {

// The QPointer turns null when the window is destroyed, which WA_DeleteOnClose brings about when
// it closes; the next show then builds a fresh window.
QPointer<frmDataSet02> openWindow;

} // namespace

frmDataSet02* DataSet02Window()
{
    return openWindow.data();
}

bool SearchUsable()
{
    return DictionariesUsable(QStringLiteral("Search"), {&DbCDAFFFILE});
}

void ShowDataSet02()
{
    frmMain& main = MainForm();
    if (openWindow) {
        QWidget* frame = openWindow->parentWidget();
        frame->showMaximized();
        main.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(frame));
        return;
    }
    if (!SearchUsable())
        return;
    auto* window = new frmDataSet02;
    openWindow = window;
    QMdiSubWindow* sub = main.addChildWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Activate and Deactivate follow the work area's active child window.
    QObject::connect(main.mdiArea(), &QMdiArea::subWindowActivated, window,
                     [window, sub, active = false](QMdiSubWindow* now) mutable {
                         // The flag keeps Activate and Deactivate paired. A repeated activation of
                         // this child does nothing, and a null activation (the work area losing
                         // focus) does not count as leaving it.
                         if (now == sub && !active) {
                             active = true;
                             window->Activate();
                         } else if (now != sub && active && now) {
                             active = false;
                             window->Deactivate();
                         }
                     });
    // Load runs before the first showing, so the window is filled before it appears maximised.
    window->Load();
    sub->showMaximized();
    main.mdiArea()->setActiveSubWindow(sub);
}

} // namespace nelbo
