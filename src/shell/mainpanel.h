#pragma once
// The start panel's coming and going: the procedures that child windows call when they load
// and close.

class QWidget;

namespace nelbo {

// Shows or hides the start panel, clears the record-count panel "pnlRecs", and shows
// File > Close exactly while the panel is hidden.
void ShowMainPanel(bool visible);

// Called by a search, table, compare, quick-reports, PDF-maps or reference-documents window
// while it is being closed (by the user or by code), with itself: brings the start panel
// back when only the frame and the closing window are loaded, or when a report window (in
// the first edition also the document window) is loaded, but never over a child window that
// stays open; with exactly three windows loaded and a search window among them, maximises
// the minimised search window (in the first edition only while the panel is hidden). It
// never hides the panel.
void CheckMainPanel(const QWidget* closing);

} // namespace nelbo
