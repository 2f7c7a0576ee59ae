#include "shell/stopshow.h"

#include "platform/win/runtime.h"
#include "shell/mainform.h"
#include "shell/runningjob.h"
#include "shell/statusbar.h"
#include "shell/statusline.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <optional>
#include <utility>

namespace nelbo {

namespace {

const QString StopKeyName = QStringLiteral("cmdStopJob");

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The program's windows: main, child and dialog windows. A tip, a pop-up or menu and the
// splash close by themselves, which is no sign that the user wants anything stopped.
bool isProgramWindow(const QObject* watched)
{
    if (!watched->isWidgetType())
        return false;
    switch (static_cast<const QWidget*>(watched)->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::SubWindow:
        return true;
    default:
        return false;
    }
}

// One job at a time is shown; a job that starts inside another joins it.
class StopShow : public QObject {
public:
    void started(const QString& stopTip)
    {
        if (m_depth++ > 0)
            return;
        m_stopped = false;
        m_job.emplace([this] { m_stopped = true; });
        m_percent = -1;
        m_shownStatus.clear();
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        qApp->installEventFilter(this);
        if (!MainFormLoaded())
            return;
        frmMain& main = MainForm();
        m_status = main.sbStatusBar()->Panel(QStringLiteral("pnlStatus"));
        m_savedStatus = m_status ? m_status->text() : QString();
        m_savedProgress = main.Progress();
        m_stopKey = stopKey(*main.sbStatusBar());
        m_stopKey->setToolTip(stopTip);
        m_stopKey->show();
    }

    bool progress(int percent, const QString& status)
    {
        if ((percent != m_percent || status != m_shownStatus) && m_depth > 0) {
            m_percent = percent;
            m_shownStatus = status;
            if (MainFormLoaded()) {
                if (m_status && !status.isEmpty()) {
                    m_status->setText(status + BusySuffix);
                    m_status->repaint();
                }
                MainForm().setProgress(qBound(1, percent, 100));
            }
        }
        DoEvents();
        return !m_stopped;
    }

    void ended()
    {
        if (m_depth == 0 || --m_depth > 0)
            return;
        qApp->removeEventFilter(this);
        if (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        if (m_stopKey)
            m_stopKey->hide();
        if (MainFormLoaded()) {
            if (m_status)
                m_status->setText(m_savedStatus);
            MainForm().setProgress(m_savedProgress);
        }
        // The windows closed meanwhile close now, once the job's code has returned.
        for (const QPointer<QWidget>& window : std::exchange(m_closing, {}))
            if (window)
                QTimer::singleShot(0, window, [window] { window->close(); });
        m_job.reset();
    }

    QToolButton* shownStopKey() const { return m_stopKey; }

protected:
    // While a job runs, input goes only to the Stop key; Esc stops too.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && isProgramWindow(watched)) {
            // A window closed while a job runs stops the job and closes once it has ended.
            auto* window = static_cast<QWidget*>(watched);
            if (!m_closing.contains(window))
                m_closing.append(window);
            m_stopped = true;
            event->ignore();
            return true;
        }
        if (!isUserInput(event->type()))
            return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            StopRunningJobs();
            return true;
        }
        // The window system's events reach a window first, then the widget it picks.
        if (!watched->isWidgetType() && event->type() != QEvent::Shortcut)
            return false;
        return !(m_stopKey && watched == m_stopKey);
    }

private:
    QToolButton* stopKey(StatusBar& bar)
    {
        if (auto* key = bar.findChild<QToolButton*>(StopKeyName, Qt::FindDirectChildrenOnly))
            return key;
        auto* key = new QToolButton(&bar);
        key->setObjectName(StopKeyName);
        key->setText(QStringLiteral("Stop"));
        key->setIcon(bar.style()->standardIcon(QStyle::SP_BrowserStop));
        key->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        key->setAutoRaise(true);
        key->setFocusPolicy(Qt::NoFocus);
        connect(key, &QToolButton::clicked, this, [this] { m_stopped = true; });
        // Beside the progress panel, which follows the status line.
        bar.insertPermanentWidget(2, key);
        key->hide();
        return key;
    }

    int m_depth = 0;
    bool m_stopped = false;
    int m_percent = -1;
    QString m_shownStatus;
    QPointer<QLabel> m_status;
    QString m_savedStatus;
    long m_savedProgress = 0;
    QPointer<QToolButton> m_stopKey;
    QList<QPointer<QWidget>> m_closing;
    std::optional<RunningJob> m_job;
};

StopShow& stopShow()
{
    static StopShow* show = new StopShow; // lives as long as the program
    return *show;
}

} // namespace

void StopShowStart(const QString& stopTip)
{
    stopShow().started(stopTip);
}

bool StopShowProgress(int percent, const QString& status)
{
    return stopShow().progress(percent, status);
}

void StopShowEnd()
{
    stopShow().ended();
}

QToolButton* StatusStopKey()
{
    return stopShow().shownStopKey();
}

WriteProgress StoppableJob::progress()
{
    return [this](qint64 done, qint64 total) {
        if (!m_started) {
            m_started = true;
            StopShowStart(m_stopTip);
        }
        m_stopped = !StopShowProgress(total > 0 ? int(done * 100 / total) : 0);
        return !m_stopped;
    };
}

} // namespace nelbo
