/*
 * Connects a file-list tree's mouse signals to lambdas that live as long as the receiver. A
 * right-button press shows the key of the node under the pointer in the status line. Each move
 * over a node sets the list's tool tip to the caller's text, and keeps the previous tip when that
 * text is empty.
 */
#include "search/filelistpointer.h"

#include "platform/tree/sstree.h"
#include "refdata/shellhooks.h"

namespace nelbo {

void FollowFileListPointer(SSTree* list, QObject* receiver, const std::function<QString(const TreeNode& node)>& tip)
{
    QObject::connect(list, &SSTree::MouseDown, receiver,
                     [list](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& point) {
                         if (button != Qt::RightButton)
                             return;
                         if (TreeNode* node = list->HitTest(point))
                             ShowStatus(node->Key(), false);
                     });
    QObject::connect(list, &SSTree::MouseMove, receiver, [list, tip](Qt::MouseButtons, Qt::KeyboardModifiers, const QPoint& point) {
        if (TreeNode* node = list->HitTest(point))
            if (const QString text = tip(*node); !text.isEmpty())
                list->setToolTip(text);
    });
}

} // namespace nelbo
