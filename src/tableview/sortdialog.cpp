/*
 * Builds a three-level sort dialog and turns its choices into a comma-joined sort text kept in the
 * shared frmSortState, which outlives each dialog. The constructor makes each level's field list
 * and its Ascending/Descending pair, wires all three levels to levelChanged, and then calls load.
 * load fills every list from the fields of rsGrid through SortEntryOf, resets each level and marks
 * the state cancelled. Each later change maps the chosen entry back to a field with SortFieldOf,
 * builds that level's term with GetDBFld and rebuilds SortKey from all three levels. The buttons
 * then record Cancelled through finish.
 */
#include "tableview/sortdialog.h"

#include "platform/win/dialogs.h"
#include "platform/win/errnums.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "tableview/headcols.h"
#include "shell/helpservices.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace nelbo {

namespace {

// The lists' no-field entry; choosing it empties its level's term.
const QString None = QStringLiteral("(None)");

} // namespace

QString GetDBFld(const QString& ColHead, const QString& DirFlag)
{
    // Only a heading that is exactly "EMP" can get a second term: with flag column F and "DESC"
    // the result is "EMP DESC, F DESC". Any other heading, such as "SALES" with "ASC", gives
    // "SALES ASC".
    if (ColHead == QLatin1String("EMP")) {
        const HeadColPtr emp = FindHeadCol(QStringLiteral("EMP"));
        if (emp && !emp->FldFlag.isEmpty())
            return QStringLiteral("EMP ") + DirFlag + QStringLiteral(", ") + emp->FldFlag + QLatin1Char(' ') + DirFlag;
    }
    return ColHead + QLatin1Char(' ') + DirFlag;
}

QString SortEntryOf(const QString& fieldName)
{
    // There are two lookups. Field X maps to name N, and N has heading H, which gives "H - (N)".
    // The entry carries N, not the recordset's own field name.
    if (!NonFlagFieldHash.Contains(fieldName))
        return {};
    const QString name = NonFlagFieldHash.Item(fieldName);
    if (!FieldHeadHash.Contains(name))
        return {};
    return FieldHeadHash.Item(name) + QStringLiteral(" - (") + name + QLatin1Char(')');
}

QString SortFieldOf(const QString& entry)
{
    // For "Sales - (X)", "- (" is found at 6 and mid(9) is "X)". Chopping the last character
    // leaves "X". The first "- (" in the entry is the one used.
    const int at = entry.indexOf(QLatin1String("- ("));
    if (at < 0)
        return {};
    return entry.mid(at + 3).chopped(1).trimmed();
}

frmSort::frmSort(QWidget* parent) : TableDialog(parent)
{
    setObjectName(QStringLiteral("frmSort"));
    setWindowTitle(QStringLiteral("Sort"));
    auto* layout = new QVBoxLayout(this);
    const std::array<QString, 3> frames{QStringLiteral("&Sort By"), QStringLiteral("&Then By"), QStringLiteral("Then &By")};
    for (int i = 0; i < 3; ++i) {
        auto* frame = new QGroupBox(frames[i], this);
        auto* grid = new QGridLayout(frame);
        cboFlds[i] = new QComboBox(frame);
        cboFlds[i]->setObjectName(QStringLiteral("cboFlds(%1)").arg(i));
        cboFlds[i]->setMinimumWidth(320);
        // Typed characters are swallowed, so a letter cannot jump the list to a matching entry.
        DiscardKeys(cboFlds[i]);
        // No access keys of their own: three levels would share them. The frame's key reaches
        // the level, and the arrow keys choose its direction.
        Sort1Opt[i] = new QRadioButton(QStringLiteral("Ascending"), frame);
        Sort1Opt[i]->setObjectName(QStringLiteral("Sort1Opt(%1)").arg(i));
        Sort2Opt[i] = new QRadioButton(QStringLiteral("Descending"), frame);
        Sort2Opt[i]->setObjectName(QStringLiteral("Sort2Opt(%1)").arg(i));
        Sort1Opt[i]->setChecked(true);
        lblFlds[i] = new QLabel(frame);
        lblFlds[i]->setObjectName(QStringLiteral("lblFlds(%1)").arg(i));
        lblFlds[i]->setEnabled(i == 0);
        grid->addWidget(cboFlds[i], 0, 0);
        grid->addWidget(Sort1Opt[i], 0, 1);
        grid->addWidget(lblFlds[i], 1, 0);
        grid->addWidget(Sort2Opt[i], 1, 1);
        layout->addWidget(frame);
        // The lower levels' help keys end in their level: Then_By_1, Then_By_Ascending_2.
        if (i > 0)
            for (QWidget* control : std::initializer_list<QWidget*>{frame, cboFlds[i], Sort1Opt[i], Sort2Opt[i]})
                setHelpTag(control, QString::number(i));
        // Every list change and every click on either direction button re-derives that one level.
        // Each lambda holds its own copy of i.
        connect(cboFlds[i], &QComboBox::currentIndexChanged, this, [this, i] { levelChanged(i); });
        connect(Sort1Opt[i], &QRadioButton::clicked, this, [this, i] { levelChanged(i); });
        connect(Sort2Opt[i], &QRadioButton::clicked, this, [this, i] { levelChanged(i); });
    }
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOriginal = new QPushButton(QStringLiteral("Original Sort"), this);
    btnOriginal->setObjectName(QStringLiteral("btnOriginal"));
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOriginal);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { finish(false); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { finish(true); });
    // SortKey takes the saved key before finish runs, and finish leaves SortKey alone, so the
    // caller reads the original key with Cancelled false.
    connect(btnOriginal, &QPushButton::clicked, this, [this] {
        frmSortState.SortKey = frmSortState.OrgSortKey;
        finish(false);
    });
    load();
}

