// What the cells show: number formats, unbound columns, value items, the FormatText and
// FetchCellStyle events, alignment, and the current row's text.

#include "gridfixture.h"
#include "filebytes.h"
#include "testsupport.h"

#include "platform/grid/gridmodel.h"
#include "platform/grid/numberformat.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/recordset.h"

#include <QAbstractItemModelTester>
#include <QFont>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

using namespace nelbo;

// initTestCase builds one seven-row data file and shares it through m_conn. Each test builds its
// own grid over it, and some build a data file of their own.
class TestGridCells : public QObject {
    Q_OBJECT

private:
    test::TempFolder m_folder;
    jet::ConnectionPtr m_conn;

    // Columns CODE, EMP and an unbound column, over the seven rows.
    void bindThree(TDBGrid& grid)
    {
        // Held fields are set before the columns are added and the source is bound. With this
        // order, the grid keeps these three columns rather than laying out one column per field of
        // the query.
        grid.setHoldFields(true);
        Column& code = grid.Columns().Add(0);
        code.setCaption(QStringLiteral("Code"));
        code.setDataField(QStringLiteral("CODE"));
        Column& emp = grid.Columns().Add(1);
        emp.setCaption(QStringLiteral("Employees"));
        emp.setDataField(QStringLiteral("EMP"));
        // This column has no data field, so it is unbound and its cells come from
        // UnboundColumnFetch or an unbound rule.
        grid.Columns().Add(2).setCaption(QStringLiteral("Value"));
        // The tests read grid row r as code C(r+1), following the order in which the fixture
        // inserted the rows.
        grid.setDataSource(test::openQuery(m_conn, QStringLiteral("select * from Est")));
    }

private slots:
    void initTestCase()
    {
        // Seven rows: CODE C1 to C7, EMP 10 to 70 and PAY 1.25 to 7.25.
        m_conn = test::makeEstablishments(m_folder.file(QStringLiteral("cells.db")), 7);
    }

