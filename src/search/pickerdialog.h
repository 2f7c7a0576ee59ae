#pragma once
// What the search window's pickers share: a fixed dialog, centred over the main window,
// sized from it, whose F1 shows the context-help pop-up of the focused control.

#include <QDialog>

namespace nelbo {

class PickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit PickerDialog(QWidget* parent = nullptr);

    // The pickers are never narrower than this (twips).
    static constexpr int MinWidthTwips = 7875;

protected:
    // Height and width as shares of the main window's size.
    void sizeFromMainWindow(double heightShare, double widthShare);
    void keyPressEvent(QKeyEvent* event) override;
};

// The context-help pop-up of a dialog's focused control (F1).
void ShowDialogContextHelp(QWidget* dialog);

} // namespace nelbo
