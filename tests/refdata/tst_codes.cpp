// Fixed translations that need no database: geography types and prefixes, state
// abbreviations, employee-size labels, flag-symbol keys, the sector clause and SQL quoting.

#include "dictfixture.h"
#include "refdata/empsizes.h"
#include "refdata/geocodes.h"
#include "refdata/lookups.h"
#include "refdata/sqltext.h"
#include "testsupport.h"

using namespace nelbo;
using nelbo::test::errorOf;

class TestCodes : public QObject {
    Q_OBJECT

private slots:
    void convertGeoType_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // Type to prefix, every type of the table.
        QTest::newRow("01") << "01" << "01000US";
        QTest::newRow("02") << "02" << "04000US";
        QTest::newRow("03") << "03" << "05000US";
        QTest::newRow("04") << "04" << "17000US";
        QTest::newRow("05") << "05" << "E6000US";
        QTest::newRow("06") << "06" << "E6500US";
        QTest::newRow("07") << "07" << "33000US";
        QTest::newRow("08") << "08" << "32000US";
        QTest::newRow("09") << "09" << "31000US";
        QTest::newRow("10") << "10" << "31400US";
        QTest::newRow("12") << "12" << "02000US";
        QTest::newRow("13") << "13" << "E2000US";
        QTest::newRow("14") << "14" << "86000US";
        // Prefix to type, every prefix.
        QTest::newRow("01000US") << "01000US" << "01";
        QTest::newRow("04000US") << "04000US" << "02";
        QTest::newRow("05000US") << "05000US" << "03";
        QTest::newRow("17000US") << "17000US" << "04";
        QTest::newRow("E6000US") << "E6000US" << "05";
        QTest::newRow("E6500US") << "E6500US" << "06";
        QTest::newRow("33000US") << "33000US" << "07";
        QTest::newRow("32000US") << "32000US" << "08";
        QTest::newRow("31000US") << "31000US" << "09";
        QTest::newRow("31400US") << "31400US" << "10";
        QTest::newRow("02000US") << "02000US" << "12";
        QTest::newRow("E2000US") << "E2000US" << "13";
        QTest::newRow("86000US") << "86000US" << "14";
        QTest::newRow("87000US") << "87000US" << "14";
        QTest::newRow("30000US") << "30000US" << "08','09";
        // Level words and the further inputs.
        QTest::newRow("US") << "US" << "01";
        QTest::newRow("ST") << "ST" << "02";
        QTest::newRow("04000IA") << "04000IA" << "02";
        QTest::newRow("COUNTY") << "COUNTY" << "03";
        QTest::newRow("CONSCIT") << "CONSCIT" << "04";
        QTest::newRow("CONSCITY by seven") << "CONSCITY" << "04";
        QTest::newRow("PLACE") << "PLACE" << "05";
        QTest::newRow("CSA") << "CSA" << "07";
        QTest::newRow("MESA") << "MESA" << "08";
        QTest::newRow("MISA") << "MISA" << "09";
        QTest::newRow("MD") << "MD" << "10";
        QTest::newRow("METRODI") << "METRODI" << "10";
        QTest::newRow("METRODIV by seven") << "METRODIV" << "10";
        QTest::newRow("REGION") << "REGION" << "12";
        QTest::newRow("MSA") << "MSA" << "08','09";
        // Whole GEO_IDs convert by their prefix.
        QTest::newRow("state GEO_ID") << "04000US06" << "02";
        QTest::newRow("county GEO_ID") << "05000US06037" << "03";
        QTest::newRow("island pattern") << "04000US61%" << "02";
        // No match.
        QTest::newRow("type 11") << "11" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("lower-case us") << "us" << "";
        QTest::newRow("two-type text is no input") << "08','09" << "";
        QTest::newRow("unknown prefix") << "99999US" << "";
    }
    void convertGeoType()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(ConvertGeoType(code), expected);
    }

    void typesAndPrefixesRoundTrip()
    {
        for (const char* type : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "12", "13", "14"})
            QCOMPARE(ConvertGeoType(ConvertGeoType(QLatin1String(type))), QLatin1String(type));
    }

    void getStateAbbr_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        const char* states[][2] = {
            {"01", "AL"}, {"02", "AK"}, {"04", "AZ"}, {"05", "AR"}, {"06", "CA"}, {"08", "CO"}, {"09", "CT"},
            {"10", "DE"}, {"11", "DC"}, {"12", "FL"}, {"13", "GA"}, {"15", "HI"}, {"16", "ID"}, {"17", "IL"},
            {"18", "IN"}, {"19", "IA"}, {"20", "KS"}, {"21", "KY"}, {"22", "LA"}, {"23", "ME"}, {"24", "MD"},
            {"25", "MA"}, {"26", "MI"}, {"27", "MN"}, {"28", "MS"}, {"29", "MO"}, {"30", "MT"}, {"31", "NE"},
            {"32", "NV"}, {"33", "NH"}, {"34", "NJ"}, {"35", "NM"}, {"36", "NY"}, {"37", "NC"}, {"38", "ND"},
            {"39", "OH"}, {"40", "OK"}, {"41", "OR"}, {"42", "PA"}, {"44", "RI"}, {"45", "SC"}, {"46", "SD"},
            {"47", "TN"}, {"48", "TX"}, {"49", "UT"}, {"50", "VT"}, {"51", "VA"}, {"53", "WA"}, {"54", "WV"},
            {"55", "WI"}, {"56", "WY"}, {"60", "AS"}, {"66", "GU"}, {"69", "NO"}, {"72", "PR"}, {"78", "VI"},
            {"80", "Mine OA"}, {"81", "Atl OA"}, {"82", "Mexico OA"}, {"83", "Pacific OA"},
        };
        for (const auto& [code, abbr] : states)
            QTest::newRow(code) << QString::fromLatin1(code) << QString::fromLatin1(abbr);
        QTest::newRow("gap 03") << "03" << "XX";
        QTest::newRow("gap 52") << "52" << "XX";
        QTest::newRow("one character") << "3" << "XX";
        QTest::newRow("empty") << "" << "XX";
        QTest::newRow("padded") << " 06" << "XX";
    }
    void getStateAbbr()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(GetStateAbbr(code), expected);
    }

    void getEmpSize_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<short>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("A") << "A" << short(14) << "0-19";
        QTest::newRow("D labels itself") << "D" << short(14) << "D";
        QTest::newRow("M") << "M" << short(14) << "100000+";
        QTest::newRow("N last row") << "N" << short(14) << "N";
        QTest::newRow("lower case") << "a" << short(14) << " ";
        QTest::newRow("empty") << "" << short(14) << " ";
        QTest::newRow("beyond count") << "N" << short(13) << " ";
        QTest::newRow("zero count") << "A" << short(0) << " ";
    }
    void getEmpSize()
    {
        QFETCH(QString, code);
        QFETCH(short, count);
        QFETCH(QString, expected);
        LoadEmpSizes();
        QCOMPARE(EmpSizeCount, short(14));
        QCOMPARE(GetEmpSize(EmpSizes, count, code), expected);
    }

    void symbolKey_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("key");
        QTest::newRow("parenthesis") << "(D)" << "40";
        QTest::newRow("letter") << "D" << "68";
        QTest::newRow("digit") << "1" << "49";
        QTest::newRow("latin-1") << QStringLiteral("\u00A9") << "169";
        QTest::newRow("windows bullet") << QStringLiteral("\u2022") << "149";
        QTest::newRow("outside the code page") << QStringLiteral("\u4E00") << "63";
        QTest::newRow("empty") << "" << "";
    }
    void symbolKey()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, key);
        QCOMPARE(SymbolKey(symbol), key);
    }

    void sectorClause_data()
    {
        QTest::addColumn<QString>("sector");
        QTest::addColumn<QString>("clause");
        QTest::addColumn<long>("error");
        QTest::newRow("31") << "31" << " and Sector31 = TRUE" << 0L;
        QTest::newRow("all sectors") << "00" << "" << 0L;
        QTest::newRow("empty") << "" << "" << 0L;
        QTest::newRow("quote refused") << "31' or 1=1" << "" << 5L;
        QTest::newRow("blank refused") << "3 1" << "" << 5L;
    }
    void sectorClause()
    {
        QFETCH(QString, sector);
        QFETCH(QString, clause);
        QFETCH(long, error);
        QString got;
        QCOMPARE(errorOf([&] { got = SectorClause(sector); }), error);
        QCOMPARE(got, clause);
    }

    void sqlText()
    {
        QCOMPARE(SqlValue(QStringLiteral("O'Hare's")), QStringLiteral("O''Hare''s"));
        QCOMPARE(SqlValue(QStringLiteral("plain")), QStringLiteral("plain"));
        QCOMPARE(SqlName(QStringLiteral("TL0200A1")), QStringLiteral("[TL0200A1]"));
        QCOMPARE(SqlName(QStringLiteral("my table")), QStringLiteral("[my table]"));
        QCOMPARE(SqlName(QStringLiteral("[TL0200A1]")), QStringLiteral("[TL0200A1]"));
        QCOMPARE(errorOf([] { SqlName(QStringLiteral("a]b")); }), 3125L);
        QCOMPARE(errorOf([] { SqlName(QString()); }), 3125L);
    }
};

NELBO_TEST_MAIN(TestCodes)
#include "tst_codes.moc"