    void numberFormats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole, grouped") << QVariant(1234567) << "#,##0" << "1,234,567";
        QTest::newRow("rounded to whole") << QVariant(1234.6) << "#,##0" << "1,235";
        QTest::newRow("one decimal") << QVariant(1234.6) << "#,##0.0" << "1,234.6";
        QTest::newRow("ten decimals") << QVariant(0.5) << "#,##0.0000000000" << "0.5000000000";
        QTest::newRow("negative") << QVariant(-9876.5) << "#,##0.00" << "-9,876.50";
        // Text that reads as a number is parsed and then formatted like a number.
        QTest::newRow("number as text") << QVariant(QStringLiteral("1234.6")) << "#,##0.00" << "1,234.60";
        // Text that does not read as a number is shown as it is. The trailing flag letter keeps
        // "1,235p" from being parsed.
        QTest::newRow("text with flag") << QVariant(QStringLiteral("1,235p")) << "#,##0" << "1,235p";
        QTest::newRow("flag alone") << QVariant(QStringLiteral("D")) << "#,##0" << "D";
        QTest::newRow("created column N") << QVariant(QStringLiteral("N")) << "#,##0.00" << "N";
        QTest::newRow("null") << QVariant() << "#,##0" << "";
        // An empty pattern gives the value's general text, with no grouping or padding.
        QTest::newRow("no format") << QVariant(1234.5) << "" << "1234.5";
        // Through FormatCellValue alone, this pattern leaves the value's plain text.
        QTest::newRow("FormatText Event") << QVariant(42) << "FormatText Event" << "42";
    }

    void numberFormats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        QCOMPARE(FormatCellValue(value, format), shown);
    }

    // Every figure shows its value rounded at the pattern's last decimal, halves away from
    // zero, as its exact binary value reads in full: values a hair either side of a half,
    // halves a double holds exactly, and figures of every size up to the digits a double keeps.
    void figuresRoundFromTheirExactValue()
    {
        // The value written out to its last binary digit, rounded by its decimal digits.
        const auto expected = [](double value, int decimals) {
            // 512 bytes hold the integer digits of any finite double (at most 309), plus the
            // point, 200 decimals and the terminator.
            char exact[512];
            // Every double has a terminating decimal expansion, and each value here ends well
            // within 200 decimals. The digit after the cut is therefore exact, and snprintf never
            // rounds.
            std::snprintf(exact, sizeof exact, "%.200f", std::fabs(value));
            std::string digits(exact);
            const size_t point = digits.find('.');
            // The first dropped digit decides, and 5 or more rounds up, which is away from zero
            // because the sign is handled separately. For example, 2.675 is stored as 2.67499999…,
            // so at 2 decimals the dropped digit is 4 and the result is 2.67.
            bool up = digits[point + 1 + size_t(decimals)] >= '5';
            // Keeps the integer part and the wanted decimals, and drops the point when no decimals
            // are wanted.
            digits.resize(decimals == 0 ? point : point + 1 + size_t(decimals));
            // Carries the round-up leftward, skipping the point, and each 9 becomes 0 while the
            // carry continues. For example, "9.99" rounded up becomes "0.00" with the carry still
            // set.
            for (size_t i = digits.size(); up && i-- > 0;) {
                if (digits[i] == '.')
                    continue;
                up = digits[i] == '9';
                digits[i] = up ? '0' : char(digits[i] + 1);
            }
            // A carry past the first digit adds a leading 1, so "0.00" becomes "10.00".
            if (up)
                digits = "1" + digits;
            // A result that rounds to all zeros shows no minus sign. For example, -0.001 at 2
            // decimals gives "0.00".
            const bool zero = digits.find_first_of("123456789") == std::string::npos;
            return QString::fromStdString((value < 0 && !zero ? "-" : "") + digits);
        };
        // The fixed cases are exact halves such as 0.5 and 0.125, decimals stored just below their
        // text such as 2.675 and 1.005, and large values near 2^52, where a half is the finest
        // step, and beyond.
        std::vector<double> values = {0.5, 1.5, 2.5, 0.125, 0.375, 2.675, 1.005, 1234.5625, 0.0049999999999999,
                                      99999.99995, 9.9995, 0.05, 1e-7, 123456789012.345, 99999999999999.5,
                                      1e14 + 0.5, 4503599627370495.5, 1e15 - 0.5, 1e20 + 4096, 0.0};
        // A fixed seed makes the 3000 rounds the same on every run.
        std::mt19937_64 random(20021216);
        for (int i = 0; i < 3000; ++i) {
            // A value on a half of some decimal place, nudged a hair either way or not at all.
            const int decimals = int(random() % 7);
            // (k + 0.5) / 10^d lies on a half at d decimals, so the rounding decision sits on the
            // boundary, and the double nearest it may fall on either side.
            const double half = (double(random() % 2000000000) + 0.5) / std::pow(10.0, decimals);
            values.push_back(half);
            // The neighbours one unit in the last place toward zero and away from it cover the
            // cases where rounding the shortest text would give a different result from rounding
            // the exact value.
            values.push_back(std::nextafter(half, 0.0));
            values.push_back(std::nextafter(half, 1e300));
            // These are exact dyadic values: an integer below 2^53 scaled by 2^-k for k under 60,
            // so the full expansion ends within 59 decimals.
            values.push_back(std::ldexp(double(random() % (1ULL << 53)), -int(random() % 60)));
        }
        // The loop iterates over a copy because pushing into values would invalidate a range-for
        // over the same vector. Every value is then also checked with its negation.
        for (const double value : std::vector<double>(values))
            values.push_back(-value);
        for (int decimals = 0; decimals <= 6; ++decimals) {
            // The patterns run from "0" through "0.000000", with no grouping; only the number of
            // decimals varies.
            const QString pattern = decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
            for (const double value : values)
                QCOMPARE(FormatCellValue(value, pattern), expected(value, decimals));
        }
    }

    void numericText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::newRow("digits") << "423" << true;
        QTest::newRow("signed decimal") << " -12.5 " << true;
        QTest::newRow("thousands") << "1,234,567.25" << true;
        // A group after a comma must have exactly three digits, so "1,23" is rejected.
        QTest::newRow("bad grouping") << "1,23" << false;
        QTest::newRow("suffix flag") << "1,234p" << false;
        // A minus inside the text is not a sign, so the range code is rejected.
        QTest::newRow("range code") << "31-33" << false;
        QTest::newRow("sign alone") << "-" << false;
        QTest::newRow("empty") << "" << false;
        // A point needs a digit on at least one side: "12." and ".5" count, but "." alone does
        // not.
        QTest::newRow("point alone") << "." << false;
        QTest::newRow("whole with point") << "12." << true;
        QTest::newRow("fraction alone") << ".5" << true;
        QTest::newRow("plus and groups") << "+1,000.50" << true;
        QTest::newRow("long group") << "1,2345" << false;
        QTest::newRow("trailing separator") << "1,234," << false;
        // The first group, before any comma, may have only one to three digits.
        QTest::newRow("grouped after four digits") << "1234,567" << false;
        QTest::newRow("inner blank") << "1 234" << false;
        // Only ASCII digits count, so Arabic-Indic digits are rejected.
        QTest::newRow("other digits") << QStringLiteral("\u0661\u0662") << false;
        // Length alone sets no limit: 300 nines is still a finite double, while 400 nines
        // overflows the double range and is rejected.
        QTest::newRow("many digits") << QString(u'9').repeated(300) << true;
        QTest::newRow("beyond a double") << QString(u'9').repeated(400) << false;
    }

    void numericText()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QCOMPARE(IsNumeric(text), numeric);
        // Both overloads must agree on every row.
        QCOMPARE(IsNumeric(QByteArrayView(text.toUtf8())), numeric); // the saves' form
    }

    // Whole numbers are added up digit by digit; every number reads as the general parser reads it.
    void numbersRead_data()
    {
        QTest::addColumn<QString>("text");
        // "9,007,199,254,740,993" is 2^53 + 1, which no double holds exactly. It, like the
        // 24-digit value, must land on the same double that the general parser picks.
        for (const char* text : {"0", "-0", "+12", "12.", "1,234,567", "-1,234,567", "999,999,999,999,999",
                                 "9,007,199,254,740,993", "123456789012345678901234", "1,234.5", "-0.0", ".5"})
            QTest::newRow(text) << QString::fromLatin1(text);
    }

    void numbersRead()
    {
        QFETCH(QString, text);
        const double expected = QString(text).remove(u',').toDouble();
        // Both start at 1, so a result that is never written fails the comparison, since no
        // expected value here is 1.
        double fromText = 1, fromBytes = 1;
        QVERIFY(IsNumeric(text, &fromText));
        QVERIFY(IsNumeric(QByteArrayView(text.toUtf8()), &fromBytes));
        QCOMPARE(fromText, expected);
        QCOMPARE(fromBytes, expected);
        // QCOMPARE treats -0 and 0 as equal, so the sign bit is checked separately for "-0" and
        // "-0.0".
        QCOMPARE(std::signbit(fromBytes), std::signbit(expected));
    }

    void unboundColumnsAskForTheirValues()
    {
        TDBGrid grid;
        // The tester checks the model's consistency on each change and reports failures through
        // QtTest.
        QAbstractItemModelTester tester(grid.gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<int> askedColumns;
        connect(&grid, &TDBGrid::UnboundColumnFetch, this, [&](jet::Bookmark mark, int col, QVariant& value) {
            askedColumns << col;
            // Row 2's EMP is 30, so its unbound cell holds 30 / 4 = 7.5.
            value = grid.Columns().Item(1).CellValue(mark).toDouble() / 4; // EMP / 4
        });
        bindThree(grid);
        Column& value = grid.Columns().Item(2);
        value.setNumberFormat(QStringLiteral("#,##0.0"));
        const GridModel* model = grid.gridModel();
        QCOMPARE(model->cellText(2, 2), QStringLiteral("7.5"));
        QCOMPARE(model->cellValue(2, 2).toDouble(), 7.5);
        QCOMPARE(model->cellText(2, 2), QStringLiteral("7.5"));
        // The grid may ask more than once, but only for column 2; the bound columns 0 and 1 never
        // raise the event.
        QVERIFY(askedColumns.count(2) >= 1);
        QVERIFY(!askedColumns.contains(0) && !askedColumns.contains(1));
        // A new format shows on the next read with no further step, giving 7.50.
        value.setNumberFormat(QStringLiteral("#,##0.00"));
        QCOMPARE(model->cellText(2, 2), QStringLiteral("7.50"));
        QCOMPARE(model->data(model->index(2, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
                 Qt::AlignRight); // general alignment: a number to the right
        // Text cells align to the left.
        QCOMPARE(model->data(model->index(2, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft,
                 Qt::AlignLeft);
    }

    // A rule worked out once for a column gives each cell from its own row, on the screen (pages
    // of rows) and in a save (blocks of rows) alike.
    void unboundRulesReadEachCellsOwnRow()
    {
        // 1200 rows spread the reads over many pages and blocks rather than one.
        const jet::ConnectionPtr conn = test::makeEstablishments(m_folder.file(QStringLiteral("rules.db")), 1200);
        TDBGrid grid;
        int asked = 0;
        // The factory receives the column and the source, looks up the CODE field's index once,
        // and returns a rule that is called for each row. asked counts the factory calls.
        grid.setUnboundRules([&asked](int, const jet::Recordset& source) -> UnboundRule {
            ++asked;
            // The lowercase name must find the CODE field.
            const int code = source.fieldIndex(QStringLiteral("code"));
            return [code](const UnboundRow& row) {
                // row.position starts at 1, so grid row 0 shows "1:" followed by its code.
                return UnboundCell{QStringLiteral("%1:%2").arg(row.position).arg(row.text(code))};
            };
        });
        grid.setHoldFields(true);
        Column& code = grid.Columns().Add(0);
        code.setCaption(QStringLiteral("Code"));
        code.setDataField(QStringLiteral("CODE"));
        code.setVisible(true);
        Column& rule = grid.Columns().Add(1);
        rule.setCaption(QStringLiteral("Rule"));
        rule.setVisible(true);
        // Descending EMP puts C1200 first, so position and code differ, and a cell that showed
        // another row's code would be caught.
        grid.setDataSource(test::openQuery(conn, QStringLiteral("select * from Est order by EMP desc")));

        const GridModel* model = grid.gridModel();
        for (const qsizetype row : {0, 49, 50, 511, 512, 1199})
            QCOMPARE(model->cellText(row, 1), QStringLiteral("%1:%2").arg(row + 1).arg(model->cellText(row, 0)));
        // The factory is called once for the column across all reads.
        QCOMPARE(asked, 1);

        const QString path = m_folder.file(QStringLiteral("rules.csv"));
        grid.ExportToDelimitedFile(path, AllRows, QStringLiteral(","));
        const QList<QByteArray> lines = test::fileBytes(path).split('\n');
        // The count is 1200 rows plus the captions line, and split leaves one empty piece after
        // the final line break: 1202.
        QCOMPARE(lines.size(), 1202); // the captions, the rows, nothing after the last line break
        for (qsizetype i = 1; i <= 1200; ++i) {
            // trimmed drops the carriage return before each line feed.
            const QList<QByteArray> cells = lines[i].trimmed().split(',');
            // Line i is grid row i, so its rule cell is i followed by that line's own code.
            QCOMPARE(cells.value(1), QByteArray::number(i) + ':' + cells.value(0));
        }
    }

    void valueItemsTranslateCodes()
    {
        TDBGrid grid;
        bindThree(grid);
        Column& code = grid.Columns().Item(0);
        ValueItems& items = code.ValueItems();
        items.Add(QStringLiteral("C1"), QStringLiteral("First establishment"));
        items.Add(QStringLiteral("C2"), QStringLiteral("Second establishment"));
        // A duplicate code is kept as a separate item. Lookup takes the first match, so C1 shows
        // the first text until item 0 is removed.
        items.Add(QStringLiteral("C1"), QStringLiteral("Listed twice"));
        const GridModel* model = grid.gridModel();
        QCOMPARE(model->cellText(0, 0), QStringLiteral("C1")); // translation is off
        items.setTranslate(true);
        QCOMPARE(model->cellText(0, 0), QStringLiteral("First establishment"));
        QCOMPARE(model->cellText(1, 0), QStringLiteral("Second establishment"));
        QCOMPARE(model->cellText(2, 0), QStringLiteral("C3")); // not listed: the code
        QCOMPARE(items.Count(), 3);
        // Items keep their insertion order and are indexed from 0.
        QCOMPARE(items.Item(2).DisplayValue.toString(), QStringLiteral("Listed twice"));
        items.Remove(0);
        QCOMPARE(model->cellText(0, 0), QStringLiteral("Listed twice"));

        // Numeric codes are matched by their text.
        ValueItems& sizes = grid.Columns().Item(1).ValueItems();
        sizes.Add(20, QStringLiteral("Twenty"));
        sizes.setTranslate(true);
        // Row 1's EMP is 20, which matches the item added as the number 20.
        QCOMPARE(model->cellText(1, 1), QStringLiteral("Twenty"));
    }

    void formatTextEventShowsTheWindowsText()
    {
        TDBGrid grid;
        QList<int> asked;
        connect(&grid, &TDBGrid::FormatText, this, [&](int col, QString& value) {
            asked << col;
            value = QStringLiteral("Title of ") + value;
        });
        bindThree(grid);
        const GridModel* model = grid.gridModel();
        // Without the event pattern, the event is never raised.
        QCOMPARE(model->cellText(4, 0), QStringLiteral("C5"));
        QVERIFY(asked.isEmpty());
        // Under this pattern, the cell's text goes to the FormatText handler, which rewrites it in
        // place.
        grid.Columns().Item(0).setNumberFormat(FormatTextEvent);
        QCOMPARE(model->cellText(4, 0), QStringLiteral("Title of C5"));
        QCOMPARE(asked, QList<int>{0});
    }

    void fetchCellStyleOnlyForColumnsThatAsk()
    {
        TDBGrid grid;
        QList<int> asked;
        connect(&grid, &TDBGrid::FetchCellStyle, this, [&](int col, jet::Bookmark mark, Style& style) {
            asked << col;
            // Codes of two characters, which covers all of C1 to C7, get blue bold text.
            if (grid.Columns().Item(col).CellText(mark).size() == 2) {
                style.ForeColor = QColor(0, 0, 255);
                style.Bold = true;
            }
        });
        bindThree(grid);
        const GridModel* model = grid.gridModel();
        // With style fetching off, the model returns no font, and the handler is not called.
        QVERIFY(!model->data(model->index(0, 0), Qt::FontRole).isValid());
        QVERIFY(asked.isEmpty());
        // Style fetching is turned on for column 0 only, so column 1 stays unstyled and never
        // raises the event.
        grid.Columns().Item(0).setFetchStyle(true);
        QVERIFY(model->data(model->index(0, 0), Qt::FontRole).value<QFont>().bold());
        QCOMPARE(model->data(model->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
        QVERIFY(!model->data(model->index(0, 1), Qt::FontRole).isValid());
        QVERIFY(!asked.contains(1));
    }

    void textIsTheDataSourcesCurrentRecord()
    {
        TDBGrid grid;
        bindThree(grid);
        const jet::RecordsetPtr rs = grid.DataSource();
        // Column Text follows the recordset's current record, which starts on the first record,
        // C1.
        QCOMPARE(grid.Columns().Item(0).Text(), QStringLiteral("C1"));
        // Three records forward from the first is C4.
        rs->Move(3);
        QCOMPARE(grid.Columns().Item(0).Text(), QStringLiteral("C4"));
        QCOMPARE(grid.Bookmark(), rs->bookmark());
        rs->MoveLast();
        // Past the last record there is no current row, so the text is empty and the bookmark is
        // 0.
        rs->MoveNext();
        QCOMPARE(grid.Columns().Item(0).Text(), QString());
        QCOMPARE(grid.Bookmark(), jet::Bookmark(0));
    }

    void missingColumnsAreErrors()
    {
        TDBGrid grid;
        bindThree(grid);
        // Lookup by caption ignores case, so "employees" finds column 1.
        QCOMPARE(grid.Columns().Item(QStringLiteral("employees")).ColIndex(), 1);
        // An unknown name raises 3265. An index past the three columns, or an Add at 5 past the
        // end, raises 9.
        QCOMPARE(test::errorOf([&] { grid.Columns().Item(QStringLiteral("Nothing")); }), 3265L);
        QCOMPARE(test::errorOf([&] { grid.Columns().Item(3); }), 9L);
        QCOMPARE(test::errorOf([&] { grid.Columns().Add(5); }), 9L);
        // A column bound to a field the query lacks shows nothing.
        grid.Columns().Item(1).setDataField(QStringLiteral("NOFIELD"));
        // The cell reads as empty instead of raising an error.
        QCOMPARE(grid.gridModel()->cellText(0, 1), QString());
    }
};

NELBO_TEST_MAIN(TestGridCells)
#include "tst_gridcells.moc"
