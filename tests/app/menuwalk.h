#pragma once
// Walks every entry of the menus that the main window shows while a given window is its
// active child (or while none is), triggering each one as a user would, with every dialog
// answered by Cancel (No where a box has no Cancel). What each entry did is read off the
// program's windows, dialogs and opened addresses, as a line of effects a person would see.
// On the way the keyboard is tried as a user without a mouse would: each entry is reached by
// its access keys, and each window and dialog met is audited (unique access keys, Tab round
// every control, F1 and Help buttons reaching a page).

#include "keyaudit.h"
#include "platform/browser/webbrowser.h"
#include "platform/help/contexthelp.h"
#include "platform/win/dialogresponder.h"
#include "platform/win/screenplace.h"
#include "shell/helpservices.h"
#include "shell/mainform.h"
#include "shell/windowlist.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QTextBrowser>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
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
    QList<QChar> keys; // the access keys that reach it from the menu bar: Alt+first, then the rest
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
    std::function<void(QMenu*, const QString&, const QList<QChar>&)> walk = [&](QMenu* menu, const QString& path,
                                                                                 const QList<QChar>& keys) {
        emit menu->aboutToShow();
        for (QAction* entry : menu->actions()) {
            if (!entry->isVisible() || !entry->isEnabled() || entry->isSeparator())
                continue;
            const QString here = path + QStringLiteral(" > ") + plainCaption(entry->text());
            const QList<QChar> reach = keys + QList<QChar>{accessKey(entry->text())};
            if (entry->menu())
                walk(entry->menu(), here, reach);
            else if (!entry->objectName().isEmpty())
                entries << WalkEntry{entry->objectName(), here, reach};
        }
        emit menu->aboutToHide();
    };
    for (QAction* menu : MainForm().menuBar()->actions()) {
        if (menu->isVisible() && menu->menu())
            walk(menu->menu(), plainCaption(menu->text()), {accessKey(menu->text())});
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

// Presses the access keys of an entry as a user does: Alt and the menu's letter in the main
// window, then the letter of each entry down to it in the menus that open. True when that
// reached the entry.
inline bool pressAccessKeys(QAction* entry, const QList<QChar>& keys)
{
    if (keys.contains(QChar()))
        return false;
    QSignalSpy triggered(entry, &QAction::triggered);
    QApplication::setActiveWindow(&MainForm());
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == &MainForm() ? focused : &MainForm(),
                    keys.first().toLower().toLatin1(), Qt::AltModifier);
    for (qsizetype i = 1; i < keys.size() && triggered.isEmpty(); ++i) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            break;
        QTest::keyClick(menu, keys.at(i).toLower().toLatin1());
    }
    while (QWidget* open = QApplication::activePopupWidget()) // a menu that a key left open
        open->close();
    return !triggered.isEmpty();
}

// The messages shown since the first `from` that say a file, page or topic is not there.
inline QStringList notFoundSince(qsizetype from)
{
    QStringList found;
    const QList<DialogResponder::Shown>& shown = DialogResponder::instance().shown();
    for (qsizetype i = from; i < shown.size(); ++i) {
        const QString& text = shown.at(i).prompt;
        if (shown.at(i).kind == DialogKind::Message &&
            (text.contains(QLatin1String("not found"), Qt::CaseInsensitive) ||
             text.contains(QLatin1String("cannot be found"), Qt::CaseInsensitive) ||
             text.contains(QLatin1String("No help Available"), Qt::CaseInsensitive)))
            found << QLatin1Char('"') + text.simplified().left(90) + QLatin1Char('"');
    }
    return found;
}

inline QList<QWidget*> shownWindows()
{
    QList<QWidget*> shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !qobject_cast<QMenu*>(top) && !top->inherits("QTipLabel"))
            shown << top;
    return shown;
}

// What is wrong with the help that a press shows: a "not found" box, a help page that is not
// there, or nothing shown at all (the help window counts when the press leaves it showing, as
// F1 does in the help window itself). Windows the press opened are closed again.
inline QStringList helpFaults(const QString& what, const std::function<void()>& press)
{
    const QList<QWidget*> before = shownWindows();
    const qsizetype boxes = DialogResponder::instance().shown().size();
    DesktopCatcher desktop;
    press();
    settle();
    QStringList faults;
    for (const QString& box : notFoundSince(boxes))
        faults << what + QStringLiteral(" says ") + box;
    bool answered = DialogResponder::instance().shown().size() > boxes || !desktop.opened.isEmpty();
    for (const QString& address : desktop.opened)
        if (QUrl(address).isLocalFile() && !QFileInfo(QUrl(address).toLocalFile()).isFile())
            faults << what + QStringLiteral(" opens a file that is not there: ") + address;
    for (QWidget* window : shownWindows()) {
        const bool opened = !before.contains(window);
        WebBrowser* page = nullptr;
        if (auto* viewer = qobject_cast<HelpViewer*>(window))
            page = viewer->page();
        else if (auto* popup = qobject_cast<HelpPopup*>(window))
            page = popup->page();
        if (!opened && !page)
            continue;
        answered = true;
        if (page && !QFileInfo(page->LocationPath()).isFile())
            faults << what + QStringLiteral(" shows no page: ") + page->LocationPath();
        if (opened)
            window->close();
    }
    if (!answered)
        faults << what + QStringLiteral(" does nothing");
    settle();
    return faults;
}

