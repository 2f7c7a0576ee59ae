// The table view's dialogs through the dialog responder: sort, column chooser, create
// column, select rows and preferences, and the print settings kept in "PrtInfo".

#include "keyaudit.h"
#include "tablefixture.h"

#include "platform/grid/tdbgrid.h"
#include "platform/win/settings.h"
#include "shell/helpservices.h"
#include "shell/mainform.h"
#include "shell/mainsettings.h"
#include "tableview/columnchooser.h"
#include "tableview/createcolumn.h"
#include "tableview/filterconditions.h"
#include "tableview/gridcolumns.h"
#include "tableview/preferencesdialog.h"
#include "tableview/printsettings.h"
#include "tableview/selectrows.h"
#include "tableview/sortdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// Answers the next modal dialog of type D with the script.
template <typename D>
void onDialog(const std::function<void(D&)>& script)
{
    // The script acts on the live dialog cast to D; the handler then hands back a reply marked not
    // accepted.
    DialogResponder::instance().answer(DialogKind::Modal, [script](const DialogRequest& r) {
        script(*qobject_cast<D*>(r.dialog));
        DialogReply reply;
        reply.accepted = false;
        return reply;
    });
}

QStringList entriesOf(const QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

// Each item becomes "[x] " or "[ ] " plus its text, so one list shows both order and ticks.
QStringList listOf(const QListWidget* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << (list->item(i)->checkState() == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                       list->item(i)->text();
    return entries;
}

} // namespace

// Drives the table view's dialogs through their Show functions and shared state structs, with the
// dialog responder standing in for the user.
class TestTableDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void sortOffersTheDictionarysFields();
    void sortKeys_data();
    void sortKeys();
    void sortOfFlagFieldsOnly();
    void originalSortHandsBackNoSort();
    void sortControlsHaveTheirOwnHelp();

    void chooserMarksAndMovesLockedColumns();
    void chooserMoves();
    void chooserSelectAllUnticksFirst();
    void chooserLockTellsTheSuffixFromACaption();
    void chooserMoveButtonsShowTheFocus();
    void moveZones_data();
    void moveZones();

    void createColumnWithoutNumericFields();
    void createColumnWithOneNumericField();
    void createdColumnCaptions_data();
    void createdColumnCaptions();

    void selectRowsTypedKeys();
    void selectRowsRefusesAnEmptyOrMalformedValue();
    void selectRowsHandsBackOperatorAndValue();
    void selectRowsTakesOnlyValuesItComparesExactly_data();
    void selectRowsTakesOnlyValuesItComparesExactly();

    void preferencesDefaultsAndMerge();
    void preferencesCancelAndCloseDropChanges();
    void preferencesFontSize();
    void preferencesTabFollowsTheButtons();
    void preferencesEnterPressesTheDefault_data();
    void preferencesEnterPressesTheDefault();
    void printSettingsRoundTrip();

    void dialogsAnswerTheKeyboard_data();
    void dialogsAnswerTheKeyboard();

private:
    // Opens a static, read-only recordset on the sample connection; the dialogs read their field
    // lists from it.
    jet::RecordsetPtr query(const QString& sql);
    SampleReference m_reference;
    jet::ConnectionPtr m_data;
};

void TestTableDialogs::initTestCase()
{
    if (!m_reference.load(Edition::First))
        QSKIP("the sample disc has not been built");
    TableWindow window;
    // The window only serves the opening; the connection is what the slots keep.
    m_data = openSampleTable(QStringLiteral("TL0200A1"), QStringLiteral("TL0200A1"), window);
    QVERIFY(m_data);
}

void TestTableDialogs::init()
{
    // Each slot starts with no queued answers and the opening state reset, so nothing carries over
    // from the previous slot.
    DialogResponder::instance().clear();
    resetOpeningState();
    shellHooks().showStatus = [](const QString&, bool) {}; // the dialogs clear the status line
}

void TestTableDialogs::cleanup()
{
    // Every queued answer must have been used, and no failure may have been recorded.
    QCOMPARE(DialogResponder::instance().pending(), 0);
    QCOMPARE(DialogResponder::instance().failures(), QStringList());
}

void TestTableDialogs::cleanupTestCase()
{
    // The connection is dropped before the reference data it came from is closed.
    m_data.reset();
    m_reference.close();
}

jet::RecordsetPtr TestTableDialogs::query(const QString& sql)
{
    auto rs = jet::Recordset::create();
    rs->Open(sql, m_data, jet::adOpenStatic, jet::adLockReadOnly);
    return rs;
}

