#pragma once
// The pointer over the search windows' file lists: a right click on a file shows its name in
// the status line, and the node under the pointer gives the list its tip (an empty tip keeps
// the one shown).

#include <QString>

#include <functional>

class QObject;

namespace nelbo {

class SSTree;
class TreeNode;

// `receiver` owns the connections: they end with it.
void FollowFileListPointer(SSTree* list, QObject* receiver, const std::function<QString(const TreeNode& node)>& tip);

} // namespace nelbo
