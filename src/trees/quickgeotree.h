#pragma once
// The quick-reports window's "Geography (Grennick)" tree: the nation, its states with
// their counties and places, the places of each county, and the metropolitan areas.
// Fixed group nodes are tagged with MakeGeoID; area rows come from TblGEOREF on DbGEOREF.

#include "platform/tree/fetchbuffer.h"

#include <QString>

namespace nelbo {

void QuickGeoPrepare(TreeNode* ParentNode, bool& PrepareAnswer);
// RootCaption: the window's topic text, the root's caption.
void QuickGeoFetch(FetchBuffer& FetchBuffer, const QString& RootCaption);

} // namespace nelbo