void TestTableDialogs::sortOffersTheDictionarysFields()
{
    frmSortState.rsGrid = query(QStringLiteral("select GEO_ID, NAICS2002, EMP, EMP_F from TL0200A1"));
    QStringList entries;
    onDialog<frmSort>([&entries](frmSort& d) {
        entries = entriesOf(d.cboFlds[2]);
        d.btnCancel->click();
    });
    ShowSortDialog();
    // Each list starts with (None), followed by dictionary captions with the field name in
    // parentheses. The flag field EMP_F is not offered.
    QCOMPARE(entries, (QStringList{"(None)", "Employees - (EMP)", "Geographic area - (GEO_ID)", "NAICS code - (NAICS2002)"}));
    QVERIFY(frmSortState.Cancelled);
}

void TestTableDialogs::sortKeys_data()
{
    QTest::addColumn<QStringList>("levels"); // entry and direction per level, "" for (None)
    QTest::addColumn<QString>("key");
    // The middle level is (None) and is skipped. Descending EMP brings EMP_F in the same direction
    // because of the heading registered in the slot, giving "NAICS2002 ASC,EMP DESC, EMP_F DESC".
    QTest::newRow("three levels") << QStringList{"NAICS code - (NAICS2002)", "", "Employees - (EMP) D"}
                                  << "NAICS2002 ASC,EMP DESC, EMP_F DESC";
    QTest::newRow("the last level only") << QStringList{"", "", "Geographic area - (GEO_ID) D"} << "GEO_ID DESC";
    // The same field on two levels is kept twice, once per direction.
    QTest::newRow("one field twice") << QStringList{"Geographic area - (GEO_ID)", "Geographic area - (GEO_ID) D", ""}
                                     << "GEO_ID ASC,GEO_ID DESC";
    // A direction chosen on a (None) level adds nothing, so the key stays empty.
    QTest::newRow("direction of (None) changes nothing") << QStringList{"", " D", ""} << "";
}

void TestTableDialogs::sortKeys()
{
    QFETCH(QStringList, levels);
    QString field = QStringLiteral("EMP");
    // Registers EMP's heading with EMP_F beside it, which is what pulls EMP_F into a sort on EMP.
    AddHeadCol(field, {}, QStringLiteral("D"), QStringLiteral("EMP_F"), QStringLiteral("Employees"), {}, 500, 0);
    frmSortState.rsGrid = query(QStringLiteral("select GEO_ID, NAICS2002, EMP, EMP_F from TL0200A1"));
    onDialog<frmSort>([levels](frmSort& d) {
        for (int i = 0; i < 3; ++i) {
            // An entry ending in " D" means descending. The suffix is cut off, a non-empty rest is
            // chosen in the level's list and the level's second option is clicked; an empty entry
            // leaves (None).
            QString entry = levels.at(i);
            const bool descending = entry.endsWith(QLatin1String(" D"));
            if (descending)
                entry.chop(2);
            if (!entry.isEmpty())
                d.cboFlds[i]->setCurrentText(entry);
            if (descending)
                d.Sort2Opt[i]->click();
        }
        d.btnOK->click();
    });
    ShowSortDialog();
    QVERIFY(!frmSortState.Cancelled);
    QTEST(frmSortState.SortKey, "key");
}

void TestTableDialogs::sortOfFlagFieldsOnly()
{
    // With flag fields alone there is nothing to sort by, yet OK is still accepted with an empty
    // key.
    frmSortState.rsGrid = query(QStringLiteral("select ESTAB_F, EMP_F from TL0200A1"));
    QStringList entries;
    onDialog<frmSort>([&entries](frmSort& d) {
        entries = entriesOf(d.cboFlds[0]);
        d.btnOK->click();
    });
    ShowSortDialog();
    QCOMPARE(entries, QStringList{"(None)"});
    QVERIFY(!frmSortState.Cancelled);
    QVERIFY(frmSortState.SortKey.isEmpty());
    // Without an employment descriptor EMP sorts alone.
    QCOMPARE(GetDBFld(QStringLiteral("EMP"), QStringLiteral("ASC")), QStringLiteral("EMP ASC"));
}

void TestTableDialogs::originalSortHandsBackNoSort()
{
    frmSortState.rsGrid = query(QStringLiteral("select GEO_ID from TL0200A1"));
    // Original clears the sort even after a field was chosen, and it counts as accepted, not
    // cancelled.
    onDialog<frmSort>([](frmSort& d) {
        d.cboFlds[0]->setCurrentText(QStringLiteral("Geographic area - (GEO_ID)"));
        d.btnOriginal->click();
    });
    ShowSortDialog();
    QVERIFY(!frmSortState.Cancelled);
    QVERIFY(frmSortState.SortKey.isEmpty());
}

