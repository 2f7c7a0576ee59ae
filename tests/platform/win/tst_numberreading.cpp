// Which values hold numbers, and reading a number back from its text, in the form a cell shows
// it and in the form a stored value's text has: the two readers must agree on every text but a thousands separator,
// and give the same answer for a text and its UTF-8 bytes.
#include "platform/win/numberreading.h"
#include "testsupport.h"

#include <QDate>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

using namespace nelbo;

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

constexpr std::optional<double> None = std::nullopt;

} // namespace

class TestNumberReading : public QObject {
    Q_OBJECT

private slots:
    void bothForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("shown");
        QTest::addColumn<std::optional<double>>("stored");
        const auto row = [](const char* name, const QString& text, std::optional<double> shown,
                            std::optional<double> stored) { QTest::newRow(name) << text << shown << stored; };
        // Where the forms differ.
        row("thousands", "1,234", 1234.0, None);
        row("negative thousands and fraction", "-1,234.5", -1234.5, None);
        row("many groups", "1,234,567.25", 1234567.25, None);
        row("signed groups", "+1,000.50", 1000.5, None);
        row("groups past 2^53", "9,007,199,254,740,993", 9007199254740992.0, None);
        // Where they agree.
        // A number written with an exponent, as the general number form writes a value below
        // 0.0001 or from 1E15 up (a created column's figure), is a number in both.
        row("exponent", "1e5", 1e5, 1e5);
        row("exponent as text forms it", "1.5E+20", 1.5e20, 1.5e20);
        row("negative exponent as text forms it", "-1.5e+20", -1.5e20, -1.5e20);
        row("small exponent", "2e-3", 0.002, 0.002);
        row("below 0.0001", "6.58822318655439E-05", 6.58822318655439e-05, 6.58822318655439e-05);
        row("1E15", "1E+15", 1e15, 1e15);
        row("exponent without its sign", "1E15", 1e15, 1e15);
        row("blanks around", " 42 ", 42.0, 42.0);
        row("blanks and minus", " -5 ", -5.0, -5.0);
        row("tab and line end", "\t42\n", 42.0, 42.0);
        row("no-break blank", QStringLiteral("\u00a012\u00a0"), 12.0, 12.0);
        row("plus", "+7", 7.0, 7.0);
        row("negative zero", "-0", -0.0, -0.0);
        row("negative zero point zero", "-0.0", -0.0, -0.0);
        row("leading zeros", "00123", 123.0, 123.0);
        row("no digit after the point", "12.", 12.0, 12.0);
        row("no digit before the point", ".5", 0.5, 0.5);
        row("negative fraction alone", "-.5", -0.5, -0.5);
        row("fifteen digits", "999999999999999", 999999999999999.0, 999999999999999.0);
        row("sixteen digits", "1234567890123456", 1234567890123456.0, 1234567890123456.0);
        row("twenty-four digits", "123456789012345678901234", 123456789012345678901234.0,
            123456789012345678901234.0);
        row("300 digits", QString(u'9').repeated(300), 1e300, 1e300);
        row("long fraction", "0." + QString(u'3').repeated(80), 1.0 / 3, 1.0 / 3);
        row("suppression flag", "(D)", None, None);
        row("empty", "", None, None);
        row("blanks", "   ", None, None);
        row("bad grouping", "1,23", None, None);
        row("long group", "1,2345", None, None);
        row("trailing separator", "1,234,", None, None);
        row("leading separator", ",123", None, None);
        row("grouped after four digits", "1234,567", None, None);
        row("grouped with exponent", "1,234e3", None, None);
        row("decimal comma", "1,5", None, None);
        row("inner blank", "1 234", None, None);
        row("blank after the sign", "- 5", None, None);
        row("flag after the number", "1,234p", None, None);
        row("range code", "31-33", None, None);
        row("NaN", "NaN", None, None);
        row("inf", "inf", None, None);
        row("minus infinity", "-Infinity", None, None);
        row("lone sign", "-", None, None);
        row("lone point", ".", None, None);
        row("two signs", "+-1", None, None);
        row("exponent without digits", "1e", None, None);
        row("exponent alone", "e5", None, None);
        row("hexadecimal", "0x10", None, None);
        row("trailing letters", "12abc", None, None);
        row("two points", "1.2.3", None, None);
        row("other digits", QStringLiteral("\u0661\u0662"), None, None);
        row("wide digits", QStringLiteral("\uff14\uff12"), None, None);
        row("beyond a double", QString(u'9').repeated(400), None, None);
        row("exponent beyond a double", "1e400", None, None);
        row("below the smallest double", "0." + QString(u'0').repeated(400) + "1", None, None);
        row("exponent below the smallest double", "1e-400", None, None);
        row("subnormal", "0." + QString(u'0').repeated(320) + "5", 5e-321, 5e-321);
        row("subnormal exponent", "5e-324", 5e-324, 5e-324);
        // Mended: the stored form read no text longer than 400 characters, so a number with many
        // leading zeros was taken for text.
        row("many leading zeros", QString(u'0').repeated(450) + "42", 42.0, 42.0);
    }

    void bothForms()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, shown);
        QFETCH(std::optional<double>, stored);
        const QByteArray utf8 = text.toUtf8();
        const auto check = [](std::optional<double> got, std::optional<double> expected) {
            QCOMPARE(got.has_value(), expected.has_value());
            if (expected) {
                QCOMPARE(*got, *expected);
                QCOMPARE(std::signbit(*got), std::signbit(*expected));
            }
        };
        check(ReadNumber(text, NumberForm::Shown), shown);
        check(ReadNumber(QByteArrayView(utf8), NumberForm::Shown), shown);
        check(ReadNumber(text, NumberForm::Stored), stored);
        check(ReadNumber(QByteArrayView(utf8), NumberForm::Stored), stored);
    }

    // Every decimal reads as the nearest double, to its last bit, whether it has few digits
    // or more than a double keeps, thousands separators, a sign, or zeros before and after.
    void decimalsReadToTheNearestDouble()
    {
        std::mt19937_64 random(20021216);
        for (int i = 0; i < 200000; ++i) {
            const int wholeDigits = int(random() % 12);
            const int fractionDigits = 1 + int(random() % (i % 2 ? 8 : 24));
            std::string plain = random() % 2 ? "-" : "";
            for (int d = 0; d < wholeDigits; ++d)
                plain += char('0' + (d == 0 && random() % 3 == 0 ? 0 : random() % 10));
            if (wholeDigits == 0)
                plain += '0';
            plain += '.';
            for (int d = 0; d < fractionDigits; ++d)
                plain += char('0' + (random() % 4 == 0 ? 0 : random() % 10));
            const double expected = std::strtod(plain.c_str(), nullptr);
            // The same with thousands separators, as a cell shows it.
            std::string shown = plain;
            const size_t digitsAt = shown[0] == '-' ? 1 : 0;
            for (size_t at = shown.find('.'); at > digitsAt + 3; at -= 3)
                shown.insert(at - 3, 1, ',');
            for (const std::string& text : {plain, shown}) {
                const std::optional<double> read = ReadNumber(QByteArrayView(text.data(), qsizetype(text.size())),
                                                              NumberForm::Shown);
                QVERIFY2(read && std::memcmp(&*read, &expected, sizeof expected) == 0, text.c_str());
            }
        }
    }

    // A value of any number type holds a number; a text, a yes/no or a date does not, whatever
    // it reads as.
    void numberValues()
    {
        for (const QVariant& number : {QVariant(1), QVariant(1u), QVariant(qlonglong(1)), QVariant(qulonglong(1)),
                                       QVariant::fromValue(1L), QVariant(1.5), QVariant(1.5f),
                                       QVariant::fromValue(short(1)), QVariant::fromValue(uchar(1)),
                                       QVariant::fromValue('1')})
            QVERIFY2(IsNumberValue(number), number.typeName());
        for (const QVariant& other : {QVariant(), QVariant(QStringLiteral("12")), QVariant(QByteArray("12")),
                                      QVariant(true), QVariant(QDate(2002, 1, 1))})
            QVERIFY2(!IsNumberValue(other), other.typeName());
    }
};

NELBO_TEST_MAIN(TestNumberReading)
#include "tst_numberreading.moc"
