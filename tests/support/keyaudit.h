#pragma once
// What a keyboard user meets in a window: the access keys that act there (menu bar, buttons,
// labels of fields, group boxes, tabs) and whether each is the only one of its letter; the
// entries of each menu and their letters; and whether Tab reaches every control, in reading
// order. Each check gives the faults it finds as lines a person can read.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolBar>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <functional>

namespace nelbo::test {

// The access key of a caption (the letter after a single "&"), upper-cased; null when none.
inline QChar accessKey(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toUpper();
        ++i; // "&&" is an ampersand shown
    }
    return {};
}

inline QString shownCaption(QString caption)
{
    caption.replace(QLatin1String("&&"), QLatin1String("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return caption.simplified();
}

// Whether a control acts on keys now: shown, enabled, and not in a child window of a work
// area other than the active one (those take no keys until activated).
inline bool takesKeys(const QWidget* control)
{
    if (!control->isVisible() || !control->isEnabled())
        return false;
    for (const QWidget* up = control; up && !up->isWindow(); up = up->parentWidget()) {
        if (const auto* sub = qobject_cast<const QMdiSubWindow*>(up))
            return sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
    }
    return true;
}

// Letters that repeat among captions, as "R: Format, Reset All Lists".
inline QStringList repeatedKeys(const QList<QPair<QChar, QString>>& keyed)
{
    QMap<QChar, QStringList> byKey;
    for (const auto& [key, what] : keyed)
        if (!key.isNull())
            byKey[key] << what;
    QStringList repeated;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it.value().size() > 1)
            repeated << QString(it.key()) + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
    return repeated;
}

// The access keys that act in a window now, with what each one reaches.
inline QList<QPair<QChar, QString>> keysOfWindow(QWidget* window)
{
    QList<QPair<QChar, QString>> keyed;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->window() != window || qobject_cast<QMenu*>(control) || !takesKeys(control))
            continue;
        auto add = [&keyed](const QString& caption, const QString& kind) {
            keyed.append({accessKey(caption), shownCaption(caption) + kind});
        };
        if (auto* bar = qobject_cast<QMenuBar*>(control)) {
            for (QAction* menu : bar->actions())
                if (menu->isVisible() && menu->isEnabled())
                    add(menu->text(), QStringLiteral(" (menu)"));
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            add(button->text(), {});
        } else if (auto* label = qobject_cast<QLabel*>(control); label && label->buddy()) {
            add(label->text(), {});
        } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
            add(box->title(), {});
        } else if (auto* tabs = qobject_cast<QTabBar*>(control)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i) && tabs->isTabEnabled(i))
                    add(tabs->tabText(i), QStringLiteral(" (tab)"));
        }
    }
    return keyed;
}

// The access keys that more than one control of the window answers.
inline QStringList keyClashes(QWidget* window)
{
    return repeatedKeys(keysOfWindow(window));
}

// Entries that a file list fills with paths: they carry no letter of their own.
inline bool listsFiles(const QAction* entry)
{
    return entry->objectName().startsWith(QLatin1String("mnuFileMRU("));
}

// Each menu of the bar, and the bar itself: every shown entry has a letter, and no letter
// serves two entries. Each menu is opened first (as a user's click does) so that it sets its
// entries up.
inline QStringList menuKeyFaults(QMenuBar* bar)
{
    QStringList faults;
    std::function<void(const QList<QAction*>&, const QString&)> check = [&](const QList<QAction*>& entries,
                                                                            const QString& where) {
        QList<QPair<QChar, QString>> keyed;
        for (QAction* entry : entries) {
            if (!entry->isVisible() || entry->isSeparator() || listsFiles(entry))
                continue;
            const QString caption = shownCaption(entry->text());
            const QString path = where.isEmpty() ? caption : where + QStringLiteral(" > ") + caption;
            if (accessKey(entry->text()).isNull())
                faults << path + QStringLiteral(": no access key");
            keyed.append({accessKey(entry->text()), caption});
            if (QMenu* menu = entry->menu()) {
                emit menu->aboutToShow();
                check(menu->actions(), path);
                emit menu->aboutToHide();
            }
        }
        for (const QString& repeated : repeatedKeys(keyed))
            faults << (where.isEmpty() ? QStringLiteral("menu bar") : where) + QStringLiteral(": ") + repeated;
    };
    check(bar->actions(), {});
    return faults;
}

// Whether a control is one a user works with (a button, a field, a list) rather than a part of
// one: the buttons of a toolbar are reached through the menus and their keys, as they are in
// every program.
inline bool isControl(const QWidget* control)
{
    if (qobject_cast<const QScrollBar*>(control) || qobject_cast<const QHeaderView*>(control) ||
        control->objectName().startsWith(QLatin1String("qt_")))
        return false;
    if (qobject_cast<const QAbstractButton*>(control))
        return !qobject_cast<const QToolBar*>(control->parentWidget());
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QComboBox*>(control) ||
           qobject_cast<const QAbstractItemView*>(control) || qobject_cast<const QAbstractSpinBox*>(control) ||
           qobject_cast<const QTextEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control) ||
           qobject_cast<const QTabBar*>(control);
}