// F1 in the sort dialog finds the topic of each level's list and option buttons.
void TestTableDialogs::sortControlsHaveTheirOwnHelp()
{
    frmSortState.rsGrid = query(QStringLiteral("select GEO_ID, EMP from TL0200A1"));
    QList<long> ids;
    onDialog<frmSort>([&ids](frmSort& d) {
        for (int i = 0; i < 3; ++i)
            ids << WhatsThisHelpID(d.cboFlds[i]) << WhatsThisHelpID(d.Sort1Opt[i]) << WhatsThisHelpID(d.Sort2Opt[i]);
    });
    ShowSortDialog();
    // Three levels times three controls give nine help IDs. None may be zero, and the set check
    // shows that no two controls share one.
    QCOMPARE(ids.size(), 9);
    QVERIFY2(!ids.contains(0), "a control without help");
    QCOMPARE(QSet<long>(ids.begin(), ids.end()).size(), 9);
}

void TestTableDialogs::chooserMarksAndMovesLockedColumns()
{
    SelColState& s = frmSelColState;
    // A fresh SelColState keeps earlier slots' lists out of the chooser.
    s = SelColState();
    s.lstColList = {{"Geographic area", true}, {"State", true}, {"NAICS code", true}, {"Employees", false}};
    s.lstLocked = {"State", "NAICS code"};
    QStringList shown;
    onDialog<frmSelCol>([&shown](frmSelCol& d) {
        shown = listOf(d.lstColList);
        d.lstColList->setCurrentRow(0); // unlock the first, which stays ticked where it is
        d.cmdLockCol->click();
        d.cmdOK->click();
    });
    ShowColumnChooser();
    // Locked columns move to the top with the suffix " (Locked)", here NAICS code before State,
    // followed by the unlocked ones in their given order.
    QCOMPARE(shown, (QStringList{"[x] NAICS code (Locked)", "[x] State (Locked)", "[x] Geographic area", "[ ] Employees"}));
    QVERIFY(!s.Cancelled && ColSelFlag);
    // lsttmp holds the ticked captions in list order. NAICS code lost its suffix when unlocked,
    // State kept it, and the unticked Employees is left out.
    QCOMPARE(s.lsttmp, (QStringList{"NAICS code", "State (Locked)", "Geographic area"}));
    // The locked list keeps its earlier names and gains the suffixed caption of the column still
    // locked at OK.
    QCOMPARE(s.lstLocked, (QStringList{"State", "NAICS code", "State (Locked)"}));
}

void TestTableDialogs::chooserMoves()
{
    SelColState& s = frmSelColState;
    s = SelColState();
    s.lstColList = {{"A", true}, {"B", true}, {"C", false}};
    QStringList after;
    onDialog<frmSelCol>([&after](frmSelCol& d) {
        // Trace: A,B,C is unchanged by UP. With C current, DOWN does nothing and FIRST gives
        // C,A,B. With A current, a press low on the button sends it last, giving C,B,A.
        d.MoveCol(QStringLiteral("UP")); // the first: nothing
        d.lstColList->setCurrentRow(2);
        d.MoveCol(QStringLiteral("DOWN")); // the last: nothing
        d.MoveCol(QStringLiteral("FIRST"));
        d.lstColList->setCurrentRow(1);
        d.cmdMove_MouseDown(1000); // the lowest zone: last
        after = listOf(d.lstColList);
        // The move button shows something in each of its four zones, clear of the button's edges.
        const QImage picture = d.cmdMove->pixmap().toImage();
        QVERIFY(!picture.isNull());
        const auto inkedIn = [&picture](int top, int bottom) {
            int inked = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < picture.width(); ++x)
                    inked += qAlpha(picture.pixel(x, y)) > 0;
            return inked;
        };
        for (int zone = 0; zone < 4; ++zone)
            QVERIFY2(inkedIn(zone * picture.height() / 4, (zone + 1) * picture.height() / 4) > 20,
                     qPrintable(QString::number(zone)));
        QCOMPARE(inkedIn(0, 3), 0);
        QCOMPARE(inkedIn(picture.height() - 3, picture.height()), 0);
        d.cmdCancel->click();
    });
    ShowColumnChooser();
    QCOMPARE(after, (QStringList{"[ ] C", "[x] B", "[x] A"}));
    QVERIFY(s.Cancelled && !ColSelFlag);
}

