// Every save format, with the Format preference on and off, over a table that puts saves to
// the test: each file, read back by a reader that is not ours (a CSV parser for TXT and CSV,
// gnumeric for XLS, DBF, WK1 and WB1, xmllint for HTM and XML, mdbtools or the data layer for
// MDB), holds what the grid shows cell for cell, flags included.

#include "readback.h"
#include "savefixture.h"
#include "testsupport.h"

#include "export/ivrasave.h"
#include "export/saveas.h"
#include "platform/exportlib/dbffieldnames.h"
#include "platform/grid/gridoutput.h"
#include "tableview/displayprefs.h"

#include <QFileInfo>

using namespace nelbo;

namespace {

const QString AllRowsQuery = QStringLiteral("select * from RB0200A1");
// Quattro Pro notebooks hold code page 1252 only; the row with "Ω ✓" is left out for them.
const QString AnsiRowsQuery = QStringLiteral("select * from RB0200A1 where GEO_ID <> '04000US02'");

struct Table {
    QList<QStringList> rows; // names first
    QList<bool> numeric;     // by column: compared as numbers
};

// The number a numeric cell shows: thousands separators dropped, a trailing flag letter too;
// empty when it shows none.
QString shownNumber(const QString& text)
{
    QString number = text.trimmed().remove(QLatin1Char(','));
    if (!number.isEmpty() && number.back().isLetter())
        number.chop(1);
    bool ok = false;
    number.toDouble(&ok);
    return ok ? number : QString();
}

bool sameNumber(const QString& expected, const QString& read)
{
    if (expected == read)
        return true;
    if (expected.isEmpty() || read.isEmpty())
        return expected.isEmpty() && read.isEmpty();
    bool ok1 = false, ok2 = false;
    const double a = QString(expected).remove(QLatin1Char(',')).toDouble(&ok1);
    const double b = QString(read).remove(QLatin1Char(',')).toDouble(&ok2);
    return ok1 && ok2 && std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(a));
}

// A text as a format holds it: cut to its length (characters, or UTF-8 bytes for DBF).
QString heldText(const QString& text, const QString& type)
{
    if (type == QLatin1String("wk1"))
        return text.left(240);
    if (type == QLatin1String("wb1"))
        return text.left(255);
    if (type == QLatin1String("dbf")) {
        QString cut = text;
        while (cut.toUtf8().size() > 254)
            cut.chop(1);
        // A field is filled out with blanks: blanks at the end are not told apart from them.
        while (cut.endsWith(QLatin1Char(' ')))
            cut.chop(1);
        return cut;
    }
    return text;
}

} // namespace

class TestSaveReadBack : public QObject {
    Q_OBJECT

private:
    test::TempFolder m_folder;
    jet::ConnectionPtr m_conn;

    // What the grid shows: the captions, then the rows' texts, columns in display order.
    static Table shownGrid(const TDBGrid& grid)
    {
        const GridOutput out(grid, AllRows);
        Table table;
        QStringList captions;
        for (int c : out.columns()) {
            captions << out.caption(c);
            table.numeric << !grid.Columns().Item(c).NumberFormat().isEmpty();
        }
        table.rows << captions;
        for (qsizetype i = 0; i < out.rowCount(); ++i) {
            QStringList row;
            for (int c : out.columns())
                row << out.text(i, c);
            table.rows << row;
        }
        return table;
    }

    // The saved table with the Format preference on: the shown columns, each value column
    // followed by its flag and the created column by what it shows in place of a number.
    static Table copiedGrid(const TDBGrid& grid, const jet::RecordsetPtr& rs)
    {
        const GridOutput out(grid, AllRows);
        Table table;
        table.rows << QStringList{"Geographic area", "Employees", "Flag: Employees", "Payroll ($1,000)",
                                  "Flag: Payroll", "Name of area", "Pay per employee FIELD",
                                  "Pay per employee FIELD flag", "Note"};
        table.numeric = {false, true, false, true, false, false, true, false, false};
        const jet::RecordsetPtr rows = rs->Clone();
        rows->MoveFirst();
        for (qsizetype i = 0; i < out.rowCount(); ++i, rows->MoveNext()) {
            QStringList row;
            for (int c : out.columns()) {
                const QString text = out.text(i, c);
                if (c == test::SaveEmp || c == test::SavePay) {
                    row << shownNumber(text)
                        << rows->text(c == test::SaveEmp ? QStringLiteral("EMP_F") : QStringLiteral("PAY_F")).trimmed();
                } else if (c == test::SaveCreated) {
                    row << shownNumber(text) << (shownNumber(text).isEmpty() ? text : QString());
                } else {
                    row << text;
                }
            }
            table.rows << row;
        }
        return table;
    }

    // The saved table with the Format preference off: the recordset's fields and values.
    static Table recordset(const jet::RecordsetPtr& rs, bool upperNames)
    {
        Table table;
        QStringList names;
        for (int f = 0; f < rs->fieldCount(); ++f) {
            names << (upperNames ? rs->field(f).Name().toUpper() : rs->field(f).Name());
            const int type = rs->field(f).Type();
            table.numeric << (type == jet::adInteger || type == jet::adDouble);
        }
        table.rows << names;
        const jet::RecordsetPtr rows = rs->Clone();
        for (rows->MoveFirst(); !rows->EOF(); rows->MoveNext()) {
            QStringList row;
            for (int f = 0; f < rows->fieldCount(); ++f)
                row << (rows->field(f).isNull() ? test::NullText : rows->text(f));
            table.rows << row;
        }
        return table;
    }

