#pragma once
// The filter categories of a table window: slots 1 to 34 assigned from the per-file field
// catalogue when the table opens.

#include "tableview/gridviewstate.h"

#include <QString>

namespace nelbo {

// The dictionary table of a field's codes: its stub file's name without folder, trimmed and
// cut before the first ".".
QString StubTableOf(const QString& stubfile);

// Assigns slots 1 to 34 from the catalogue rows of the table `cshrtname`: a field with a
// field-dictionary row becomes a category when either row's showrow is set. GEOTYPE,
// GEO_ID (or GEOID) and NAICS2002 take slots 1, 2 and 3; every other field the next slot
// from 4. Past slot 34 the program beeps and says so on the status line. A failing
// dictionary query shows the error box and ends the assignment.
void LoadTreeFlds(GridViewState& state, const QString& cshrtname);

} // namespace nelbo
