#pragma once
// The reference maps: one PDF page per area, drawn with QPdfWriter, named as the geography
// dictionary's map pointers name them (GEO_ID, one character, ".pdf").

#include "geography.h"

#include <QByteArray>

namespace nelbo::mkdisc {

// The PDF of an area's map; the same area always gives the same bytes.
QByteArray drawMap(const Area& area, const Geography& geography);

} // namespace nelbo::mkdisc