void TestTableDialogs::chooserSelectAllUnticksFirst()
{
    SelColState& s = frmSelColState;
    s = SelColState();
    s.lstColList = {{"A", true}, {"B", false}};
    QStringList first, second;
    onDialog<frmSelCol>([&](frmSelCol& d) {
        // With the ticks mixed, the first Select unticks everything and the second ticks
        // everything.
        d.cmdSelect->click();
        first = listOf(d.lstColList);
        d.cmdSelect->click();
        second = listOf(d.lstColList);
        d.close(); // the close button: the lists are gone
    });
    ShowColumnChooser();
    QCOMPARE(first, (QStringList{"[ ] A", "[ ] B"}));
    QCOMPARE(second, (QStringList{"[x] A", "[x] B"}));
    QVERIFY(s.Cancelled);
    // Closing by the window's close button counts as a cancel and empties both lists.
    QVERIFY(s.lstColList.isEmpty() && s.lsttmp.isEmpty());
}

void TestTableDialogs::chooserLockTellsTheSuffixFromACaption()
{
    SelColState& s = frmSelColState;
    s = SelColState();
    // A caption that happens to begin with "Locked" is still an unlocked column: one Lock click
    // appends the suffix and removes nothing.
    s.lstColList = {{"Locked-in capital", false}};
    onDialog<frmSelCol>([](frmSelCol& d) {
        d.cmdLockCol->click();
        d.cmdOK->click();
    });
    ShowColumnChooser();
    QCOMPARE(s.lsttmp, QStringList{"Locked-in capital (Locked)"});
    QCOMPARE(s.lstLocked, QStringList{"Locked-in capital (Locked)"});
}

// Tab onto each of First, Up, Down and Last marks it.
void TestTableDialogs::chooserMoveButtonsShowTheFocus()
{
    frmSelColState = SelColState();
    frmSelColState.lstColList = {{"A", true}, {"B", true}};
    QStringList unmarked;
    onDialog<frmSelCol>([&unmarked](frmSelCol& d) {
        // The dialog must be the active window for the Tab presses and focus changes to take
        // effect.
        QApplication::setActiveWindow(&d);
        for (QPushButton* zone : d.cmdZones) {
            // Each zone button is grabbed before it has focus, then reached by up to 20 Tab
            // presses from the list. It counts as unmarked if it never gains focus or looks the
            // same when focused.
            const QImage plain = zone->grab().toImage();
            d.lstColList->setFocus(Qt::OtherFocusReason);
            for (int presses = 0; presses < 20 && !zone->hasFocus(); ++presses)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (!zone->hasFocus() || zone->grab().toImage() == plain)
                unmarked << zone->objectName();
        }
        d.cmdCancel->click();
    });
    ShowColumnChooser();
    QCOMPARE(unmarked, QStringList());
}

void TestTableDialogs::moveZones_data()
{
    // Each row gives a press height on a button 1275 high and the zone MoveZone must name. The
    // rows sit on both sides of each boundary, and an empty zone marks the thin strips that belong
    // to no zone.
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("zone");
    QTest::newRow("top") << 0.0 << "FIRST";
    QTest::newRow("just above q") << 318.0 << "FIRST";
    QTest::newRow("strip at q") << 319.5 << "";
    QTest::newRow("up") << 320.0 << "UP";
    QTest::newRow("m") << 638.0 << "UP";
    QTest::newRow("down") << 639.0 << "DOWN";
    QTest::newRow("3q") << 957.0 << "DOWN";
    QTest::newRow("strip past 3q") << 958.0 << "";
    QTest::newRow("last") << 958.5 << "LAST";
}

void TestTableDialogs::moveZones()
{
    QFETCH(double, y);
    QTEST(MoveZone(1275, y), "zone");
}

void TestTableDialogs::createColumnWithoutNumericFields()
{
    frmCColState.rsGrid = query(QStringLiteral("select GEO_ID, ESTAB_F from TL0200A1"));
    // The answer is for the message that replaces the dialog when no numeric field exists.
    DialogResponder::instance().answerButton(vbOK);
    ShowCreateColumn();
    QVERIFY(frmCColState.Cancelled);
    QCOMPARE(DialogResponder::instance().shown().last().prompt,
             QStringLiteral("This database doesn't contain any numeric fields.\r\nYou cannot create any new fields."));
}

