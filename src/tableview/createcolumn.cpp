/*
 * Implements the Create Column dialog, which adds a computed unbound column to a grid from two
 * numeric fields, an operator, a multiplier and a decimals choice. The dialog and its caller share
 * frmCColState. The caller sets rsGrid and grid, each control change writes its part into the
 * state, and ok reads the state to build the column and clear Cancelled. The column's tag keeps
 * the operands as four comma-separated parts, which the unbound column rules split to work out
 * each cell.
 */
#include "tableview/createcolumn.h"

#include "platform/grid/tdbgrid.h"
#include "platform/win/dialogs.h"
#include "platform/win/mousepointer.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "shell/helpservices.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nelbo {

bool IsCreateColumnType(int adoType)
{
    // Only fields with one of these ADO type codes are offered as operands.
    switch (adoType) {
    case 2: case 3: case 4: case 5: case 14: case 16: case 17: case 18: case 19: case 128: case 131: case 205:
        return true;
    default:
        return false;
    }
}

QString OperatorCharOf(const QString& entry)
{
    // Takes the character after the first '(': "Divide(/)" gives "/", and an entry without '('
    // gives an empty operator.
    const int open = entry.indexOf(QLatin1Char('('));
    return open < 0 ? QString() : entry.mid(open + 1, 1);
}

QString DecimalPartOf(const QString& entry)
{
    // "None" or an empty entry adds no decimals; otherwise one zero is added per character after
    // the first, e.g. ".01" gives ".00" and the format "#,##0.00".
    if (entry.isEmpty() || entry.toUpper() == QLatin1String("NONE"))
        return {};
    return QLatin1Char('.') + QString(entry.size() - 1, QLatin1Char('0'));
}

QString CreatedColumnCaption(const QString& descriptiveName, int columnCount)
{
    // Examples with 7 columns: an empty name gives "FIELD7", "Ratio" gives "Ratio Field", and a
    // name already containing "field" in any case stays as it is. Every created caption thus
    // contains FIELD, which IsCreatedColumn looks for.
    if (descriptiveName.isEmpty())
        return QStringLiteral("FIELD") + QString::number(columnCount);
    if (descriptiveName.toUpper().contains(QLatin1String("FIELD")))
        return descriptiveName;
    return descriptiveName + QStringLiteral(" Field");
}

frmCCol::frmCCol(QWidget* parent) : TableDialog(parent)
{
    setObjectName(QStringLiteral("frmCCol"));
    setWindowTitle(QStringLiteral("Create Column"));
    auto named = [this](auto* control, const char* name) {
        control->setObjectName(QLatin1String(name));
        return control;
    };
    auto* layout = new QVBoxLayout(this);
    auto* upper = new QFrame(this);
    upper->setFrameShape(QFrame::StyledPanel);
    auto* top = new QGridLayout(upper);
    cboColName1 = named(new QComboBox(upper), "cboColName1");
    txtColDesc1 = named(new QLineEdit(upper), "txtColDesc1");
    cboOperator = named(new QComboBox(upper), "cboOperator");
    cboColName2 = named(new QComboBox(upper), "cboColName2");
    txtColDesc2 = named(new QLineEdit(upper), "txtColDesc2");
    cboMultiplier = named(new QComboBox(upper), "cboMultiplier");
    txtColDesc1->setReadOnly(true);
    txtColDesc2->setReadOnly(true);
    DiscardKeys(cboColName1);
    top->addWidget(new QLabel(QStringLiteral("Column Name"), upper), 0, 0);
    top->addWidget(cboColName1, 1, 0);
    top->addWidget(txtColDesc1, 2, 0);
    top->addWidget(new QLabel(QStringLiteral("Operator"), upper), 0, 1);
    top->addWidget(cboOperator, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Column Name"), upper), 0, 2);
    top->addWidget(cboColName2, 1, 2);
    top->addWidget(txtColDesc2, 2, 2);
    top->addWidget(new QLabel(QStringLiteral("Multiplier"), upper), 0, 3);
    top->addWidget(cboMultiplier, 1, 3);
    layout->addWidget(upper);

    auto* lower = new QFrame(this);
    lower->setFrameShape(QFrame::StyledPanel);
    auto* bottom = new QGridLayout(lower);
    txtColName = named(new QLineEdit(lower), "txtColName");
    txtColDesc = named(new QLineEdit(lower), "txtColDesc");
    cboDecimal = named(new QComboBox(lower), "cboDecimal");
    bottom->addWidget(new QLabel(QStringLiteral("New Column Name"), lower), 0, 0);
    bottom->addWidget(txtColName, 1, 0);
    bottom->addWidget(new QLabel(QStringLiteral("Descriptive Name"), lower), 0, 1);
    bottom->addWidget(txtColDesc, 1, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Decimals"), lower), 0, 2);
    bottom->addWidget(cboDecimal, 1, 2);
    layout->addWidget(lower);

    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    cmdHelp = named(new QPushButton(QStringLiteral("&Help"), this), "cmdHelp");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    layout->addLayout(buttons);

    CColState& s = frmCColState;
    // The handlers are connected before load fills the combo boxes, so the first item added to
    // each already writes its value into frmCColState.
    connect(cboColName1, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        showHeading(txtColDesc1, name);
        frmCColState.FldName1 = name;
    });
    connect(cboColName2, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        showHeading(txtColDesc2, name);
        frmCColState.FldName2 = name;
    });
    connect(cboOperator, &QComboBox::currentTextChanged, this,
            [](const QString& entry) { frmCColState.FldOp = OperatorCharOf(entry); });
    connect(cboMultiplier, &QComboBox::currentTextChanged, this,
            [](const QString& entry) { frmCColState.ColMultiplier = static_cast<short>(entry.toInt()); });
    connect(cboDecimal, &QComboBox::currentTextChanged, this,
            [](const QString& entry) { frmCColState.ColDecimal = DecimalPartOf(entry); });
    connect(txtColName, &QLineEdit::textChanged, this, [](const QString& text) { frmCColState.ColName = text.trimmed(); });
    connect(txtColDesc, &QLineEdit::textChanged, this, [](const QString& text) { frmCColState.ColHeadName = text; });
    connect(cmdOK, &QPushButton::clicked, this, &frmCCol::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCCol::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [] {
        const MousePointerGuard hourglass;
        ShowContextHelp(GetHelpMapID(QStringLiteral("Create_Column_Dialog_box")));
    });
    // The operand names are cleared before load, whose first added field sets them again.
    s.FldName1.clear();
    s.FldName2.clear();
    s.ColName.clear();
    s.ColHeadName.clear();
    load();
}