void frmSort::load()
{
    SortState& s = frmSortState;
    setHelpIds(QStringLiteral("SORT"));
    // If the recordset raises a VbError, the error is shown and the dialog still opens with
    // whatever lists were filled by then.
    try {
        if (!s.rsGrid)
            s.rsGrid = jet::Recordset::create();
        s.rsGrid->MoveFirst();
        QStringList entries;
        for (int i = 0; i < s.rsGrid->fieldCount(); ++i) {
            const QString entry = SortEntryOf(s.rsGrid->field(i).Name());
            if (!entry.isEmpty())
                entries << entry;
        }
        // (None) is added once and then sorted with the rest. '(' sorts ahead of letters and
        // digits, so it lands first unless a heading begins with a lower character such as a
        // blank.
        entries << None;
        // The lists keep their entries in alphabetical order.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        for (QComboBox* list : cboFlds) {
            // The blocker keeps addItems, which moves an empty list's index from -1 to 0, from
            // firing levelChanged while the list is being filled.
            const QSignalBlocker quiet(list);
            list->addItems(entries);
        }
        for (int i = 0; i < 3; ++i) {
            // The index is already 0 after addItems, so setCurrentIndex sends no signal and
            // levelChanged is called directly. This overwrites any term that an earlier dialog
            // left in the shared levelTerms.
            cboFlds[i]->setCurrentIndex(0);
            levelChanged(i);
        }
        // The initial levels may have produced a key. It is dropped so that closing the dialog
        // without a button returns nothing chosen.
        s.SortKey.clear();
        s.Cancelled = true;
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void frmSort::levelChanged(int level)
{
    SortState& s = frmSortState;
    const QString entry = cboFlds[level]->currentText();
    if (entry.isEmpty() || entry == None) {
        s.levelTerms[level].clear();
        lblFlds[level]->clear();
    } else {
        lblFlds[level]->setText(entry.trimmed());
        const QString direction = Sort1Opt[level]->isChecked() ? QStringLiteral("ASC") : QStringLiteral("DESC");
        const QString term = GetDBFld(SortFieldOf(entry), direction);
        if (!term.isEmpty())
            s.levelTerms[level] = term + QLatin1Char(',');
    }
    const QString joined = s.levelTerms[0] + s.levelTerms[1] + s.levelTerms[2];
    s.SortKey = joined.isEmpty() ? QString() : joined.chopped(1);
}

void frmSort::finish(bool cancelled)
{
    // Cancelled is written before the dialog ends, so it is already set when the modal run
    // returns.
    frmSortState.Cancelled = cancelled;
    if (cancelled)
        reject();
    else
        accept();
}

void ShowSortDialog()
{
    frmSort dialog(QApplication::activeWindow());
    // Esc and the close button leave Cancelled as loading left it: true.
    showModal(dialog);
}

} // namespace nelbo
