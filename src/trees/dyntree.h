#pragma once
// The module recordset of the quick-report geography tree and the products-and-services
// tree: the rows of the node prepared last, or none while its children are fixed nodes.

#include "platform/jet/recordset.h"

namespace nelbo {

inline jet::RecordsetPtr rsDynTree;

} // namespace nelbo
