#pragma once
// What the search window's pickers share: a fixed dialog, centred over the main window and
// sized from it.

#include <QDialog>
#include <QFont>

class QLabel;
class QPushButton;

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
};

// The designed dialog font, "MS Sans Serif" in bold, at a size in points.
QFont BoldSans(double points);
// One of the pickers' Ok, Cancel and Reset buttons (1050 x 450 twips, 8.25 pt bold); Enter
// does not press it.
QPushButton* PickerButton(QWidget* parent, const char* name, const QString& caption);

// The pickers' bottom bar: a bold count label on the left, then Ok, Cancel and Reset.
struct PickerFooter {
    QWidget* panel = nullptr;
    QLabel* count = nullptr;
    QWidget* buttonPanel = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* reset = nullptr;
};
PickerFooter MakePickerFooter(QWidget* parent, const char* countName, double countPoints);

// The name and size of the main window's shared font, for a picker's text box.
void TakeGlobalFont(QWidget* textBox);

} // namespace nelbo
