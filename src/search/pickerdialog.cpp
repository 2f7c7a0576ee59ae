/*
 * Builds the common look of the pickers. The dialog base fixes its window flags and a minimum
 * width and sizes itself as shares of the main window. Free helpers build the bold font, the
 * footer buttons and the footer bar that subclasses place at their bottom, and copy the main
 * window's font onto a text box.
 */
#include "search/pickerdialog.h"

#include "platform/win/runtime.h"
#include "shell/mainform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace nelbo {

// Without an explicit parent, the dialog hangs off the main window when that window is loaded;
// otherwise it is top-level.
PickerDialog::PickerDialog(QWidget* parent) : QDialog(parent ? parent : (MainFormLoaded() ? &MainForm() : nullptr))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(twipsToPixels(MinWidthTwips));
}

void PickerDialog::sizeFromMainWindow(double heightShare, double widthShare)
{
    // A 1024 x 768 frame stands in when the main window is not loaded or is at most 200 pixels
    // wide. Example: a 1200 x 900 frame with shares 0.6 and 0.5 gives 600 x 540, with the width
    // raised to minimumWidth if it is smaller.
    QSize frame(1024, 768);
    if (MainFormLoaded() && MainForm().width() > 200)
        frame = MainForm().frameGeometry().size();
    resize(qMax(minimumWidth(), int(frame.width() * widthShare)), int(frame.height() * heightShare));
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // Centres the dialog on the available area of its own screen, not on the main window.
    move(screen.center() - QPoint(width() / 2, height() / 2));
}

QFont BoldSans(double points)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

QPushButton* PickerButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFont(BoldSans(8.25));
    b->setAutoDefault(false);
    b->setFixedSize(twipsToPixels(1050), twipsToPixels(450));
    return b;
}

PickerFooter MakePickerFooter(QWidget* parent, const char* countName, double countPoints)
{
    PickerFooter footer;
    footer.panel = new QWidget(parent);
    footer.panel->setObjectName(QStringLiteral("SSPanel1"));
    footer.count = new QLabel(footer.panel);
    footer.count->setObjectName(QLatin1String(countName));
    footer.count->setFont(BoldSans(countPoints));
    footer.buttonPanel = new QWidget(footer.panel);
    footer.buttonPanel->setObjectName(QStringLiteral("sspnlBtnTable"));
    footer.ok = PickerButton(footer.buttonPanel, "cmdOk", QStringLiteral("&Ok"));
    footer.cancel = PickerButton(footer.buttonPanel, "cmdCancel", QStringLiteral("&Cancel"));
    footer.reset = PickerButton(footer.buttonPanel, "cmdReset", QStringLiteral("&Reset"));
    auto* buttons = new QHBoxLayout(footer.buttonPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {footer.ok, footer.cancel, footer.reset})
        buttons->addWidget(b);
    // The buttons keep their place at the right whether the count beside them shows or not.
    footer.buttonPanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* bottom = new QHBoxLayout(footer.panel);
    // The right margin keeps the buttons 250 twips in from the edge.
    bottom->setContentsMargins(4, 4, twipsToPixels(250), 4);
    bottom->addWidget(footer.count);
    bottom->addStretch(1);
    bottom->addWidget(footer.buttonPanel);
    return footer;
}

void TakeGlobalFont(QWidget* textBox)
{
    if (!MainFormLoaded())
        return;
    // Only the family and size are copied, so the box keeps its own weight and style; without a
    // loaded main window it keeps its font unchanged.
    QFont font = textBox->font();
    font.setFamily(MainForm().GlobalFont.family());
    font.setPointSizeF(MainForm().GlobalFont.pointSizeF());
    textBox->setFont(font);
}

} // namespace nelbo