void TestTableDialogs::createColumnWithOneNumericField()
{
    TDBGrid grid;
    // With one existing column, the created column lands at index 1.
    grid.Columns().Add(0);
    frmCColState.rsGrid = query(QStringLiteral("select GEO_ID, EMP, EMP_F from TL0200A1"));
    frmCColState.grid = &grid;
    QStringList first, second;
    int shownFrom = -1; // where the heading is shown from
    onDialog<frmCCol>([&](frmCCol& d) {
        first = entriesOf(d.cboColName1);
        second = QStringList{d.cboColName2->currentText(), d.txtColDesc2->text()};
        shownFrom = d.txtColDesc2->cursorPosition();
        // Operator entry 3 is the one the Tag records as "-".
        d.cboOperator->setCurrentIndex(3);
        d.cmdOK->click();
    });
    ShowCreateColumn();
    // With EMP the only numeric field, the first list offers just EMP. The second field defaults
    // to EMP, and its description "Employees" is shown from its start.
    QCOMPARE(first, QStringList{"EMP"});
    QCOMPARE(second, (QStringList{"EMP", "Employees"}));
    QCOMPARE(shownFrom, 0);
    QVERIFY(!frmCColState.Cancelled);
    QCOMPARE(grid.Columns().Item(1).Caption(), QStringLiteral("FIELD1"));
    // The Tag lists the first field, the operator sign, the second field and then 1.
    QCOMPARE(grid.Columns().Item(1).Tag(), QStringLiteral("EMP,-,EMP,1"));
    QCOMPARE(grid.Columns().Item(1).NumberFormat(), QStringLiteral("#,##0"));
    QCOMPARE(frmCColState.ColName, QStringLiteral("FIELD1"));
}

void TestTableDialogs::createdColumnCaptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // An empty name becomes FIELD followed by the number passed in. A name already containing
    // "field" stays as typed, and any other name gets " Field" appended.
    QTest::newRow("empty") << "" << "FIELD23";
    QTest::newRow("holds field") << "Payroll field ratio" << "Payroll field ratio";
    QTest::newRow("other") << "Ratio" << "Ratio Field";
}

void TestTableDialogs::createdColumnCaptions()
{
    QFETCH(QString, name);
    QTEST(CreatedColumnCaption(name, 23), "caption");
    // DecimalPartOf turns the decimals of a format entry into as many zeros and gives nothing for
    // None. OperatorCharOf takes the sign from inside the parentheses.
    QCOMPARE(DecimalPartOf(QStringLiteral("None")), QString());
    QCOMPARE(DecimalPartOf(QStringLiteral(".1")), QStringLiteral(".0"));
    QCOMPARE(DecimalPartOf(QStringLiteral(".0001")), QStringLiteral(".0000"));
    QCOMPARE(OperatorCharOf(QStringLiteral("Multiply(*)")), QStringLiteral("*"));
}

void TestTableDialogs::selectRowsTypedKeys()
{
    frmSelRowState.DataItemsCaption = QStringLiteral("Employees");
    frmSelRowState.DataItemsTag = QStringLiteral("EMP");
    QString heading, value, tip;
    DialogResponder& responder = DialogResponder::instance();
    onDialog<frmSelRow>([&](frmSelRow& d) {
        heading = d.lblHeading->text();
        tip = d.lblDataItems->toolTip();
        // Only digits and the decimal point get in, so "12-a.5" and the comma leave "12.5". The
        // refused keys raise the numeric-only message, for which one answer is queued.
        QTest::keyClicks(d.txtDataItems, QStringLiteral("12-a.5"));
        QTest::keyClick(d.txtDataItems, ',');
        value = d.txtDataItems->text();
        d.cboOp->setCurrentIndex(2);
        // Reset empties the value and sets the operator back to "=", whatever entry was chosen.
        d.cmdReset->click();
        value += QLatin1Char('|') + d.txtDataItems->text() + QLatin1Char('|') + frmSelRowState.FldOp;
        d.cmdCancel->click();
    });
    responder.answerButton(vbOK); // the numeric-only message
    ShowSelectRows();
    QCOMPARE(heading, QStringLiteral("Restrict the data values of EMP."));
    QCOMPARE(tip, QStringLiteral("Employees"));
    QCOMPARE(value, QStringLiteral("12.5||="));
    QCOMPARE(responder.shown().last().prompt, QStringLiteral("Please enter only numeric characters and decimals"));
    QVERIFY(frmSelRowState.Cancelled);
}

void TestTableDialogs::selectRowsRefusesAnEmptyOrMalformedValue()
{
    DialogResponder& responder = DialogResponder::instance();
    bool stayedOpen = false;
    onDialog<frmSelRow>([&](frmSelRow& d) {
        // Return on an empty value brings the fill-in message. The pasted "1.2.3" and the lone "."
        // each bring the numeric-only message, so three answers are queued and the dialog stays
        // open through all three.
        QTest::keyClick(d.txtDataItems, Qt::Key_Return);
        d.txtDataItems->setText(QStringLiteral("1.2.3")); // pasted
        d.cmdOk->click();
        d.txtDataItems->setText(QStringLiteral("."));
        d.cmdOk->click();
        stayedOpen = d.isVisible();
        d.cmdCancel->click();
    });
    responder.answerButton(vbOK);
    responder.answerButton(vbOK);
    responder.answerButton(vbOK);
    ShowSelectRows();
    QVERIFY(stayedOpen);
    const auto shown = responder.shown();
    QCOMPARE(shown.at(shown.size() - 3).prompt, QStringLiteral("You must fill in a value, or cancel to quit."));
    QCOMPARE(shown.last().prompt, QStringLiteral("Please enter only numeric characters and decimals"));
    QVERIFY(frmSelRowState.Cancelled);
}

