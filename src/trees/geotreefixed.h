#pragma once
// The fixed group and pattern nodes of the geography tree: which nodes a node holds above
// the rows of the dictionary, by its level and captions.

#include <vector>

namespace nelbo {

class TreeNode;

namespace geotree {

enum class Caption { Literal, PlusCaption, Nationwide, CountyPrefix };
enum class Tag { None, Literal, Type, TypePattern, NationwidePattern };
enum class Added { Always, AllNodes, Count, AllNodesCount };

inline constexpr int StateByVariant = -1; // 2 in the all-nodes variant, else 3

struct FixedChild {
    Caption captionKind;
    const char* caption;   // the text, or what comes before the expanded node's caption
    const char* nodeKey;   // nullptr: none; "" (empty): the new node's own caption
    Tag tagKind;
    int geoTypeNo;         // for Type, TypePattern and Added::Count*
    const char* literalTag;
    int childState;
    Added added;
};

// The fixed children of an expanded node at level 1 or deeper, in order; none for a node
// whose children are rows.
const std::vector<FixedChild>& fixedChildrenOf(const TreeNode* expanded);

} // namespace geotree
} // namespace nelbo
