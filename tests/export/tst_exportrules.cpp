// The rules of table export that need no grid: the save type and route of a path, names of
// the saved table and its layout file, layout lines, the grid copy's column names and stored
// numbers (and the figures stored without their texts), and the library types of fields.

#include "exportfixture.h"
#include "testsupport.h"

#include "export/gridcopyrules.h"
#include "export/oexexport.h"
#include "export/recordlayout.h"
#include "export/saveas.h"
#include "export/ivrasave.h"
#include "platform/exportlib/oex.h"
#include "platform/grid/gridblocktexts.h"
#include "platform/jet/adotypes.h"
#include "platform/jet/vbtext.h"
#include "platform/win/dialogs.h"

#include <QFile>

using namespace nelbo;

// Registering SaveRoute as a metatype lets addColumn<SaveRoute> and QFETCH carry the enum through
// a data row; without it the typed column cannot be built.
Q_DECLARE_METATYPE(SaveRoute)

class TestExportRules : public QObject {
    Q_OBJECT

private slots:
    // The type is the text after the last dot of the file name, with its case kept. A dot in a
    // folder counts for nothing, and a name with no dot gives an empty type. csv, txt, xls and htm
    // take the grid route and xml the XML route; every other type, the empty one included, takes
    // the export object route.
    void saveType_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::addColumn<SaveRoute>("route");
        QTest::addColumn<int>("dataFormat");
        // "Tab.Csv" keeps "Csv" as typed, yet it still takes the grid route, as "HTM" and "WK1" do
        // on theirs, so the route and format lookups match regardless of case.
        QTest::newRow("csv as typed") << "/data/Tab.Csv" << "Csv" << SaveRoute::GridWriter << 0;
        QTest::newRow("txt") << "/data/tab.txt" << "txt" << SaveRoute::GridWriter << 0;
        QTest::newRow("xls is a grid export") << "/data/tab.xls" << "xls" << SaveRoute::GridWriter << 0;
        QTest::newRow("htm") << "/data/tab.HTM" << "HTM" << SaveRoute::GridWriter << 0;
        QTest::newRow("xml") << "/data/tab.xml" << "xml" << SaveRoute::XmlWriter << 0;
        // Only the export object types carry a nonzero data format here (mdb 2, dbf 4, wk1 5, wb1
        // 6); the grid and XML rows and the unknown types all read 0.
        QTest::newRow("mdb") << "/data/tab.mdb" << "mdb" << SaveRoute::ExportObject << 2;
        QTest::newRow("dbf") << "/data/tab.dbf" << "dbf" << SaveRoute::ExportObject << 4;
        QTest::newRow("wk1") << "/data/tab.WK1" << "WK1" << SaveRoute::ExportObject << 5;
        QTest::newRow("wb1") << "/data/tab.wb1" << "wb1" << SaveRoute::ExportObject << 6;
        QTest::newRow("several dots in the name") << "/data/tab.2002.csv" << "csv" << SaveRoute::GridWriter << 0;
        QTest::newRow("dot in a folder") << "/data.old/tab.csv" << "csv" << SaveRoute::GridWriter << 0;
        QTest::newRow("dot only in a folder") << "/data.old/savefile" << "" << SaveRoute::ExportObject << 0;
        QTest::newRow("name unchanged") << "/home/u/savefile" << "" << SaveRoute::ExportObject << 0;
        // "html" is matched as a whole word, not as "htm" plus a letter, so it falls through to
        // the export object route with format 0, as an empty type does.
        QTest::newRow("html is not htm") << "/data/tab.html" << "html" << SaveRoute::ExportObject << 0;
    }

    // The lookups are chained: route and format are looked up from the type that SaveTypeOf
    // returned, not from the path, so a wrong type would show up in all three checks.
    void saveType()
    {
        QFETCH(QString, path);
        QFETCH(QString, type);
        QFETCH(SaveRoute, route);
        QFETCH(int, dataFormat);
        QCOMPARE(SaveTypeOf(path), type);
        QCOMPARE(SaveRouteOf(type), route);
        QCOMPARE(DataFormatOf(type), dataFormat);
    }

    void saveDialog()
    {
        const FileDialogOptions options = SaveAsDialogOptions();
        // 17 bars split the filter into 18 pieces, that is 9 description and pattern pairs.
        QCOMPARE(options.filter.count(QLatin1Char('|')), 17);
        QVERIFY(options.filter.startsWith(QStringLiteral("Text Files TXT (*.txt)|*.txt|Comma delimited CSV")));
        QVERIFY(options.filter.endsWith(QStringLiteral("HTML Files htm (*.htm)|*.htm|XML Files xml (*.xml)|*.xml")));
        QCOMPARE(options.filterIndex, 3);
        QCOMPARE(options.fileName, QStringLiteral("savefile"));
        QVERIFY(options.overwritePrompt);
        QVERIFY(options.cancelError);
        // The starting folder must exist and be writable on the machine that runs the test.
        QVERIFY(QFileInfo(options.initDir).isWritable());
    }

    // The table name is the file name up to its first dot ("table.2002.wb1" gives "table"),
    // whereas the save type is taken after the last dot. The layout file sits in the same folder
    // as the target, named by the table name plus "_RL.txt".
    void tableAndLayoutNames_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("layout");
        QTest::newRow("plain") << "/out/sales.dbf" << "sales" << "/out/sales_RL.txt";
        QTest::newRow("several dots") << "/data/table.2002.wb1" << "table" << "/data/table_RL.txt";
        QTest::newRow("dot in the folder") << "/My.Data/sales.mdb" << "sales" << "/My.Data/sales_RL.txt";
        QTest::newRow("no dot") << "/out/savefile" << "savefile" << "/out/savefile_RL.txt";
    }

    void tableAndLayoutNames()
    {
        QFETCH(QString, target);
        QFETCH(QString, table);
        QFETCH(QString, layout);
        QCOMPARE(ExportTableName(target), table);
        QCOMPARE(RecordLayoutPath(target), layout);
    }

    // adInteger reads "dbInteger", like adSmallInt and adNumeric, while only adBigInt reads
    // "dbLong". The unsigned byte and the long wide text have no name and read "UNKNOWN".
    void fieldTypeNames_data()
    {
        QTest::addColumn<int>("adoType");
        QTest::addColumn<QString>("name");
        QTest::newRow("boolean") << int(jet::adBoolean) << "dbBoolean";
        QTest::newRow("tinyint") << int(jet::adTinyInt) << "dbByte";
        QTest::newRow("byte is unknown") << int(jet::adUnsignedTinyInt) << "UNKNOWN";
        QTest::newRow("smallint") << int(jet::adSmallInt) << "dbInteger";
        QTest::newRow("long integer reads dbInteger") << int(jet::adInteger) << "dbInteger";
        QTest::newRow("numeric") << int(jet::adNumeric) << "dbInteger";
        QTest::newRow("bigint") << int(jet::adBigInt) << "dbLong";
        QTest::newRow("currency") << int(jet::adCurrency) << "dbCurrency";
        QTest::newRow("single") << int(jet::adSingle) << "dbSingle";
        QTest::newRow("double") << int(jet::adDouble) << "dbDouble";
        QTest::newRow("date") << int(jet::adDate) << "dbDate";
        QTest::newRow("wide text") << int(jet::adVarWChar) << "dbText";
        QTest::newRow("char") << int(jet::adChar) << "dbText";
        QTest::newRow("guid") << int(jet::adGUID) << "dbGUID";
        QTest::newRow("memo is unknown") << int(jet::adLongVarWChar) << "UNKNOWN";
    }

    void fieldTypeNames()
    {
        QFETCH(int, adoType);
        QFETCH(QString, name);
        QCOMPARE(FieldType(adoType), name);
    }

    // Columns are padded with blanks and split by tabs. "Field Name" (10) plus 50 blanks fills 60,
    // then a tab; "Type" (4) plus 11 blanks fills 15, then a tab and "Size", for 60 + 1 + 15 + 1 +
    // 4 = 81 characters.
    void layoutLines()
    {
        const QString heading = RecordLayoutHeading();
        QCOMPARE(heading.size(), 81);
        QCOMPARE(heading, QStringLiteral("Field Name") + QString(50, u' ') + u'\t' + QStringLiteral("Type") +
                              QString(11, u' ') + u'\t' + QStringLiteral("Size"));
        // The filled type is padded to 15 like the heading: "GEO_ID" 6 + 54 = 60, and "dbText" 6 +
        // 9 = 15.
        QCOMPARE(RecordLayoutLine(QStringLiteral("GEO_ID"), LayoutTypeFilled(QStringLiteral("dbText")), QStringLiteral("12")),
                 QStringLiteral("GEO_ID") + QString(54, u' ') + u'\t' + QStringLiteral("dbText") + QString(9, u' ') +
                     u'\t' + QStringLiteral("12"));
        // The short type is padded only to 14 ("dbDouble" plus 6 blanks), then the tab; an empty
        // size leaves nothing after that tab.
        QCOMPARE(RecordLayoutLine(QStringLiteral("Payroll"), LayoutTypeShort(QStringLiteral("dbDouble")), QString()),
                 QStringLiteral("Payroll") + QString(53, u' ') + u'\t' + QStringLiteral("dbDouble      \t"));
    }

    // An existing layout file must survive a writer that is discarded, and must be replaced only
    // when the writer commits.
    void layoutFileReplacedOnlyOnCommit()
    {
        test::TempFolder folder;
        const QString target = folder.file(QStringLiteral("sales.dbf"));
        const QString layoutPath = folder.file(QStringLiteral("sales_RL.txt"));
        test::writeBytes(layoutPath, "earlier layout");
        {
            // The inner scope destroys this writer before the check below, so that check also
            // covers what destruction does after a discard.
            RecordLayoutFile layout;
            layout.open(target);
            layout.writeLine(QStringLiteral("A"), LayoutTypeFilled(QStringLiteral("dbText")), QStringLiteral("1"));
            layout.discard();
        }
        QCOMPARE(test::fileBytes(layoutPath), QByteArray("earlier layout"));
        RecordLayoutFile layout;
        layout.open(target);
        layout.writeLine(QStringLiteral("CAFÉ"), LayoutTypeFilled(QStringLiteral("dbText")), QStringLiteral("4"));
        layout.commit();
        // The file is Latin-1 with CRLF line ends: the heading, an empty line, then the row.
        // "CAFÉ" becomes the byte C9 and is padded with 60 - 4 = 56 blanks.
        const QByteArray expected = RecordLayoutHeading().toLatin1() + "\r\n\r\n" + "CAF\xC9" + QByteArray(56, ' ') +
                                    "\tdbText         \t4\r\n";
        QCOMPARE(test::fileBytes(layoutPath), expected);
    }

    void layoutFileInMissingFolderFails()
    {
        RecordLayoutFile layout;
        // Opening in a folder that does not exist throws VbError and must leave the writer closed.
        QVERIFY_THROWS_EXCEPTION(VbError, layout.open(QStringLiteral("/nonexistent-folder/x/sales.dbf")));
        QVERIFY(!layout.isOpen());
    }

    // A caption's CRLF becomes one blank, dots are dropped, and the ends are trimmed. A caption
    // that reads "flag field", in any case, is prefixed with the data field and a blank. Names are
    // cut to 60 characters.
    void columnNames_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("dataField");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Geographic area" << "GEO_ID" << "Geographic area";
        QTest::newRow("two lines") << "Annual\r\npayroll" << "" << "Annual payroll";
        QTest::newRow("dots dropped") << "Payroll (U.S. $1,000)" << "" << "Payroll (US $1,000)";
        QTest::newRow("trimmed") << "  Sales  " << "" << "Sales";
        QTest::newRow("flag column") << "flag field" << "ESTAB_F" << "ESTAB_F flag field";
        QTest::newRow("flag column in capitals") << "FLAG FIELD" << "RCPTOT_F" << "RCPTOT_F FLAG FIELD";
        QTest::newRow("cut to 60") << QString(70, u'a') << "" << QString(60, u'a');
        // 59 'a' plus an emoji makes 61 UTF-16 units. The cut drops the whole surrogate pair
        // rather than keep half of it, which leaves 59.
        QTest::newRow("cut never within a character")
            << QString(59, u'a') + QStringLiteral("\U0001F600") << "" << QString(59, u'a');
    }

    void columnNames()
    {
        QFETCH(QString, caption);
        QFETCH(QString, dataField);
        QFETCH(QString, name);
        QCOMPARE(GridColumnName(caption, dataField), name);
    }

    // Every name keeps to 60 characters with its ending, and differs from those before it.
    void distinctNames_data()
    {
        // Duplicates are found ignoring case and judged on the name together with its ending, so
        // the number goes before the ending ("Pay 2 flag").
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("endings");
        QTest::addColumn<QStringList>("distinct");
        const QString sixty(60, u'a');
        QTest::newRow("a name met before, in any case") << QStringList{"Sales", "SALES", "sales"} << QStringList()
                                                        << QStringList{"Sales", "SALES 2", "sales 3"};
        QTest::newRow("the number before the ending")
            << QStringList{"Pay", "Pay", "Pay", "Pay"} << QStringList{"", " flag", "", " flag"}
            << QStringList{"Pay", "Pay flag", "Pay 2", "Pay 2 flag"};
        // A 60-character name with " flag" (5) is cut to 55 + 5 = 60.
        QTest::newRow("cut for the ending") << QStringList{sixty, sixty} << QStringList{"", " flag"}
                                            << QStringList{sixty, QString(55, u'a') + " flag"};
        // The first two names differ by their endings, so neither gets a number. The third repeats
        // the first and is cut to 53 to fit " 2 flag" (7); the fourth repeats the second and is
        // cut to 58 for " 2".
        QTest::newRow("cut for the number and the ending")
            << QStringList{sixty, sixty, sixty, sixty} << QStringList{" flag", "", " flag", ""}
            << QStringList{QString(55, u'a') + " flag", sixty, QString(53, u'a') + " 2 flag", QString(58, u'a') + " 2"};
        // Cutting 54 'a' plus " bcde" to 55 leaves a trailing blank, which is removed before "
        // flag" is added.
        QTest::newRow("a blank left by the cut goes")
            << QStringList{QString(54, u'a') + " bcde"} << QStringList{" flag"} << QStringList{QString(54, u'a') + " flag"};
    }

    void distinctNames()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, endings);
        // QTEST compares the result directly with the row's "distinct" column.
        QTEST(DistinctNames(names, endings), "distinct");
    }

    // Group commas are dropped. A single trailing letter after a number, ASCII or not, is dropped,
    // and blanks around the text (no-break ones included) are trimmed. Letters alone, a leading
    // letter, text with words, and the empty text store Null.
    void storedNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("grouped number") << "1,234,567" << QVariant(1234567.0);
        QTest::newRow("decimals") << "-12.50" << QVariant(-12.5);
        QTest::newRow("zero is zero") << "0" << QVariant(0.0);
        QTest::newRow("suffix flag dropped") << "1,235p" << QVariant(1235.0);
        QTest::newRow("flag alone is Null") << "D" << QVariant();
        QTest::newRow("flag meaning is Null") << "0 to 19 employees" << QVariant();
        QTest::newRow("several letters") << "(D)" << QVariant();
        QTest::newRow("created column N") << "N" << QVariant();
        QTest::newRow("empty") << "" << QVariant();
        QTest::newRow("blanks around a flagged number") << " 1,235p " << QVariant(1235.0);
        QTest::newRow("flag letter beyond ASCII") << "1,235\u00e9" << QVariant(1235.0);
        QTest::newRow("no-break blank after the flag") << "1,235p\u00a0" << QVariant(1235.0);
        QTest::newRow("digit as the last character") << "p1,235" << QVariant();
        // A created column's figure below 0.0001 or from 1E15 up, as the general number form writes it.
        QTest::newRow("exponent below 0.0001") << "6.58822318655439E-05" << QVariant(6.58822318655439e-05);
        // Exponent texts follow the general number form that created columns use, which switches
        // to an exponent below 0.0001 and from 1E15 up.
        QTest::newRow("exponent from 1E15 up") << "-1.5E+20" << QVariant(-1.5e20);
    }

    void storedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, stored);
        // The text is passed as UTF-8 bytes, so "é" and the no-break blank arrive as two-byte
        // sequences.
        const std::optional<double> value = NumericCellValue(text.toUtf8());
        QCOMPARE(!value, stored.isNull());
        if (value)
            QCOMPARE(*value, stored.toDouble());
        QByteArray flag;
        AppendShownFlag(text.toUtf8(), flag);
        // The flag column takes the trimmed text only when no number is stored; a stored number,
        // even one with a dropped letter such as "1,235p", leaves the flag empty.
        QCOMPARE(QString::fromUtf8(flag), value ? QString() : text.trimmed());
    }

    // A figure taken without its text is the number that text reads back as, under every
    // pattern, for whole numbers, doubles and singles; and common figures are taken so.
    void wholeFiguresReadBackAsTheirTexts()
    {
        using Value = jet::RowBlock::Value;
        // Each helper sets the kind and just one of whole or real, leaving the other fields at
        // their defaults.
        const auto wholeValue = [](jet::Cell::Kind kind, qint64 whole) {
            Value v;
            v.kind = kind;
            v.whole = whole;
            return v;
        };
        const auto realValue = [](jet::Cell::Kind kind, double real) {
            Value v;
            v.kind = kind;
            v.real = real;
            return v;
        };
        // 2^53 is where doubles stop holding every integer, so exact - 1, ±exact and 2^62 test
        // whole numbers at and beyond that edge.
        const qint64 exact = qint64(1) << 53;
        QList<Value> values;
        for (const qint64 whole : {qint64(0), qint64(7), qint64(-7), qint64(1234567), qint64(-98765432), exact - 1,
                                   exact, -exact, qint64(1) << 62})
            values.append(wholeValue(jet::Cell::Whole, whole));
        for (const double real : {0.0, -0.0, 5.0, -5.0, 2.5, 1e14, 999999999999999.0, 1e15, 1e300})
            values.append(realValue(jet::Cell::Real, real));
        // 16777216 is 2^24, the edge of exact integers in a single; 9999999 has the most digits a
        // single shows at 7 significant digits.
        for (const float single : {3.0f, 0.5f, 1234567.0f, 9999999.0f, 16777216.0f, -1e10f})
            values.append(realValue(jet::Cell::Single, double(single)));
        values.append(wholeValue(jet::Cell::YesNo, -1));
        // A Yes/No value and a default Value are included too; the loop checks only values for
        // which a figure is returned, so declining these is allowed.
        values.append(Value());
        for (const QString& format : {QString(), QStringLiteral("#,##0"), QStringLiteral("0"), QStringLiteral("#"),
                                      QStringLiteral("000"), QStringLiteral("#,##0.00"), QStringLiteral("0.0#"),
                                      QStringLiteral("0."), QStringLiteral("#,##0%"), QStringLiteral("0.00 units")}) {
            std::optional<jet::NumberPattern> pattern;
            // An empty format stands for no pattern, so the field's own text form is tested as
            // well.
            if (!format.isEmpty())
                pattern.emplace(format);
            for (const Value& v : values) {
                const std::optional<double> figure = ShownWholeFigure(pattern, v);
                if (!figure)
                    continue;
                // The text the cell would show: the pattern's, or the field's own.
                QByteArray text;
                if (pattern && v.kind == jet::Cell::Whole) {
                    pattern->appendWhole(v.whole, text);
                } else if (v.kind == jet::Cell::Whole) {
                    jet::appendWholeText(v.whole, text);
                } else {
                    // A single is narrowed to float before it is shown and gets 7 significant
                    // digits, a double 15, which is how the cell's own text would read.
                    const double number = v.kind == jet::Cell::Single ? double(float(v.real)) : v.real;
                    if (pattern)
                        pattern->append(number, text);
                    else
                        jet::appendNumberText(number, text, v.kind == jet::Cell::Single ? 7 : 15);
                }
                const std::optional<double> read = NumericCellValue(text);
                // The figure must equal the read-back number exactly; a figure that differed from
                // what the cell shows would store a number the user never saw.
                QVERIFY2(read && *read == *figure,
                         qPrintable(QStringLiteral("%1 under \"%2\" shows %3").arg(*figure).arg(format, text)));
            }
        }
        // These two checks keep the loop from passing vacuously: a common whole number under
        // "#,##0" and an unpatterned 250.0 must give a figure.
        QVERIFY(ShownWholeFigure(jet::NumberPattern(QStringLiteral("#,##0")), wholeValue(jet::Cell::Whole, 1234567)));
        QVERIFY(ShownWholeFigure(std::nullopt, realValue(jet::Cell::Real, 250.0)));
    }

    // Numeric types map to the library's number type with 0 decimals, and currency with 2. Date
    // and boolean go as text. adBSTR goes as wide text, while adVarWChar goes as plain text.
    void libraryTypes_data()
    {
        QTest::addColumn<int>("adoType");
        QTest::addColumn<int>("libraryType");
        QTest::addColumn<int>("decimals");
        QTest::newRow("integer") << int(jet::adInteger) << int(OEX_TYPE_NUMBER) << 0;
        QTest::newRow("byte") << int(jet::adUnsignedTinyInt) << int(OEX_TYPE_NUMBER) << 0;
        QTest::newRow("single") << int(jet::adSingle) << int(OEX_TYPE_NUMBER) << 0;
        QTest::newRow("double") << int(jet::adDouble) << int(OEX_TYPE_NUMBER) << 0;
        QTest::newRow("currency") << int(jet::adCurrency) << int(OEX_TYPE_NUMBER) << 2;
        QTest::newRow("date as text") << int(jet::adDate) << int(OEX_TYPE_TEXT) << 0;
        QTest::newRow("bstr") << int(jet::adBSTR) << int(OEX_TYPE_WIDE_TEXT) << 0;
        QTest::newRow("wide text") << int(jet::adVarWChar) << int(OEX_TYPE_TEXT) << 0;
        QTest::newRow("boolean as text") << int(jet::adBoolean) << int(OEX_TYPE_TEXT) << 0;
    }

    void libraryTypes()
    {
        QFETCH(int, adoType);
        QFETCH(int, libraryType);
        QFETCH(int, decimals);
        const OexVariableType type = OexTypeOf(adoType);
        // Both the type and the decimals are compared as ints, so the data rows can hold the
        // library's constants as plain ints.
        QCOMPARE(int(type.type), libraryType);
        QCOMPARE(int(type.decimals), decimals);
    }
};

NELBO_TEST_MAIN(TestExportRules)
#include "tst_exportrules.moc"