void TestTableDialogs::selectRowsHandsBackOperatorAndValue()
{
    onDialog<frmSelRow>([](frmSelRow& d) {
        d.cboOp->setCurrentText(QStringLiteral("Greater than or equal to ( >= )"));
        QTest::keyClicks(d.txtDataItems, QStringLiteral("250.5"));
        QTest::keyClick(d.txtDataItems, Qt::Key_Return);
    });
    ShowSelectRows();
    QVERIFY(!frmSelRowState.Cancelled);
    QCOMPARE(frmSelRowState.FldOp, QStringLiteral(">="));
    QCOMPARE(frmSelRowState.FldVal, QStringLiteral("250.5"));
}

void TestTableDialogs::selectRowsTakesOnlyValuesItComparesExactly_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("condition"); // empty: refused
    // Values with more than 15 significant digits are refused with a message, whether the digits
    // come before or after the point. Fifteen digits are accepted.
    QTest::newRow("400 digits") << QString(400, QLatin1Char('7')) << QString();
    QTest::newRow("5000 digits") << QString(5000, QLatin1Char('9')) << QString();
    QTest::newRow("one and 400 zeros") << QStringLiteral("1") + QString(400, QLatin1Char('0')) << QString();
    QTest::newRow("401 decimals") << QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1")
                                  << QString();
    QTest::newRow("16 digits") << QStringLiteral("1234567890123456") << QString();
    QTest::newRow("15 digits") << QStringLiteral("123456789012345") << QStringLiteral("(EMP > 123456789012345)");
    QTest::newRow("15 decimals") << QStringLiteral("0.000000000000001") << QStringLiteral("(EMP > 1e-15)");
    // Leading and trailing zeros do not count toward the limit and are dropped from the value the
    // condition uses.
    QTest::newRow("zeros around") << QString(300, QLatin1Char('0')) + QStringLiteral("250.5") + QString(300, QLatin1Char('0'))
                                  << QStringLiteral("(EMP > 250.5)");
}

void TestTableDialogs::selectRowsTakesOnlyValuesItComparesExactly()
{
    QFETCH(QString, value);
    QFETCH(QString, condition);
    DialogResponder& responder = DialogResponder::instance();
    responder.clear();
    bool stayedOpen = false;
    onDialog<frmSelRow>([&](frmSelRow& d) {
        d.cboOp->setCurrentText(QStringLiteral("Greater than ( > )"));
        d.txtDataItems->setText(value);
        d.cmdOk->click();
        stayedOpen = d.isVisible();
        if (stayedOpen)
            d.cmdCancel->click();
    });
    // An OK answer is queued only for rows expected to be refused; accepted rows must show no
    // message at all.
    if (condition.isEmpty())
        responder.answerButton(vbOK);
    ShowSelectRows();
    QStringList messages;
    for (const DialogResponder::Shown& shown : responder.shown())
        if (shown.kind == DialogKind::Message)
            messages << shown.prompt;
    if (condition.isEmpty()) {
        QVERIFY(stayedOpen);
        QVERIFY(frmSelRowState.Cancelled);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("at most 15 digits")), qPrintable(messages.first()));
    } else {
        QVERIFY(!frmSelRowState.Cancelled);
        QCOMPARE(messages, QStringList());
        // The handed-back operator and value build the condition, for example "(EMP > 1e-15)" for
        // a value with fifteen decimal places.
        QCOMPARE(AddDataItemCondition(QString(), QStringLiteral("EMP"), frmSelRowState.FldOp, frmSelRowState.FldVal),
                 condition);
    }
}