inline bool tabFocus(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The controls of a window that a keyboard user must be able to reach with Tab: every control
// that takes the focus, and every button, field and list even when it does not.
inline QList<QWidget*> tabStops(QWidget* window)
{
    QList<QWidget*> stops;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->window() != window || !takesKeys(control) || control->focusProxy() ||
            qobject_cast<QMdiSubWindow*>(control) || qobject_cast<QMdiArea*>(control) ||
            !(tabFocus(control) || isControl(control)))
            continue;
        bool inner = false; // a part of another stop, such as the text field of a combo box
        for (QWidget* up = control->parentWidget(); up && up != window && !inner; up = up->parentWidget())
            inner = tabFocus(up) && takesKeys(up) && !up->focusProxy() && !qobject_cast<QMdiSubWindow*>(up) &&
                    !qobject_cast<QMdiArea*>(up);
        if (!inner)
            stops << control;
    }
    return stops;
}

// The buttons that one stop of Tab stands for: the checked one of a group of exclusive radio
// buttons stands for them all (arrow keys choose among them).
inline QList<QWidget*> standsFor(QWidget* stop, const QList<QWidget*>& stops)
{
    auto* radio = qobject_cast<QRadioButton*>(stop);
    if (!radio || !radio->autoExclusive())
        return {stop};
    QList<QWidget*> group;
    for (QWidget* other : stops)
        if (qobject_cast<QRadioButton*>(other) && other->parentWidget() == stop->parentWidget())
            group << other;
    return group;
}

inline QString controlName(const QWidget* control)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        text = shownCaption(button->text());
    QString name = control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                                    : control->objectName();
    return text.isEmpty() ? name : name + QStringLiteral(" \"") + text + QLatin1Char('"');
}

// The stop that holds the focus widget (itself, or the control it is a part of).
inline QWidget* stopOf(QWidget* focused, const QList<QWidget*>& stops)
{
    for (QWidget* w = focused; w; w = w->parentWidget())
        if (stops.contains(w))
            return w;
    return nullptr;
}

// Whether a move of Tab from one control to the next goes against reading order: back to the
// left along one row, or up along one column.
inline bool againstReading(const QRect& from, const QRect& to)
{
    const bool sameRow = from.top() < to.bottom() && to.top() < from.bottom();
    const bool sameColumn = from.left() < to.right() && to.left() < from.right();
    if (sameRow && !sameColumn)
        return to.left() < from.left();
    if (sameColumn && !sameRow)
        return to.top() < from.top();
    return false;
}

// Tab pressed round the window once from the control that has the focus: each control not
// reached, a control that keeps the focus, and moves against reading order beyond the one
// from the last control back to the first.
inline QStringList tabFaults(QWidget* window)
{
    const QList<QWidget*> stops = tabStops(window);
    if (stops.isEmpty())
        return {};
    auto place = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
    QApplication::setActiveWindow(window);
    QWidget* first = stopOf(QApplication::focusWidget(), stops);
    if (!first) {
        for (QWidget* stop : stops)
            if (tabFocus(stop) && !first)
                first = stop;
        if (!first)
            return {QStringLiteral("Tab reaches no control")};
        first->setFocus(Qt::TabFocusReason);
    }
    QStringList faults, backwards;
    QList<QWidget*> reached = standsFor(first, stops);
    QWidget* at = first;
    // A page moves Tab from link to link before it lets the focus go on.
    constexpr int LinksInAPage = 500;
    for (int presses = 0, staying = 0; presses < 2 * stops.size() + 4 + staying; ++presses) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window, Qt::Key_Tab);
        QWidget* next = stopOf(QApplication::focusWidget(), stops);
        if (next == at) {
            if (stops.size() > 1 && ++staying > LinksInAPage) {
                faults << QStringLiteral("Tab stays in ") + controlName(at);
                break;
            }
            continue;
        }
        if (!next)
            break;
        if (againstReading(place(at), place(next)))
            backwards << controlName(at) + QStringLiteral(" to ") + controlName(next);
        if (next == first)
            break;
        reached << standsFor(next, stops);
        at = next;
    }
    if (backwards.size() > 1)
        faults << QStringLiteral("Tab goes back from ") + backwards.join(QStringLiteral(", from "));
    for (QWidget* stop : stops) {
        if (!reached.contains(stop))
            faults << QStringLiteral("Tab never reaches ") + controlName(stop);
        // A grid that Tab walks cell by cell holds the focus for as many presses as it has cells.
        if (auto* grid = qobject_cast<QTableView*>(stop); grid && grid->tabKeyNavigation())
            faults << QStringLiteral("Tab walks the cells of ") + controlName(stop);
    }
    return faults;
}

} // namespace nelbo::test