// A heading longer than its field reads from its start, as headings do.
void frmCCol::showHeading(QLineEdit* field, const QString& name)
{
    field->setText(FieldHeadHash.Contains(name) ? FieldHeadHash.Item(name) : QString());
    field->setCursorPosition(0);
}

void frmCCol::load()
{
    CColState& s = frmCColState;
    setHelpIds(QStringLiteral("CREATE_COLUMN"));
    m_noNumeric = true;
    // Cancelled stays set unless ok succeeds, so closing the dialog any other way counts as a
    // cancel.
    s.Cancelled = true;
    cboOperator->addItems({QStringLiteral("Divide(/)"), QStringLiteral("Multiply(*)"), QStringLiteral("Addition(+)"),
                           QStringLiteral("Subtraction(-)")});
    cboMultiplier->addItems({QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("1000")});
    cboDecimal->addItems({QStringLiteral("None"), QStringLiteral(".1"), QStringLiteral(".01"), QStringLiteral(".001"),
                          QStringLiteral(".0001")});
    try {
        if (s.rsGrid) {
            for (int i = 0; i < s.rsGrid->fieldCount(); ++i) {
                const jet::Field field = s.rsGrid->field(i);
                // A field is offered only when its type can be computed with and NonFlagFieldHash
                // holds it; the combo box shows the hash's entry, not the raw name.
                if (!IsCreateColumnType(field.Type()) || !NonFlagFieldHash.Contains(field.Name()))
                    continue;
                const QString name = NonFlagFieldHash.Item(field.Name());
                cboColName1->addItem(name);
                cboColName2->addItem(name);
            }
        }
    } catch (const VbError& error) {
        // A read failure is shown, and the fields found up to then stay listed.
        ShowError(error);
    }
    // Numeric fields that the dictionary does not offer (flag fields) leave nothing to choose
    // from, as a table without numeric fields does.
    m_noNumeric = cboColName1->count() == 0;
    if (m_noNumeric) {
        MsgBox(QStringLiteral("This database doesn't contain any numeric fields.\r\nYou cannot create any new fields."),
               vbOKOnly);
        return;
    }
    cboColName1->setCurrentIndex(0);
    // A single field is both operands; otherwise the second starts at the next field.
    cboColName2->setCurrentIndex(cboColName2->count() >= 2 ? 1 : 0);
}

void frmCCol::ok()
{
    CColState& s = frmCColState;
    try {
        // Without a grid, error 91 is raised and handled like any other failure: it is shown and
        // the dialog is rejected.
        if (!s.grid)
            throw VbError(91, QStringLiteral("Object variable or With block variable not set"));
        TDBGrid& grid = *s.grid;
        const int n = grid.Columns().Count();
        // n is the column count before the add. With 7 columns, an empty name becomes "FIELD7" and
        // the new column goes at index 7.
        if (txtColName->text().trimmed().isEmpty())
            txtColName->setText(QStringLiteral("FIELD") + QString::number(n));
        s.ColName = txtColName->text().trimmed().toUpper();
        const QString caption = CreatedColumnCaption(txtColDesc->text(), n);
        txtColDesc->setText(caption);

        Column& column = grid.Columns().Add(n);
        column.setCaption(caption);
        column.setAlignment(CellAlignment::Right);
        column.setVerticalAlignment(CellVerticalAlignment::Center);
        column.setNumberFormat(QStringLiteral("#,##0") + s.ColDecimal);
        column.setWidth(1250);
        // No data field plus the computed mark make the column unbound and let IsCreatedColumn
        // recognise it.
        column.setDataField(QString());
        column.setVisible(true);
        column.setComputed(true);
        // The operands are stored as the combo boxes' shown texts plus the operator character,
        // joined into the four parts that the column rules split.
        column.setTag(cboColName1->currentText() + QLatin1Char(',') + s.FldOp + QLatin1Char(',') +
                      cboColName2->currentText() + QLatin1Char(',') + cboMultiplier->currentText());
        grid.setHoldFields(true);
        grid.ReBind();
        s.Cancelled = false;
        done(QDialog::Accepted);
    } catch (const VbError& error) {
        ShowError(error);
        s.Cancelled = true;
        done(QDialog::Rejected);
    }
}

void frmCCol::reject()
{
    // Sets Cancelled before closing, as every rejection path does.
    frmCColState.Cancelled = true;
    done(QDialog::Rejected);
}

void ShowCreateColumn()
{
    frmCCol dialog(QApplication::activeWindow());
    // load has already told the user there is nothing to choose from, so the dialog is not shown.
    if (dialog.noNumericField())
        return;
    showModal(dialog);
}

} // namespace nelbo
