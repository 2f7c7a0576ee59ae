#include "quickreports/refdocschild.h"

#include "shell/mainform.h"
#include "shell/mainmenus.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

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
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!frame)
        return;
    frame->showMaximized();
    // Its activation may have closed it (a browser without a root folder).
    if (frame && frame->isVisible())
        MainForm().mdiArea()->setActiveSubWindow(frame);
}

namespace {

// Keeps the tree's one column as wide as its widest row in view, and never narrower than the
// pane, so that a chosen row is marked across the whole pane.
class NodeTextWidth : public QObject {
public:
    explicit NodeTextWidth(QTreeView* tree) : QObject(tree), m_tree(tree)
    {
        tree->viewport()->installEventFilter(this);
        auto later = [this] { QTimer::singleShot(0, this, &NodeTextWidth::fit); };
        connect(tree->model(), &QAbstractItemModel::rowsInserted, this, later);
        connect(tree->model(), &QAbstractItemModel::modelReset, this, later);
        connect(tree, &QTreeView::expanded, this, later);
        connect(tree, &QTreeView::collapsed, this, later);
        connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, this, later);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        const QAbstractItemView* view = m_tree; // where the width of the rows in view is public
        m_tree->header()->resizeSection(0, qMax(view->sizeHintForColumn(0), m_tree->viewport()->width()));
    }

    QTreeView* m_tree;
};

} // namespace

void ShowWholeNodeTexts(QTreeView* tree)
{
    tree->setTextElideMode(Qt::ElideNone);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    new NodeTextWidth(tree);
}

void EnableMainToolsEntry(ToolsEntry entry, bool enabled)
{
    if (!MainFormLoaded())
        return;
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
    button->setAutoDefault(false);
    return button;
}

} // namespace nelbo