// Whether a window lies inside the screen it shows on, with room for a desktop's frame and
// title bar where the platform draws none (a child window: inside its work area).
inline QStringList placeFaults(QWidget* window)
{
    QWidget* frame = WindowFrame(window);
    QRect area;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame))
        area = QRect(QPoint(0, 0), sub->mdiArea()->viewport()->size());
    else if (frame->screen())
        area = frame->screen()->availableGeometry();
    const QRect placed = frame->isWindow() ? framePlace(*frame) : frame->geometry();
    if (area.isEmpty() || area.contains(placed))
        return {};
    return {QStringLiteral("%1x%2 at %3,%4 runs past the %5x%6 it shows in")
                .arg(placed.width())
                .arg(placed.height())
                .arg(placed.x())
                .arg(placed.y())
                .arg(area.width())
                .arg(area.height())};
}

// A window or dialog as a keyboard user meets it: no access key that serves two controls, Tab
// round every control, F1 and each Help button reaching a help page.
inline QStringList keyboardFaults(QWidget* window)
{
    QApplication::setActiveWindow(window);
    QStringList faults;
    for (const QString& clash : keyClashes(window))
        faults << QStringLiteral("access key ") + clash;
    faults << tabFaults(window);
    QWidget* focused = window->focusWidget();
    faults << helpFaults(QStringLiteral("F1"), [&] { QTest::keyClick(focused ? focused : window, Qt::Key_F1); });
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->window() == window && takesKeys(button) && shownCaption(button->text()) == QLatin1String("Help"))
            faults << helpFaults(QStringLiteral("its Help button"), [button] { button->click(); });
    QApplication::setActiveWindow(window);
    return faults;
}

// The windows and child windows shown now whose kind was not shown in `before`.
inline QList<QWidget*> openedWindows(const Scene& before)
{
    QList<QWidget*> opened;
    auto add = [&](QWidget* window) {
        if (window->isVisible() && !before.windows.contains(Scene::describe(window)))
            opened << window;
    };
    for (QMdiSubWindow* sub : MainForm().mdiArea()->subWindowList())
        if (sub->widget())
            add(sub->widget());
    for (QWidget* top : shownWindows())
        if (top != &MainForm())
            add(top);
    return opened;
}

// Esc closes a dialog (tried last: the dialog is gone after it).
inline QStringList escapeFaults(QDialog* dialog)
{
    QApplication::setActiveWindow(dialog);
    QWidget* focused = dialog->focusWidget();
    QTest::keyClick(focused ? focused : dialog, Qt::Key_Escape);
    settle();
    return dialog->isVisible() ? QStringList{QStringLiteral("Esc does not close it")} : QStringList{};
}

// Cancel, or No where a message box has no Cancel.
inline DialogReply cancelReply(const DialogRequest& request)
{
    DialogReply reply;
    reply.accepted = false;
    if (request.kind == DialogKind::Message && msgBoxEscapeButton(request.style) == 0) {
        reply.accepted = true;
        reply.button = msgBoxButtons(request.style).last();
    }
    return reply;
}

