#include "tableview/gridwindow.h"

#include "shell/mainform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace nelbo {

namespace {

class EscapeCloses : public QObject {
public:
    EscapeCloses(QWidget* window, std::function<void()> close) : QObject(window), m_window(window), m_close(std::move(close))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape ||
            !watched->isWidgetType())
            return false;
        auto* target = static_cast<QWidget*>(watched);
        if (target != m_window && !m_window->isAncestorOf(target))
            return false;
        m_close();
        return true;
    }

private:
    QWidget* m_window;
    std::function<void()> m_close;
};

} // namespace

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

void CloseOnEscape(QWidget* window, std::function<void()> close)
{
    new EscapeCloses(window, std::move(close));
}

void SetMainProgress(long value)
{
    if (MainFormLoaded())
        MainForm().setProgress(value);
}

} // namespace nelbo
