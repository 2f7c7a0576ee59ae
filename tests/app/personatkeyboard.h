#pragma once
// A person at the keyboard and mouse of a real X server (realdisplay.h), who waits for each
// moment of the program (a dialog in front, a job under way) and then presses keys or clicks.

#include "realdisplay.h"

#include "shell/mainform.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace nelbo::test {

// A person at the keyboard who waits for each moment (a dialog in front, a job under way) and
// then presses its keys. The moments are looked for at every turn of the program's events, in
// the dialogs' and the jobs' own turns too, so that a key meant for a job goes while it runs.
class PersonAtKeyboard : public QObject {
public:
    // xdotool's commands ("type" takes the rest as its text), made as they are pressed: a click
    // goes where its target shows then.
    struct Keys {
        Keys(std::initializer_list<QString> commands) : Keys(QStringList(commands)) {}
        Keys(QStringList commands) : made([commands] { return commands; }) {}
        Keys(std::function<QStringList()> make) : made(std::move(make)) {}
        std::function<QStringList()> made;
    };
    struct Step {
        const char* moment;
        std::function<bool()> come;
        Keys keys;
        // Pressed as the program goes on: a person does not wait for the program between them.
        bool goingOn = false;
    };

    explicit PersonAtKeyboard(QList<Step> steps) : m_steps(std::move(steps))
    {
        // At every turn of events, a job's own too, however short the job; and now and then
        // while the program waits.
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [this] { look(); });
        connect(&m_look, &QTimer::timeout, this, [this] { look(); });
        m_look.start(10);
    }
    bool done() const
    {
        if (m_failed)
            return true;
        if (m_next < m_steps.size())
            return false;
        for (const auto& keys : m_goingOn)
            if (keys->state() != QProcess::NotRunning)
                return false;
        return true;
    }
    bool failed() const
    {
        if (m_failed)
            return true;
        for (const auto& keys : m_goingOn)
            if (keys->state() == QProcess::NotRunning && (keys->exitStatus() != QProcess::NormalExit || keys->exitCode() != 0))
                return true;
        return false;
    }

private:
    void look()
    {
        if (m_failed || m_next == m_steps.size() || !m_steps.at(m_next).come())
            return;
        const Step& step = m_steps.at(m_next++);
        const QStringList keys = step.keys.made();
        // Said, so that a run that stops says where.
        qInfo("%s: %s", step.moment, qPrintable(keys.join(QLatin1Char(' '))));
        if (!step.goingOn) {
            m_failed = m_failed || !pressKeys(keys);
            return;
        }
        auto& pressing = m_goingOn.emplace_back(std::make_unique<QProcess>());
        endsWithTheTest(*pressing);
        pressing->start(QStringLiteral("xdotool"), keys);
    }

    QList<Step> m_steps;
    std::vector<std::unique_ptr<QProcess>> m_goingOn;
    qsizetype m_next = 0;
    bool m_failed = false;
    QTimer m_look;
};

// A click of the mouse on the middle of `place` in `widget`; nothing to press when there is no such place.
QStringList clickOn(const QWidget* widget, const QRect& place)
{
    if (!widget || place.isEmpty())
        return {};
    const QPoint middle = widget->mapToGlobal(place.center());
    return {"mousemove", QString::number(middle.x()), QString::number(middle.y()), "click", "1"};
}

// The main window's menu of that caption ("&File"), clicked.
PersonAtKeyboard::Keys clickMenu(const char* caption)
{
    return std::function<QStringList()>([caption] {
        const QMenuBar* bar = MainForm().menuBar();
        for (QAction* menu : bar->actions())
            if (menu->text() == QLatin1String(caption))
                return clickOn(bar, bar->actionGeometry(menu));
        return QStringList();
    });
}

// The entry of that caption of the menu in front, clicked.
PersonAtKeyboard::Keys clickEntry(const char* caption)
{
    return std::function<QStringList()>([caption] {
        const auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* entry : menu ? menu->actions() : QList<QAction*>())
            if (entry->text() == QLatin1String(caption))
                return clickOn(menu, menu->actionGeometry(entry));
        return QStringList();
    });
}

// Waits until the person has pressed every key, and for what follows the last ones.
#define NELBO_PERSON_DONE(person, rest)                                                                                \
    do {                                                                                                               \
        NELBO_TRY_VERIFY((person).done() && (rest));                                                                   \
        QVERIFY2(!(person).failed(), "a key could not be pressed");                                                    \
    } while (false)

} // namespace nelbo::test
