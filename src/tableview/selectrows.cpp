/*
 * Runs the select-rows dialog, which collects an operator and a number into frmSelRowState for the
 * caller. The combo box writes FldOp whenever its text changes; keys typed into the value field
 * are judged one by one, and Enter there runs ok(). ok() checks the whole value again, since
 * pasted text passes no key filter, and only then stores FldVal and clears Cancelled; every other
 * way out leaves Cancelled true. The free helpers read an operator entry, classify a typed key and
 * count a value's digits.
 */
#include "tableview/selectrows.h"

#include "platform/win/dialogs.h"
#include "platform/win/runtime.h"
#include "refdata/shellhooks.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nelbo {

namespace {

const QString NumericOnly = QStringLiteral("Please enter only numeric characters and decimals");
const QString TooManyDigits = QStringLiteral("The value has more digits than the table's figures can be compared to. "
                                             "Please enter a number of at most %1 digits, leading zeros and zeros at "
                                             "the end of the decimals not counted.")
                                  .arg(MostValueDigits);

} // namespace

// The operator starts two characters after the parenthesis and is taken two long: "Less than ( <
// )" gives "< ", trimmed to "<", while "( >= )" gives ">=". An entry without a parenthesis gives
// an empty operator.
QString OperatorOf(const QString& entry)
{
    const int open = entry.indexOf(QLatin1Char('('));
    return open < 0 ? QString() : entry.mid(open + 2, 2).trimmed();
}

// Digits and the point pass; "$", "%" and the comma draw the numeric-only warning; every other
// printable character is dropped silently.
TypedKey TypedKeyOf(QChar c)
{
    if (c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
        return TypedKey::Accept;
    if (c == QLatin1Char('$') || c == QLatin1Char('%') || c == QLatin1Char(','))
        return TypedKey::Warn;
    return TypedKey::Drop;
}

// An empty value fails for want of a digit, as does ".", and "1.2.3" fails for its second point;
// "5." and ".5" pass.
bool IsAcceptedValue(const QString& value)
{
    bool digit = false;
    int points = 0;
    for (QChar c : value) {
        if (c == QLatin1Char('.'))
            ++points;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else
            return false;
    }
    return digit && points <= 1;
}

// Counts the whole part after its leading zeros plus the decimals before their trailing zeros:
// "007.2500" gives 1 + 2 = 3, "0.05" gives 0 + 2 = 2, and "100" gives 3, since zeros that end the
// whole part count.
int ValueDigits(const QString& value)
{
    const qsizetype point = value.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? value : value.left(point);
    const QString decimals = point < 0 ? QString() : value.mid(point + 1);
    qsizetype first = 0;
    while (first < whole.size() && whole.at(first) == QLatin1Char('0'))
        ++first;
    qsizetype end = decimals.size();
    while (end > 0 && decimals.at(end - 1) == QLatin1Char('0'))
        --end;
    return int(whole.size() - first + end);
}

frmSelRow::frmSelRow(QWidget* parent) : TableDialog(parent)
{
    setObjectName(QStringLiteral("frmSelRow"));
    setWindowTitle(QStringLiteral("Select Rows"));
    auto* layout = new QGridLayout(this);
    lblHeading = new QLabel(this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    // The caption is read once, here, so the caller sets DataItemsCaption before building the
    // dialog; the tag is read later, when it shows.
    lblDataItems = new QLabel(frmSelRowState.DataItemsCaption, this);
    lblDataItems->setObjectName(QStringLiteral("lblDataItems"));
    cboOp = new QComboBox(this);
    cboOp->setObjectName(QStringLiteral("cboOp"));
    txtDataItems = new QLineEdit(this);
    txtDataItems->setObjectName(QStringLiteral("txtDataItems"));
    txtDataItems->installEventFilter(this);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // No button takes Enter by default; the value field's filter turns Enter into ok().
    cmdOk->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdReset = new QPushButton(QStringLiteral("&Reset"), this);
    cmdReset->setObjectName(QStringLiteral("cmdReset"));
    cmdReset->setAutoDefault(false);
    layout->addWidget(lblHeading, 0, 0, 1, 3);
    layout->addWidget(lblDataItems, 1, 0);
    layout->addWidget(cboOp, 1, 1);
    layout->addWidget(txtDataItems, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdReset);
    layout->addLayout(buttons, 2, 0, 1, 3);

    connect(cboOp, &QComboBox::currentTextChanged, this,
            [](const QString& entry) { frmSelRowState.FldOp = OperatorOf(entry); });
    connect(cmdOk, &QPushButton::clicked, this, &frmSelRow::ok);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        frmSelRowState.Cancelled = true;
        done(QDialog::Rejected);
    });
    // Index 0 is "Equal to"; when the index changes, the text-change handler sets FldOp back to
    // "=".
    connect(cmdReset, &QPushButton::clicked, this, [this] {
        cboOp->setCurrentIndex(0);
        txtDataItems->clear();
    });

    setHelpIds(QStringLiteral("SELECT_ROWS"));
    // Every close but a successful ok() leaves Cancelled true.
    frmSelRowState.Cancelled = true;
    cboOp->addItems({QStringLiteral("Equal to ( = )"), QStringLiteral("Greater than ( > )"),
                     QStringLiteral("Less than ( < )"), QStringLiteral("Greater than or equal to ( >= )"),
                     QStringLiteral("Less than or equal to ( <= )")});
    cboOp->setCurrentIndex(0);
    // FldOp is set here from the first entry rather than left to the change signal.
    frmSelRowState.FldOp = OperatorOf(cboOp->currentText());
    DoEvents();
}

