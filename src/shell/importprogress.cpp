#include "shell/importprogress.h"

#include "platform/jet/importhooks.h"
#include "platform/win/runtime.h"
#include "shell/mainform.h"
#include "shell/statusbar.h"
#include "shell/statusline.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

namespace nelbo {

namespace {

const QString StopKeyName = QStringLiteral("cmdStopImport");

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
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// One reading at a time is shown; a reading that starts inside another (a linked file) joins it.
class ImportShow : public QObject {
public:
    void started(const QString& path)
    {
        if (m_depth++ > 0)
            return;
        m_stopped = false;
        m_percent = -1;
        m_name = QFileInfo(path).fileName();
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        qApp->installEventFilter(this);
        if (!MainFormLoaded())
            return;
        frmMain& main = MainForm();
        m_status = main.sbStatusBar()->Panel(QStringLiteral("pnlStatus"));
        m_savedStatus = m_status ? m_status->text() : QString();
        m_savedProgress = main.Progress();
        m_stopKey = stopKey(*main.sbStatusBar());
        m_stopKey->show();
    }

    bool progress(int percent)
    {
        if (percent != m_percent && m_depth > 0) {
            m_percent = percent;
            if (MainFormLoaded()) {
                if (m_status) {
                    m_status->setText(QStringLiteral("Reading %1: %2% of its pages").arg(m_name).arg(percent) + BusySuffix);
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
    }

    QToolButton* shownStopKey() const { return m_stopKey; }

protected:
    // While a file is read, input goes only to the Stop key; Esc stops too.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isUserInput(event->type()))
            return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            m_stopKey && m_stopKey->isVisible()) {
            m_stopped = true;
            return true;
        }
        // The window system's events reach a window first, then the widget it picks.
        if (!watched->isWidgetType() && event->type() != QEvent::Shortcut)
            return false;
        if (m_stopKey && watched == m_stopKey && event->type() != QEvent::Close)
            return false;
        if (event->type() == QEvent::Close)
            event->ignore();
        return true;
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
        key->setToolTip(QStringLiteral("Stop reading the file (Esc)"));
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
    QString m_name;
    QPointer<QLabel> m_status;
    QString m_savedStatus;
    long m_savedProgress = 0;
    QPointer<QToolButton> m_stopKey;
};

ImportShow& importShow()
{
    static ImportShow* show = new ImportShow; // lives as long as the program
    return *show;
}

} // namespace

void InstallImportProgress()
{
    jet::ImportHooks& hooks = jet::importHooks();
    hooks.started = [](const QString& path) { importShow().started(path); };
    hooks.progress = [](int percent) { return importShow().progress(percent); };
    hooks.ended = [] { importShow().ended(); };
}

QToolButton* ImportStopKey()
{
    return importShow().shownStopKey();
}

} // namespace nelbo