void TestTableDialogs::preferencesDefaultsAndMerge()
{
    // With the Prefs section deleted, LoadPreferences falls back to its defaults: Format, ToolTips
    // and Layout on, the rest off.
    DeleteSetting(ProgramTitle(), QStringLiteral("Prefs"));
    LoadPreferences();
    const PreferencesState& p = frmPreferencesState;
    QCOMPARE(QList<short>({p.FormatFlag, p.ShowRowFlag, p.ToolTipsFlag, p.MergeColFlag, p.GreenLineFlag, p.GridLineFlag,
                           p.LayoutFlag}),
             QList<short>({1, 0, 1, 0, 0, 0, 1}));
    // With MergeCol stored as 1 and GridLine as 0, the dialog shows both boxes checked, and OK
    // stores GridLine as 1.
    SaveSetting(ProgramTitle(), QStringLiteral("Prefs"), QStringLiteral("MergeCol"), QStringLiteral("1"));
    SaveSetting(ProgramTitle(), QStringLiteral("Prefs"), QStringLiteral("GridLine"), QStringLiteral("0"));
    bool merge = false, lines = false, formatEnabled = true;
    onDialog<frmPreferences>([&](frmPreferences& d) {
        merge = d.chkMergeCol->isChecked();
        lines = d.chkGridline->isChecked();
        formatEnabled = d.chkFormat->isEnabled();
        d.chkShowRow->click();
        d.cmdOK->click();
    });
    // With false, the Format check box is disabled.
    ShowPreferences(false);
    QVERIFY(merge && lines && !formatEnabled);
    QVERIFY(!p.Cancelled);
    QCOMPARE(GetSetting(ProgramTitle(), QStringLiteral("Prefs"), QStringLiteral("GridLine")), QStringLiteral("1"));
    QCOMPARE(GetSetting(ProgramTitle(), QStringLiteral("Prefs"), QStringLiteral("ShowRow")), QStringLiteral("1"));
    // OK also writes Layout, which was not changed.
    QCOMPARE(GetSetting(ProgramTitle(), QStringLiteral("Prefs"), QStringLiteral("Layout")), QStringLiteral("1"));
}

void TestTableDialogs::preferencesCancelAndCloseDropChanges()
{
    DeleteSetting(ProgramTitle(), QStringLiteral("Prefs"));
    onDialog<frmPreferences>([](frmPreferences& d) {
        d.chkGreenline->click();
        d.cmdCancel->click();
    });
    ShowPreferences();
    QCOMPARE(frmPreferencesState.GreenLineFlag, short(0));
    QVERIFY(frmPreferencesState.Cancelled);
    onDialog<frmPreferences>([](frmPreferences& d) {
        d.chkToolTips->click();
        // Closing by the window's close button also drops the change and stores no ToolTips value.
        d.close();
    });
    ShowPreferences();
    QCOMPARE(frmPreferencesState.ToolTipsFlag, short(1));
    QVERIFY(GetSetting(ProgramTitle(), QStringLiteral("Prefs"), QStringLiteral("ToolTips")).isEmpty());
}

void TestTableDialogs::preferencesFontSize()
{
    frmMain& main = MainForm();
    main.GlobalFont = QFont(QStringLiteral("DejaVu Sans"), 10);
    DialogResponder& responder = DialogResponder::instance();
    onDialog<frmPreferences>([&responder](frmPreferences& d) {
        // The font answer is queued inside the script, before cmdFont is clicked, so it is waiting
        // when the font dialog opens.
        FontChoice chosen;
        chosen.name = QStringLiteral("DejaVu Serif");
        chosen.size = 10.5;
        DialogReply reply;
        reply.font = chosen;
        responder.answer(DialogKind::Font, reply);
        d.cmdFont->click();
        d.cmdOK->click();
    });
    ShowPreferences();
    QCOMPARE(main.GridFont, QStringLiteral("DejaVu Serif"));
    // The size 10.5 is kept in full in GlobalFont, while FontSize holds "10".
    QCOMPARE(main.FontSize, QStringLiteral("10"));
    QCOMPARE(main.GlobalFont.pointSizeF(), 10.5);
}

// Tab runs along the buttons' row as it reads, left to right.
void TestTableDialogs::preferencesTabFollowsTheButtons()
{
    QStringList reached;
    onDialog<frmPreferences>([&reached](frmPreferences& d) {
        QApplication::setActiveWindow(&d);
        // Starting from the last check box, four Tab presses must cross the button row from left
        // to right.
        d.chkLayout->setFocus(Qt::TabFocusReason);
        for (int presses = 0; presses < 4; ++presses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        d.cmdCancel->click();
    });
    ShowPreferences();
    QCOMPARE(reached, (QStringList{"cmdFont", "cmdOK", "cmdCancel", "cmdHelp"}));
}

void TestTableDialogs::preferencesEnterPressesTheDefault_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("kept");
    QTest::newRow("on a check box: Ok") << "chkLayout" << true;
    QTest::newRow("on Ok") << "cmdOK" << true;
    QTest::newRow("on Cancel: Cancel") << "cmdCancel" << false;
}

