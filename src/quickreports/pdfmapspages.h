#pragma once
// The procedures of the maps window that touch no widget: which tree nodes can show a map,
// which pages show an area's map and its geographic notes, and the title of a detached map.

#include <QString>

namespace nelbo {

// Tags of the geography tree's group nodes, which stand for many areas and have no map.
bool IsMapGroupTag(const QString& tag);

// Whether Get Map serves a node: not for an empty tag, a group tag, or a caption beginning
// (in any case) with "COUNT", "PLACE" or "METRO".
bool GetMapEnabled(const QString& tag, const QString& caption);

// The page of an area's map (id a GEO_ID, or "maps" or empty for the overview page): the page
// the help index names for the area's map definition; the overview page MapsPath + "maps.htm"
// for "maps"; else the stand-in page for areas without a map ('ish', or the not-found page
// with "No map available for: " and the short title), or, where the file is missing, the
// stand-in with "Map not yet available for : " and the title. A generated not-found page is
// copied to "notfound2.htm" beside it, so that the notes lookup that follows can write its own.
// The path of a map found through the index is shown in the status line.
QString MapPagePath(const QString& id);

// The page of an area's geographic notes, found and stood in for as the map page is, with
// "No Geographic Notes applicable for: " and "Geographic Notes not yet available for: ".
QString NotesPagePath(const QString& id);

// The caption of a detached map: EditionTitle, " - " and the full title of the area that the
// map file is named by.
QString DetachedMapTitle(const QString& mapFile);

} // namespace nelbo
