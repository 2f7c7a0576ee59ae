#pragma once
// Walks every entry of the menus that the main window shows while a given window is its
// active child (or while none is), triggering each one as a user would, with every dialog
// answered by Cancel (No where a box has no Cancel). What each entry did is read off the
// program's windows, dialogs and opened addresses, as a line of effects a person would see.

#include "platform/win/dialogresponder.h"
#include "shell/mainform.h"
#include "shell/windowlist.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QTextBrowser>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QUrl>

#include <functional>

namespace nelbo::test {

// Catches the addresses and files handed to the desktop.
class DesktopCatcher : public QObject {
    Q_OBJECT
public:
    DesktopCatcher()
    {
        for (const char* scheme : {"http", "https", "mailto", "file", "ftp"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~DesktopCatcher() override
    {
        for (const char* scheme : {"http", "https", "mailto", "file", "ftp"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};

// An entry of the menu bar: its object name and its place as the user reads it.
struct WalkEntry {
    QString name;
    QString path; // "Help > About Nelbo02"
};

inline QString plainCaption(QString caption)
{
    caption.remove(QLatin1Char('&'));
    if (caption.endsWith(QLatin1String("...")))
        caption.chop(3);
    return caption.trimmed();
}

// The visible, enabled, named entries of the main window's menu bar as it stands, each menu
// opened first (as a user's click does) so that it can set its entries up.
inline QList<WalkEntry> shownEntries()
{
    QList<WalkEntry> entries;
    std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& path) {
        emit menu->aboutToShow();
        for (QAction* entry : menu->actions()) {
            if (!entry->isVisible() || !entry->isEnabled() || entry->isSeparator())
                continue;
            const QString here = path + QStringLiteral(" > ") + plainCaption(entry->text());
            if (entry->menu())
                walk(entry->menu(), here);
            else if (!entry->objectName().isEmpty())
                entries << WalkEntry{entry->objectName(), here};
        }
        emit menu->aboutToHide();
    };
    for (QAction* menu : MainForm().menuBar()->actions()) {
        if (menu->isVisible() && menu->menu())
            walk(menu->menu(), plainCaption(menu->text()));
    }
    return entries;
}

inline QAction* shownEntry(const QString& name)
{
    for (QAction* menu : MainForm().menuBar()->actions()) {
        if (!menu->menu())
            continue;
        const QList<QAction*> found = menu->menu()->findChildren<QAction*>(name);
        if (!found.isEmpty())
            return found.first();
        if (menu->menu()->objectName() == name)
            return menu;
    }
    return nullptr;
}

// What a person sees of the program at one moment.
struct Scene {
    QStringList windows; // class and title of every visible window and child window
    QString active;      // the active child window
    QStringList places;  // child windows' places in the work area
    QStringList cells;   // the current cell of every visible grid of the active child
    QStringList content; // per visible window: its title, what its lists and pages show

    // What a window shows, in short: its title, the first line and size of each list, the
    // page of each browser.
    static QString contentOf(QWidget* w)
    {
        QStringList parts{describe(w), w->windowTitle()};
        for (QAbstractItemView* view : w->findChildren<QAbstractItemView*>()) {
            if (!view->isVisible() || !view->model())
                continue;
            const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
            parts << QString::number(view->model()->rowCount(view->rootIndex())) + QLatin1Char(' ') +
                         first.data().toString();
        }
        for (QTextBrowser* page : w->findChildren<QTextBrowser*>()) {
            if (page->isVisible())
                parts << page->source().toString() + QString::number(qHash(page->toPlainText()));
        }
        return parts.join(QLatin1Char('|'));
    }

    static QString describe(QWidget* w)
    {
        QString name = QString::fromLatin1(w->metaObject()->className());
        name.remove(QStringLiteral("nelbo::"));
        return name;
    }

    static Scene now()
    {
        Scene scene;
        frmMain& main = MainForm();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top != &main && !qobject_cast<QMenu*>(top) &&
                !top->inherits("QTipLabel")) {
                scene.windows << describe(top);
                scene.content << contentOf(top);
            }
        }
        for (QMdiSubWindow* sub : main.mdiArea()->subWindowList()) {
            if (sub->isVisible() && sub->widget()) {
                scene.windows << describe(sub->widget());
                scene.content << contentOf(sub->widget());
                scene.places << describe(sub->widget()) + QLatin1Char('@') +
                                    QStringLiteral("%1,%2,%3x%4")
                                        .arg(sub->x())
                                        .arg(sub->y())
                                        .arg(sub->width())
                                        .arg(sub->height());
            }
        }
        scene.windows.sort();
        scene.content.sort();
        if (QMdiSubWindow* active = main.mdiArea()->activeSubWindow(); active && active->widget()) {
            scene.active = describe(active->widget());
            for (QAbstractItemView* view : active->widget()->findChildren<QAbstractItemView*>()) {
                if (view->isVisible() && view->currentIndex().isValid())
                    scene.cells << QStringLiteral("%1,%2").arg(view->currentIndex().row()).arg(view->currentIndex().column());
            }
        }
        return scene;
    }
};

// The effects that a person saw between two scenes, with the dialogs shown and the addresses
// opened meanwhile: "dialog ...", "opens ...", "closes ...", "activates ...", "arranges",
// "moves the current cell", "opens address ...".
inline QStringList effectsBetween(const Scene& before, const Scene& after, const DesktopCatcher& desktop)
{
    QStringList effects;
    for (const DialogResponder::Shown& dialog : DialogResponder::instance().shown()) {
        QString what = dialog.kind == DialogKind::Modal ? dialog.prompt : dialog.title + QStringLiteral(": ") + dialog.prompt;
        what.remove(QStringLiteral("nelbo::"));
        effects << dialogKindName(dialog.kind) + QLatin1Char(' ') + what.left(60).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    QStringList gone = before.windows;
    for (const QString& window : after.windows) {
        if (!gone.removeOne(window))
            effects << QStringLiteral("opens ") + window;
    }
    for (const QString& window : gone)
        effects << QStringLiteral("closes ") + window;
    if (after.active != before.active && !after.active.isEmpty())
        effects << QStringLiteral("activates ") + after.active;
    if (after.places != before.places && after.windows == before.windows)
        effects << QStringLiteral("arranges");
    if (after.cells != before.cells && after.active == before.active)
        effects << QStringLiteral("moves the current cell");
    if (after.content != before.content && after.windows == before.windows)
        effects << QStringLiteral("changes what a window shows");
    for (const QString& url : desktop.opened)
        effects << QStringLiteral("opens address ") + url;
    return effects;
}

// Cancel to every dialog (No where a message box has no Cancel), recorded as shown.
inline void answerEverythingWithCancel()
{
    DialogResponder::instance().answerAnyWith([](const DialogRequest& request) {
        DialogReply reply;
        reply.accepted = false;
        if (request.kind == DialogKind::Message && msgBoxEscapeButton(request.style) == 0) {
            reply.accepted = true;
            reply.button = msgBoxButtons(request.style).last();
        }
        return reply;
    });
}

// Closes every window but the main window and `keep`.
inline void closeAllBut(QWidget* keep)
{
    QWidget* keepFrame = keep ? WindowFrame(keep) : nullptr;
    for (QMdiSubWindow* sub : MainForm().mdiArea()->subWindowList())
        if (sub != keepFrame)
            sub->close();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top != &MainForm() && top != keepFrame && !qobject_cast<QMenu*>(top))
            top->close();
    settle();
}

class MenuWalk {
public:
    // Walks the entries that the menu bar shows while the window that `open` opens (none when
    // empty) is the active one, each from the same start: that window alone in the main
    // window, at its own size, its grids' current cell past the first. Every entry must show
    // something, bar those named in `showsItself` (they show the window itself, already in
    // front), and an entry that the main window alone has too must do what it did there (the
    // walk of the main window alone comes first). The main window's File > Exit is left out.
    void run(const std::function<QWidget*()>& open, const QStringList& showsItself = {})
    {
        DialogResponder& responder = DialogResponder::instance();
        const bool alone = !open;
        QPointer<QWidget> start = alone ? nullptr : open();
        QVERIFY2(alone || start, "the window does not open");
        QStringList seen, silent, differs;
        for (const WalkEntry& entry : shownEntries()) {
            closeAllBut(start);
            if (!alone && !start)
                start = open();
            QVERIFY2(alone || start, "the window does not open again");
            if (start && start->isHidden())
                WindowFrame(start)->show();
            if (auto* sub = start ? qobject_cast<QMdiSubWindow*>(WindowFrame(start)) : nullptr) {
                sub->showNormal();
                sub->setGeometry(20, 20, 400, 300);
                MainForm().mdiArea()->setActiveSubWindow(sub);
                for (QAbstractItemView* view : start->findChildren<QAbstractItemView*>())
                    if (view->model() && view->model()->rowCount() > 2)
                        view->setCurrentIndex(view->model()->index(1, view->model()->columnCount() - 1));
            }
            settle();
            responder.clear();
            answerEverythingWithCancel();
            DesktopCatcher desktop;
            const Scene before = Scene::now();
            QAction* action = shownEntry(entry.name);
            QVERIFY2(action, qPrintable(entry.path));
            if (action == MainForm().menuEntry(QStringLiteral("mnuFileExit")))
                continue; // ends the program
            action->trigger();
            settle();
            QVERIFY2(MainFormLoaded() && MainForm().isVisible(), qPrintable(entry.path));
            QVERIFY2(responder.failures().isEmpty(), qPrintable(entry.path + responder.failures().join(QLatin1Char(' '))));
            const QStringList effects = effectsBetween(before, Scene::now(), desktop);
            seen << entry.path + QStringLiteral(": ") + effects.join(QStringLiteral("; "));
            if (alone)
                m_effectsAlone.insert(entry.path, effects);
            for (const QString& effect : m_effectsAlone.value(entry.path)) {
                const bool itself = start && effect == QStringLiteral("opens ") + Scene::describe(start);
                if (!itself && !effect.startsWith(QLatin1String("activates")) && !effects.contains(effect))
                    differs << entry.path + QStringLiteral(" lacks ") + effect;
            }
            // Arranging no child window, or moving in a grid of one row, shows nothing.
            const bool inWorkArea = start && qobject_cast<QMdiSubWindow*>(WindowFrame(start));
            bool oneRow = start != nullptr;
            if (start)
                for (QAbstractItemView* view : start->findChildren<QAbstractItemView*>())
                    oneRow = oneRow && view->model() && view->model()->rowCount() <= 1;
            const bool nothingToShow = (!inWorkArea && entry.name.startsWith(QLatin1String("mnuWindow"))) ||
                                       (oneRow && entry.name.startsWith(QLatin1String("mnuFG"))) ||
                                       showsItself.contains(entry.name);
            if (effects.isEmpty() && !nothingToShow)
                silent << entry.path;
        }
        responder.clear();
        qInfo().noquote() << seen.join(QLatin1Char('\n'));
        QVERIFY2(silent.isEmpty(), qPrintable(QStringLiteral("no visible effect: ") + silent.join(QStringLiteral(", "))));
        QVERIFY2(differs.isEmpty(), qPrintable(differs.join(QStringLiteral(", "))));
    }

private:
    // What each entry did from the main window alone, by its place in the menus.
    QHash<QString, QStringList> m_effectsAlone;
};

} // namespace nelbo::test