// Cancel to every dialog, recorded as shown.
inline void answerEverythingWithCancel()
{
    DialogResponder::instance().answerAnyWith(cancelReply);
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
    // Each entry is reached by its access keys; the window, its menus and each dialog that an
    // entry opens, or that a "..." button of the window opens (once for all walks), must answer
    // the keyboard.
    void run(const std::function<QWidget*()>& open, const QStringList& showsItself = {})
    {
        DialogResponder& responder = DialogResponder::instance();
        const bool alone = !open;
        QPointer<QWidget> start = alone ? nullptr : open();
        QVERIFY2(alone || start, "the window does not open");
        // The start as each entry finds it.
        auto prepare = [&] {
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
        };
        QStringList seen, silent, differs;
        m_keyFaults.clear();
        QList<std::function<void()>> dialogOpeners; // entries that open a dialog not yet tried
        QSet<QString> dialogsMet;
        prepare();
        const QString where = start ? Scene::describe(start) : QStringLiteral("main window");
        for (const QString& fault : menuKeyFaults(MainForm().menuBar()))
            m_keyFaults << where + QStringLiteral(" menus: ") + fault;
        audit(start ? start.data() : &MainForm(), where);
        for (const WalkEntry& entry : shownEntries()) {
            prepare();
            DesktopCatcher desktop;
            const Scene before = Scene::now();
            QAction* action = shownEntry(entry.name);
            QVERIFY2(action, qPrintable(entry.path));
            if (action == MainForm().menuEntry(QStringLiteral("mnuFileExit")))
                continue; // ends the program
            if (listsFiles(action)) { // reached with the arrow keys: a path carries no letter
                action->trigger();
            } else if (!pressAccessKeys(action, entry.keys)) {
                m_keyFaults << where + QStringLiteral(": its access keys do not reach ") + entry.path;
                action->trigger();
            }
            settle();
            QVERIFY2(MainFormLoaded() && MainForm().isVisible(), qPrintable(entry.path));
            QVERIFY2(responder.failures().isEmpty(), qPrintable(entry.path + responder.failures().join(QLatin1Char(' '))));
            for (const DialogResponder::Shown& dialog : responder.shown())
                if (dialog.kind == DialogKind::Modal && !m_audited.contains(dialog.prompt) &&
                    !dialogsMet.contains(dialog.prompt)) {
                    dialogsMet.insert(dialog.prompt);
                    dialogOpeners << [name = entry.name] { shownEntry(name)->trigger(); };
                }
            const QStringList effects = effectsBetween(before, Scene::now(), desktop);
            seen << entry.path + QStringLiteral(": ") + effects.join(QStringLiteral("; "));
            // Each window that an entry opens, tried with the keyboard once for all walks.
            for (QWidget* window : openedWindows(before))
                audit(window, Scene::describe(window));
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
        // Each dialog met, opened again and tried with the keyboard before Cancel.
        for (const std::function<void()>& opener : dialogOpeners) {
            prepare();
            responder.answerAnyWith([this](const DialogRequest& request) {
                if (request.kind == DialogKind::Modal && request.dialog)
                    audit(request.dialog, request.prompt);
                return cancelReply(request);
            });
            opener();
            settle();
        }
        // Each window that a button of the start window opens ("..." on its caption: a
        // picker), opened as a user clicks it and tried with the keyboard before Esc.
        QStringList pickerButtons;
        if (start)
            for (QPushButton* button : start->findChildren<QPushButton*>())
                if (button->isVisible() && button->isEnabled() && button->text().endsWith(QLatin1String("...")))
                    pickerButtons << button->objectName();
        for (const QString& name : pickerButtons) {
            prepare();
            auto* button = start ? start->findChild<QPushButton*>(name) : nullptr;
            QVERIFY2(button, qPrintable(where + QStringLiteral(": no button ") + name));
            responder.answerAnyWith([this](const DialogRequest& request) {
                if (request.kind == DialogKind::Modal && request.dialog)
                    audit(request.dialog, request.prompt);
                return cancelReply(request);
            });
            const Scene before = Scene::now();
            button->click();
            settle();
            for (QWidget* window : openedWindows(before))
                audit(window, Scene::describe(window));
        }
        responder.clear();
        qInfo().noquote() << seen.join(QLatin1Char('\n'));
        QVERIFY2(silent.isEmpty(), qPrintable(QStringLiteral("no visible effect: ") + silent.join(QStringLiteral(", "))));
        QVERIFY2(differs.isEmpty(), qPrintable(differs.join(QStringLiteral(", "))));
        QVERIFY2(m_keyFaults.isEmpty(),
                 qPrintable(QStringLiteral("keyboard and place:\n") + m_keyFaults.join(QLatin1Char('\n'))));
    }

private:
    // Tries a window or dialog with the keyboard and checks its place, once for all walks.
    void audit(QWidget* window, QString name)
    {
        name.remove(QStringLiteral("nelbo::"));
        if (m_audited.contains(name))
            return;
        m_audited.insert(name);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(WindowFrame(window)))
            MainForm().mdiArea()->setActiveSubWindow(sub);
        QStringList faults = placeFaults(window) + keyboardFaults(window->window());
        if (auto* dialog = qobject_cast<QDialog*>(window))
            faults << escapeFaults(dialog);
        for (const QString& fault : faults)
            m_keyFaults << name + QStringLiteral(": ") + fault;
    }

    QStringList m_keyFaults;
    // What each entry did from the main window alone, by its place in the menus.
    QHash<QString, QStringList> m_effectsAlone;
    // The windows and dialogs tried with the keyboard so far, by class.
    QSet<QString> m_audited;
};

} // namespace nelbo::test
