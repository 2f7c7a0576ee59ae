#pragma once
// Level captions of the geography trees and the tags of their nationwide pattern nodes.

#include <QString>

namespace nelbo {

class TreeNode;

// "2" to "7" and the captions of the keyword search's level groups; "" for anything else.
QString GeoLevelName(const QString& code);
// The level code of a node's caption, without regard to case; "" for any other caption.
QString GeoLevelCode(const TreeNode* node);

// The caption of a nationwide pattern node ("2", "3", "4", "6"); "" for any other code.
QString NationwideName(const QString& code);
// The tag of a nationwide pattern node from its caption and its parent's tag (before the
// "%" that the tree appends); "" for any other caption.
QString NationwideTag(const TreeNode* node);

// The opening words of a state's county pattern caption, ending in a blank.
QString CountyListPrefix(const QString& stateCode);

} // namespace nelbo
