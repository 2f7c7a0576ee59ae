#pragma once
// The display preferences: seven flags (0 or 1) kept in the settings section "Prefs". They
// are properties of the preferences dialog's one instance and outlive its closing; readers
// take them from here without showing the dialog.

#include <QFont>
#include <QString>

namespace nelbo {

struct PreferencesState {
    short FormatFlag = 0;    // "Format": dictionary captions, stub columns and filter categories
    short ShowRowFlag = 0;   // "ShowRow": the row-number column is shown
    short ToolTipsFlag = 0;  // "ToolTips": cell and toolbar tips
    short MergeColFlag = 0;  // "MergeCol": equal neighbouring cells merge
    short GreenLineFlag = 0; // "GreenLine": rows in alternating colours
    short GridLineFlag = 0;  // "GridLine": grid lines
    short LayoutFlag = 0;    // "Layout": Save As writes the record layout beside the file

    bool Cancelled = true;   // true unless the dialog was closed with Ok
    QFont LocalFont;         // the grid font when the dialog was loaded; Cancel restores it
};

inline PreferencesState frmPreferencesState;

// Reads the seven flags from the store; an absent value, or one that is not a whole number,
// takes its default (Format 1, ShowRow 0, ToolTips 1, MergeCol 0, GreenLine 0, GridLine 0,
// Layout 1).
void GetFlags(PreferencesState& prefs);
// Stores the seven flags as "0" or "1" texts.
void SetFlags(const PreferencesState& prefs);

} // namespace nelbo
