#pragma once
// Keeping a window above all others (the document window's push-pin).

class QWidget;

namespace nelbo {

// Flag true puts the window above all non-topmost windows, otherwise back among them,
// without moving or resizing it; flag comes back 1 on success, 0 otherwise.
void SetTopMost(QWidget* form, short& flag);

} // namespace nelbo