    // The file as its reader reads it.
    static QList<QStringList> readBack(const QString& path, const QString& type)
    {
        if (type == QLatin1String("txt") || type == QLatin1String("csv"))
            return test::parseDelimited(test::decodeSavedText(test::fileBytes(path)),
                                        type == QLatin1String("txt") ? u' ' : u',');
        if (type == QLatin1String("htm"))
            return test::readHtmlTable(path);
        if (type == QLatin1String("xml"))
            return test::readPersistedXml(path);
        if (type == QLatin1String("mdb"))
            return test::readMdb(path);
        QList<QStringList> rows = test::readWithGnumeric(path);
        // gnumeric reads an empty DBF number as 0: where shapelib reads a Null, it is one.
        if (type == QLatin1String("dbf")) {
            const test::DbfTable dbf = test::readDbf(path);
            for (qsizetype r = 1; r < rows.size() && r - 1 < dbf.rows.size(); ++r)
                for (qsizetype c = 0; c < rows[r].size() && c < dbf.rows[r - 1].size(); ++c)
                    if (dbf.types.value(c) == 'N' && dbf.rows[r - 1][c] == test::NullText && rows[r][c] == QLatin1String("0"))
                        rows[r][c].clear();
        }
        // gnumeric takes a DBF without a language driver as Latin-1; its code page file says UTF-8.
        const QFileInfo info(path);
        const QString codePage = QString::fromLatin1(
            test::fileBytes(info.dir().filePath(info.completeBaseName() + QStringLiteral(".cpg"))));
        if (type == QLatin1String("dbf") && codePage == QLatin1String("UTF-8"))
            for (QStringList& row : rows)
                for (QString& cell : row)
                    cell = QString::fromUtf8(cell.toLatin1());
        return rows;
    }

    // Fits the expected table to how a format holds it.
    static Table held(Table table, const QString& type)
    {
        if (type == QLatin1String("dbf"))
            table.rows[0] = oex::DbfFieldNames(table.rows[0]);
        for (qsizetype r = 1; r < table.rows.size(); ++r)
            for (qsizetype c = 0; c < table.rows[r].size(); ++c) {
                QString& cell = table.rows[r][c];
                if (type == QLatin1String("htm"))
                    cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                if (type != QLatin1String("xml") && cell == test::NullText)
                    cell.clear();
                if (!table.numeric.value(c))
                    cell = heldText(cell, type);
            }
        return table;
    }

    static void compare(const Table& expected, const QList<QStringList>& read)
    {
        QCOMPARE(read.size(), expected.rows.size());
        QCOMPARE(read.first(), expected.rows.first());
        for (qsizetype r = 1; r < read.size(); ++r) {
            QCOMPARE(read[r].size(), expected.rows[r].size());
            for (qsizetype c = 0; c < read[r].size(); ++c) {
                const QString& want = expected.rows[r][c];
                const QString& got = read[r][c];
                const bool same = expected.numeric.value(c) ? sameNumber(want, got) : want == got;
                if (!same)
                    QFAIL(qPrintable(QStringLiteral("row %1, column %2 (%3): expected \"%4\", read \"%5\"")
                                         .arg(r)
                                         .arg(c)
                                         .arg(expected.rows[0][c], want, got)));
            }
        }
    }

private slots:
    void initTestCase()
    {
        m_conn = test::makeSaveTable(m_folder.file(QStringLiteral("data.mdb")));
    }

    void init()
    {
        DialogResponder::instance().clear();
    }

    void readBack_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("format");
        QTest::addColumn<QString>("query");
        for (const char* type : {"txt", "csv", "xls", "htm", "xml", "mdb", "dbf", "wk1", "wb1"}) {
            const QString query = QLatin1String(type) == QLatin1String("wb1") ? AnsiRowsQuery : AllRowsQuery;
            QTest::addRow("%s, Format on", type) << QString::fromLatin1(type) << true << query;
            QTest::addRow("%s, Format off", type) << QString::fromLatin1(type) << false << query;
        }
    }

    void readBack()
    {
        QFETCH(QString, type);
        QFETCH(bool, format);
        QFETCH(QString, query);
        test::ShellRecorder shell;
        TDBGrid grid;
        const jet::RecordsetPtr rs = test::bindSaveGrid(grid, m_conn, query);
        const QString path = m_folder.file(QStringLiteral("%1-%2.%3").arg(format ? "on" : "off", "table", type));
        frmPreferencesState.FormatFlag = format ? 1 : 0;
        frmPreferencesState.LayoutFlag = 0;
        test::answerOk(3);

        Table expected;
        if (SaveRouteOf(type) != SaveRoute::ExportObject) {
            SaveDirect(grid, path, type);
            expected = type == QLatin1String("xml") ? recordset(rs, false) : shownGrid(grid);
        } else {
            ivrasave save;
            PrepareExport(save, grid, path, type, rs->RecordCount());
            save.Save();
            QVERIFY(!save.Cancel);
            expected = format ? copiedGrid(grid, rs) : recordset(rs, type == QLatin1String("mdb"));
        }
        QCOMPARE(shell.errors, QStringList());
        compare(held(expected, type), readBack(path, type));
        // The 300-character text does not fit a DBF field or a worksheet label: the user is told.
        const bool cut = type == QLatin1String("dbf") || type == QLatin1String("wk1") || type == QLatin1String("wb1");
        QCOMPARE(test::messagesShown().filter(QStringLiteral(" cut to the ")).size(), cut ? 1 : 0);
    }
};

NELBO_TEST_MAIN(TestSaveReadBack)
#include "tst_savereadback.moc"
