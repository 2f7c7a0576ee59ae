/*
 * Builds the preferences dialog, whose seven check boxes write straight into frmPreferencesState
 * as they toggle, and applies the grid font. The constructor reads the stored flags into that
 * state and keeps the current grid font, while the boxes take the flags only when the dialog
 * shows. Change Font applies a new font at once to the main form and to every grid window. Ok
 * hands the flags to SetFlags; Cancel, Esc and the close button reread the flags and put the kept
 * font back. Cancelled stays true unless Ok closes the dialog.
 */
#include "tableview/preferencesdialog.h"

#include "platform/win/dialogs.h"
#include "platform/win/runtime.h"
#include "shell/helpservices.h"
#include "shell/mainform.h"
#include "shell/windowlist.h"
#include "tableview/displayprefs.h"
#include "tableview/gridsetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace nelbo {

namespace {

// The box's toggled signal writes 1 or 0 into the chosen member of frmPreferencesState, so the
// state follows the boxes while the dialog is open; the connection lasts as long as parent.
QCheckBox* flagBox(QWidget* parent, const char* name, const char* caption, short PreferencesState::*flag)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QLatin1String(name));
    QObject::connect(box, &QCheckBox::toggled, parent,
                     [flag](bool on) { frmPreferencesState.*flag = static_cast<short>(on ? 1 : 0); });
    return box;
}

// The main form's font when it is loaded, otherwise the application font.
QFont currentGridFont()
{
    return MainFormLoaded() ? MainForm().GlobalFont : QApplication::font();
}

} // namespace

frmPreferences::frmPreferences(QWidget* parent) : TableDialog(parent)
{
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    auto* layout = new QGridLayout(this);
    chkFormat = flagBox(this, "chkFormat", "&Format Data", &PreferencesState::FormatFlag);
    chkShowRow = flagBox(this, "chkShowRow", "Show Row &Numbers", &PreferencesState::ShowRowFlag);
    chkToolTips = flagBox(this, "chkToolTips", "Show &Tool Tips", &PreferencesState::ToolTipsFlag);
    chkMergeCol = flagBox(this, "chkMergeCol", "&Merge duplicate column values", &PreferencesState::MergeColFlag);
    chkGreenline = flagBox(this, "chkGreenline", "Computer &Paper Display", &PreferencesState::GreenLineFlag);
    chkGridline = flagBox(this, "chkGridline", "Add Grid &Lines", &PreferencesState::GridLineFlag);
    chkLayout = flagBox(this, "chkLayout", "Include &Record Layout", &PreferencesState::LayoutFlag);
    // Merging needs the lines between cells to read.
    connect(chkMergeCol, &QCheckBox::toggled, this, [this] { chkGridline->setChecked(true); });
    layout->addWidget(chkFormat, 0, 0);
    layout->addWidget(chkShowRow, 1, 0);
    layout->addWidget(chkToolTips, 2, 0);
    layout->addWidget(chkMergeCol, 3, 0);
    layout->addWidget(chkGreenline, 0, 1);
    layout->addWidget(chkGridline, 1, 1);
    layout->addWidget(chkLayout, 2, 1);

    // Made in the order they stand, left to right, which Tab follows.
    cmdFont = new QPushButton(QStringLiteral("Ch&ange Font..."), this);
    cmdFont->setObjectName(QStringLiteral("cmdFont"));
    cmdOK = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    // Enter presses Ok, or the button that has the focus.
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdFont);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    layout->addLayout(buttons, 4, 0, 1, 2);

    // Cancelled is cleared only on this path, and only after SetFlags has taken the state.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        SetFlags(frmPreferencesState);
        frmPreferencesState.Cancelled = false;
        done(QDialog::Accepted);
    });
    connect(cmdCancel, &QPushButton::clicked, this, &frmPreferences::cancel);
    connect(cmdFont, &QPushButton::clicked, this, &frmPreferences::changeFont);
    connect(cmdHelp, &QPushButton::clicked, this,
            [] { ShowContextHelp(GetHelpMapID(QStringLiteral("Preferences_Dialog_Box"))); });

    setHelpIds(QStringLiteral("PREFERENCES"));
    // The state starts from the stored flags and reads as cancelled until Ok; LocalFont keeps the
    // font that Cancel restores after Change Font has already applied another.
    GetFlags(frmPreferencesState);
    frmPreferencesState.Cancelled = true;
    chkFormat->setToolTip(QStringLiteral("The format flag can only be changed when the grid screens are closed"));
    frmPreferencesState.LocalFont = currentGridFont();
}