void frmSelRow::showEvent(QShowEvent* event)
{
    TableDialog::showEvent(event);
    lblHeading->setText(QStringLiteral("Restrict the data values of ") + frmSelRowState.DataItemsTag + QLatin1Char('.'));
    lblDataItems->setToolTip(lblDataItems->text());
    ShowStatus(QStringLiteral("Ready"));
}

bool frmSelRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtDataItems && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ok();
            return true;
        }
        const QString text = key->text();
        // Only the first character of the key's text is judged; keys with no printable text go on
        // to the field.
        if (text.isEmpty() || !text.at(0).isPrint())
            return false; // backspace, arrows and the like
        switch (TypedKeyOf(text.at(0))) {
        case TypedKey::Accept:
            return false;
        // The warning also swallows the key, so the character never reaches the field.
        case TypedKey::Warn:
            MsgBox(NumericOnly, vbOKOnly);
            return true;
        case TypedKey::Drop:
            return true;
        }
    }
    return TableDialog::eventFilter(watched, event);
}

void frmSelRow::ok()
{
    const QString value = txtDataItems->text();
    if (value.isEmpty()) {
        MsgBox(QStringLiteral("You must fill in a value, or cancel to quit."), vbOKOnly | vbInformation);
        txtDataItems->setFocus();
        return;
    }
    // The value goes into a query as a number: pasted text, a lone point or two points are
    // refused here rather than failing the query.
    if (!IsAcceptedValue(value)) {
        MsgBox(NumericOnly, vbOKOnly);
        txtDataItems->setFocus();
        return;
    }
    // A longer number would be rounded in the query, and a far longer one lost from it.
    if (ValueDigits(value) > MostValueDigits) {
        MsgBox(TooManyDigits, vbOKOnly | vbInformation);
        txtDataItems->setFocus();
        return;
    }
    // FldVal is written only once all three checks pass, so a refused value leaves the previous
    // FldVal in the state.
    frmSelRowState.FldVal = value;
    frmSelRowState.Cancelled = false;
    done(QDialog::Accepted);
}

// Esc and the close button end the same way as Cancel.
void frmSelRow::reject()
{
    frmSelRowState.Cancelled = true;
    done(QDialog::Rejected);
}

void ShowSelectRows()
{
    frmSelRow dialog(QApplication::activeWindow());
    showModal(dialog);
}

} // namespace nelbo
