// The column registry: two keys per descriptor without regard to case, the first
// registration of a key wins, and a taken caption does not keep a field from its own key.

#include "testsupport.h"

#include "tableview/headcols.h"

using namespace nelbo;

// Each slot runs against one process-wide registry (HeadColList, read through FindHeadCol), and
// the first registration of a key wins, so init empties it before every test; without that, keys
// from an earlier test would shadow the ones a later test registers.
class TestHeadCols : public QObject {
    Q_OBJECT

private slots:
    void init() { ResetHeadColList(); }
    void aDescriptorHoldsWhatItWasGiven();
    void keys_data();
    void keys();
    void theFirstRegistrationOfAKeyWins();
    void anEmptyFieldNameTakesTheCaption();
    void resetEmptiesTheRegistry();
};

// The record is found both by its caption and by its field name, with a different case each time,
// and both lookups return the same shared record.
void TestHeadCols::aDescriptorHoldsWhatItWasGiven()
{
    QString field = QStringLiteral("Rows");
    AddHeadCol(field, QStringLiteral("Row numbers"), QStringLiteral("R"), QStringLiteral("Rows_F"), QStringLiteral("ROW #"),
               QStringLiteral("Row Number"), 10, 11);
    const HeadColPtr row = FindHeadCol(QStringLiteral("Row #"));
    QVERIFY(row);
    QCOMPARE(FindHeadCol(QStringLiteral("rows")), row);
    // The field name is stored upper-cased: "Rows" becomes "ROWS".
    QCOMPARE(row->fldname, QStringLiteral("ROWS"));
    QCOMPARE(row->FldDesc, QStringLiteral("Row numbers"));
    QCOMPARE(row->FldType, QStringLiteral("R"));
    QCOMPARE(row->FldFlag, QStringLiteral("Rows_F"));
    QCOMPARE(row->HeadName65, QStringLiteral("ROW #"));
    QCOMPARE(row->HeadName120, QStringLiteral("Row Number"));
    // The expected width is 75, not the 10 passed in, so that argument is not stored as the width
    // unchanged.
    QCOMPARE(row->FldWidth, short(75));
    QCOMPARE(row->FldClone, QStringLiteral("ROWS"));
    // The flag "Rows_F" is expected as "ROWSF": upper-cased and without its underscore.
    QCOMPARE(row->FlagClone, QStringLiteral("ROWSF"));
    QVERIFY(row->FldName1.isEmpty() && row->FldName2.isEmpty() && row->FldOp.isEmpty());
    QCOMPARE(row->ColMultiplier, short(1));
    QCOMPARE(row->FldMapID, 11L);
}

// Each row registers one field with the same text as both captions, then checks which caption key
// is kept and that every listed lookup reaches the same record.
void TestHeadCols::keys_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("captionKey");
    QTest::addColumn<QStringList>("lookups");

    // "naics2002" upper-cased equals the caption exactly, so the caption key is stored as
    // "NAICS2002_" and does not collide with the field's key.
    QTest::newRow("caption equal to the upper-cased field gets a trailing _")
        << "naics2002" << "NAICS2002" << "NAICS2002_" << QStringList{"NAICS2002", "naics2002", "NAICS2002_"};
    // Here the caption differs from the field only in case, so it keeps its text and shares the
    // field's key.
    QTest::newRow("caption differing in case only shares the field's key")
        << "NAICS2002" << "Naics2002" << "Naics2002" << QStringList{"NAICS2002", "Naics2002"};
    QTest::newRow("ordinary caption")
        << "EMP" << "Employees" << "Employees" << QStringList{"EMP", "emp", "EMPLOYEES"};
}

void TestHeadCols::keys()
{
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(QString, captionKey);
    QFETCH(QStringList, lookups);
    AddHeadCol(field, {}, QStringLiteral("D"), {}, caption, caption, 500, 0);
    const HeadColPtr column = FindHeadCol(lookups.first());
    QVERIFY(column);
    QCOMPARE(column->HeadName65, captionKey);
    for (const QString& key : lookups)
        QCOMPARE(FindHeadCol(key), column);
}

// Three registrations give four keys: EMP and Employees from the first, only Employment from the
// second, only EMPTOT from the third.
void TestHeadCols::theFirstRegistrationOfAKeyWins()
{
    QString emp = QStringLiteral("EMP");
    AddHeadCol(emp, QStringLiteral("first.htm"), QStringLiteral("D"), QStringLiteral("EMP_F"), QStringLiteral("Employees"),
               QStringLiteral("Paid employees"), 500, 0);
    // A second window's table: same field, other caption; and another field whose caption
    // the first one took.
    QString again = QStringLiteral("emp");
    // "emp" matches the key "EMP" without regard to case, so this field key is dropped, but the
    // new caption still registers with this call's flag.
    AddHeadCol(again, QStringLiteral("second.htm"), QStringLiteral("D"), QStringLiteral("OTHER_F"),
               QStringLiteral("Employment"), QStringLiteral("Employment"), 500, 0);
    QString other = QStringLiteral("EMPTOT");
    AddHeadCol(other, QStringLiteral("third.htm"), QStringLiteral("D"), QStringLiteral("EMPTOT_F"),
               QStringLiteral("Employees"), QStringLiteral("All employees"), 500, 0);

    QCOMPARE(FindHeadCol(QStringLiteral("EMP"))->FldDesc, QStringLiteral("first.htm"));
    QCOMPARE(FindHeadCol(QStringLiteral("Employees"))->FldFlag, QStringLiteral("EMP_F"));
    QCOMPARE(FindHeadCol(QStringLiteral("Employment"))->FldFlag, QStringLiteral("OTHER_F"));
    // The field whose caption was taken is still found by its own name, with its own flag.
    QVERIFY(FindHeadCol(QStringLiteral("EMPTOT")));
    QCOMPARE(FindHeadCol(QStringLiteral("EMPTOT"))->FldFlag, QStringLiteral("EMPTOT_F"));
    // The count is of keys, not of descriptors, as traced above: 4.
    QCOMPARE(HeadColList.Count(), 4);
}

// The field argument is a non-const QString that AddHeadCol fills with the caption when it is
// empty.
void TestHeadCols::anEmptyFieldNameTakesTheCaption()
{
    QString field;
    AddHeadCol(field, {}, {}, {}, QStringLiteral("Total"), QStringLiteral("Total"), 500, 0);
    QCOMPARE(field, QStringLiteral("Total"));
    const HeadColPtr column = FindHeadCol(QStringLiteral("TOTAL"));
    QVERIFY(column);
    QCOMPARE(column->fldname, QStringLiteral("TOTAL"));
    // The field key "TOTAL" and the caption "Total" differ only in case, so they share one entry.
    QCOMPARE(HeadColList.Count(), 1);
}

void TestHeadCols::resetEmptiesTheRegistry()
{
    QString field = QStringLiteral("ESTAB");
    AddHeadCol(field, {}, {}, {}, QStringLiteral("Establishments"), {}, 500, 0);
    const HeadColPtr kept = FindHeadCol(QStringLiteral("ESTAB"));
    ResetHeadColList();
    // The reset drops every key, but a HeadColPtr taken before it still reaches its record.
    QVERIFY(HeadColList.isEmpty());
    QVERIFY(!FindHeadCol(QStringLiteral("ESTAB")));
    QCOMPARE(kept->HeadName65, QStringLiteral("Establishments")); // a holder keeps its record
}

NELBO_TEST_MAIN(TestHeadCols)
#include "tst_headcols.moc"