// Enter presses the default button, Ok, as in any dialog; on a button, that button.
void TestTableDialogs::preferencesEnterPressesTheDefault()
{
    QFETCH(QString, focus);
    QFETCH(bool, kept);
    // With Prefs deleted, a GreenLine value of "1" can only come from OK storing the clicked box.
    DeleteSetting(ProgramTitle(), QStringLiteral("Prefs"));
    bool closed = false;
    onDialog<frmPreferences>([&](frmPreferences& d) {
        QApplication::setActiveWindow(&d);
        d.chkGreenline->click();
        d.findChild<QWidget*>(focus)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        closed = !d.isVisible();
    });
    ShowPreferences();
    QVERIFY2(closed, "Enter left the dialog open");
    QCOMPARE(frmPreferencesState.Cancelled, !kept);
    QCOMPARE(GetSetting(ProgramTitle(), QStringLiteral("Prefs"), QStringLiteral("GreenLine")),
             kept ? QStringLiteral("1") : QString());
}

void TestTableDialogs::printSettingsRoundTrip()
{
    DeleteSetting(ProgramTitle(), QStringLiteral("PrtInfo"));
    TDBGrid grid;
    grid.PrintInfo().MarginLeft = 1;
    // Loading from an empty section replaces the grid's margin with 720 and its orientation with
    // 1, and stores no MarginLeft.
    LoadPrintSettings(grid);
    QCOMPARE(grid.PrintInfo().MarginLeft, 720.0);
    QCOMPARE(grid.PrintInfo().PageOrientation, 1);
    QVERIFY(GetSetting(ProgramTitle(), QStringLiteral("PrtInfo"), QStringLiteral("MarginLeft")).isEmpty());
    grid.PrintInfo().MarginLeft = 1440;
    grid.PrintInfo().PageOrientation = 2;
    SavePrintSettings(grid);
    QCOMPARE(GetSetting(ProgramTitle(), QStringLiteral("PrtInfo"), QStringLiteral("MarginLeft")), QStringLiteral("1440"));
    QCOMPARE(GetSetting(ProgramTitle(), QStringLiteral("PrtInfo"), QStringLiteral("PageOrientation")), QStringLiteral("2"));
    // A different grid reads the saved values, so they must come back through the stored settings
    // and not from the first grid.
    TDBGrid other;
    LoadPrintSettings(other);
    QCOMPARE(other.PrintInfo().MarginLeft, 1440.0);
    QCOMPARE(other.PrintInfo().PageOrientation, 2);
    // A stored margin that is not a number falls back to 720.
    SaveSetting(ProgramTitle(), QStringLiteral("PrtInfo"), QStringLiteral("MarginTop"), QStringLiteral("wide"));
    QCOMPARE(ReadPrintSettings().MarginTop, 720L);
}

// Every dialog: no access key serves two controls.
void TestTableDialogs::dialogsAnswerTheKeyboard_data()
{
    QTest::addColumn<QString>("dialog");
    for (const char* dialog : {"sort", "columns", "create column", "select rows", "preferences"})
        QTest::newRow(dialog) << QString::fromLatin1(dialog);
}

void TestTableDialogs::dialogsAnswerTheKeyboard()
{
    QFETCH(QString, dialog);
    // The inputs of all five dialogs are set up whichever one the row opens, so each finds the
    // state it reads.
    TDBGrid grid;
    grid.Columns().Add(0);
    frmSortState.rsGrid = query(QStringLiteral("select GEO_ID, EMP, EMP_F from TL0200A1"));
    frmCColState.rsGrid = frmSortState.rsGrid;
    frmCColState.grid = &grid;
    frmSelColState = SelColState();
    frmSelColState.lstColList = {{"A", true}, {"B", true}};
    frmSelRowState.DataItemsCaption = QStringLiteral("Employees");
    frmSelRowState.DataItemsTag = QStringLiteral("EMP");
    QStringList faults;
    DialogResponder::instance().answer(DialogKind::Modal, [&faults](const DialogRequest& r) {
        QApplication::setActiveWindow(r.dialog);
        // keyClashes lists access keys that serve more than one control. The dialog is made active
        // before the check and then left with a reply marked not accepted.
        faults = test::keyClashes(r.dialog);
        DialogReply reply;
        reply.accepted = false;
        return reply;
    });
    if (dialog == QLatin1String("sort"))
        ShowSortDialog();
    else if (dialog == QLatin1String("columns"))
        ShowColumnChooser();
    else if (dialog == QLatin1String("create column"))
        ShowCreateColumn();
    else if (dialog == QLatin1String("select rows"))
        ShowSelectRows();
    else
        ShowPreferences();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

NELBO_TEST_MAIN(TestTableDialogs)
#include "tst_tabledialogs.moc"