void frmPreferences::chkBoxes()
{
    // Each box is set from its flag as it stands when its turn comes: a Merge flag of 1 has
    // ticked Grid Lines by then.
    const PreferencesState& s = frmPreferencesState;
    chkFormat->setChecked(s.FormatFlag != 0);
    chkShowRow->setChecked(s.ShowRowFlag != 0);
    chkToolTips->setChecked(s.ToolTipsFlag != 0);
    chkMergeCol->setChecked(s.MergeColFlag != 0);
    chkGreenline->setChecked(s.GreenLineFlag != 0);
    chkGridline->setChecked(s.GridLineFlag != 0);
    chkLayout->setChecked(s.LayoutFlag != 0);
}

// The boxes are filled only on showing, so LoadPreferences, which never shows the dialog, leaves
// the state as GetFlags read it.
void frmPreferences::showEvent(QShowEvent* event)
{
    TableDialog::showEvent(event);
    chkBoxes();
}

void frmPreferences::cancel()
{
    // Rereading the flags undoes what the toggled boxes wrote into the state, and the font goes
    // back to the one in use when the dialog was built.
    GetFlags(frmPreferencesState);
    frmPreferencesState.Cancelled = true;
    SetNewFont(frmPreferencesState.LocalFont);
    done(QDialog::Rejected);
}

void frmPreferences::reject()
{
    // Esc and the close button drop the changes as Cancel does.
    cancel();
}

void frmPreferences::changeFont()
{
    FontChoice choice;
    const QFont font = currentGridFont();
    choice.name = font.family();
    choice.size = font.pointSizeF();
    choice.bold = font.bold();
    choice.italic = font.italic();
    // Cancelling the font dialog or choosing a blank name changes nothing; a size of zero or less
    // becomes 10 points.
    if (!ChooseFont(choice) || choice.name.trimmed().isEmpty())
        return;
    QFont chosen(choice.name);
    chosen.setPointSizeF(choice.size > 0 ? choice.size : 10);
    chosen.setBold(choice.bold);
    chosen.setItalic(choice.italic);
    // Applied at once, before Ok; Cancel undoes it through LocalFont.
    SetNewFont(chosen);
}

void SetNewFont(const QFont& myFont)
{
    if (MainFormLoaded()) {
        frmMain& main = MainForm();
        main.GridFont = myFont.family();
        // The size is stored as a whole number rounded half to even: 10.5 points gives "10", 11.5
        // gives "12".
        main.FontSize = QString::number(roundHalfEven(myFont.pointSizeF()));
        main.GlobalFont = myFont;
    }
    // Grid windows take the font even when the main form is not loaded.
    for (QWidget* window : LoadedWindows())
        if (WindowTag(window) == QLatin1String("GRID"))
            ApplyFontToControls(window, myFont);
}

void LoadPreferences()
{
    // Only the constructor's effect on frmPreferencesState is wanted; the dialog goes out of scope
    // without showing.
    frmPreferences dialog;
}

void ShowPreferences(bool formatEnabled)
{
    frmPreferences dialog(QApplication::activeWindow());
    dialog.chkFormat->setEnabled(formatEnabled);
    showModal(dialog);
}

} // namespace nelbo
