/*
 * Registers on an SQLite connection scalar functions that behave as Jet's text, number and logic
 * functions do, and replaces SQLite's like with Jet's Like. Each function reads its arguments
 * through text() or number(), which convert values the way Jet does. It writes its answer back
 * through resultText or resultNumber. Most functions give Null when any argument is Null; jetIif,
 * jetNz and jetCat handle Null in their own way. formatNumber and formatWholeNumber share a
 * per-thread cache of the last parsed NumberPattern, which jetFormat also uses.
 */
#include "platform/jet/functions.h"

#include "platform/jet/jetlike.h"
#include "platform/jet/numberpattern.h"
#include "platform/jet/vbtext.h"

#include <QRegularExpression>
#include <QString>
#include <cmath>
#include <optional>
#include <sqlite3.h>

namespace nelbo::jet {

namespace {

bool isNull(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// Text as Jet would show a value: integers in plain digits, floats through vbNumberText, Null as a
// null QString, and text or blobs decoded as UTF-8 of the reported byte length.
QString text(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return vbNumberText(sqlite3_value_double(v));
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return QString::fromUtf8(p, sqlite3_value_bytes(v));
    }
    }
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is freed when
    // this function returns.
    sqlite3_result_text64(ctx, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void resultNumber(sqlite3_context* ctx, double d)
{
    // A whole value under 9e18 in size goes back as an integer, so Int(2.7) gives 2 rather than
    // 2.0, and the bound keeps the cast within qint64. Fractions, larger values, NaN and
    // infinities go back as doubles.
    if (d == std::trunc(d) && std::fabs(d) < 9.0e18)
        sqlite3_result_int64(ctx, sqlite3_int64(d));
    else
        sqlite3_result_double(ctx, d);
}

// A number from a value, as Jet converts text in arithmetic; false when it is not one.
bool number(sqlite3_value* v, double& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out = double(sqlite3_value_int64(v));
        return true;
    case SQLITE_FLOAT:
        out = sqlite3_value_double(v);
        return true;
    // Text is trimmed first, so ' 12 ' reads as 12, while '12abc' fails.
    case SQLITE_TEXT: {
        bool ok = false;
        out = text(v).trimmed().toDouble(&ok);
        return ok;
    }
    default:
        return false;
    }
}

bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i]))
            return true;
    return false;
}

void mismatch(sqlite3_context* ctx)
{
    // Reported as an SQL error, so the whole statement fails rather than giving a value.
    sqlite3_result_error(ctx, "Data type mismatch in criteria expression", -1);
}

void jetLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // Counts UTF-16 units of the value's text form, so Len(123) gives 3.
    sqlite3_result_int64(ctx, text(argv[0]).size());
}

void jetMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    // The start is 1-based: Mid('abcdef', 2, 3) calls QString::mid(1, 3) and gives 'bcd'. Without
    // a length, -1 takes the rest of the text.
    const qint64 start = sqlite3_value_int64(argv[1]);
    const qint64 length = argc > 2 ? sqlite3_value_int64(argv[2]) : -1;
    // A start past the end is not an error and gives empty text.
    if (start < 1 || (argc > 2 && length < 0))
        return sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
    resultText(ctx, text(argv[0]).mid(start - 1, length));
}

void jetLeft(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
    // A count beyond the text's length gives the whole text.
    resultText(ctx, text(argv[0]).left(n));
}

void jetRight(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
    resultText(ctx, text(argv[0]).right(n));
}

// InStr([start,] text, sought): 1-based, 0 when absent, without regard to case.
void jetInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    qint64 start = 1;
    int first = 0;
    // With three or more arguments, the first is the start position and the text and the sought
    // string follow it.
    if (argc >= 3) {
        start = sqlite3_value_int64(argv[0]);
        first = 1;
    }
    if (start < 1)
        return sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
    const QString haystack = text(argv[first]);
    const QString needle = text(argv[first + 1]);
    // With an empty sought string, InStr(4, 'abc', '') gives 4 because it matches at the end,
    // while a start of 5 gives 0 here.
    if (start > haystack.size() + 1)
        return sqlite3_result_int64(ctx, 0);
    sqlite3_result_int64(ctx, haystack.indexOf(needle, start - 1, Qt::CaseInsensitive) + 1);
}

template <double (*Round)(double)>
void jetWhole(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    double d = 0;
    if (!number(argv[0], d))
        return mismatch(ctx);
    resultNumber(ctx, Round(d));
}

// Numbers are turned into their text before the change, so UCase(12) gives the text '12'.
template <QString (*Change)(const QString&)>
void jetTextFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, Change(text(argv[0])));
}

QString upper(const QString& s) { return s.toUpper(); }
QString lower(const QString& s) { return s.toLower(); }
// These strip only spaces, not tabs or line breaks, unlike QString::trimmed.
QString trimBoth(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == QLatin1Char(' '))
        ++a;
    while (b > a && s[b - 1] == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}
QString trimLeft(const QString& s)
{
    qsizetype a = 0;
    while (a < s.size() && s[a] == QLatin1Char(' '))
        ++a;
    return s.mid(a);
}
QString trimRight(const QString& s)
{
    qsizetype b = s.size();
    while (b > 0 && s[b - 1] == QLatin1Char(' '))
        --b;
    return s.left(b);
}

// Val: the number at the start of the text, blanks ignored; 0 when there is none.
double vbVal(const QString& input)
{
    // Every blank, tab and line break is dropped before parsing, even between digits, so '1 2 3'
    // reads as 123.
    QString s;
    for (QChar c : input)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            s += c;
    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        // &H and &O read hexadecimal or octal digits up to the first other character: '&H1F' gives
        // 31, and '&H' alone gives 0.
        const int base = s[1].toUpper() == QLatin1Char('H') ? 16 : 8;
        qsizetype end = 2;
        const QString allowed = base == 16 ? QStringLiteral("0123456789abcdefABCDEF") : QStringLiteral("01234567");
        while (end < s.size() && allowed.contains(s[end]))
            ++end;
        return double(s.mid(2, end - 2).toLongLong(nullptr, base));
    }
    // Otherwise it keeps the longest prefix made of a sign, digits, an optional fraction and an
    // optional exponent: '12.5e3x' keeps '12.5e3' and gives 12500.
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    while (i < s.size() && s[i].isDigit())
        ++i;
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && s[i].isDigit())
            ++i;
    }
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d') ||
                         s[i] == QLatin1Char('D'))) {
        qsizetype k = i + 1;
        if (k < s.size() && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
            ++k;
        // An exponent letter with no digits after it is left out, so '3e' reads as 3.
        if (k < s.size() && s[k].isDigit()) {
            while (k < s.size() && s[k].isDigit())
                ++k;
            i = k;
        }
    }
    QString number = s.left(i);
    number.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    bool ok = false;
    const double d = number.toDouble(&ok);
    // A prefix with no digits, such as '' or '-', does not parse and gives 0.
    return ok ? d : 0.0;
}

void jetVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultNumber(ctx, vbVal(text(argv[0])));
}

void jetCstr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, text(argv[0]));
}

bool truth(sqlite3_value* v)
{
    // Null, text that is not a number, and zero are false; any other number, including numeric
    // text such as '1', is true.
    double d = 0;
    return !isNull(v) && number(v, d) && d != 0;
}

void jetIif(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // SQLite has evaluated both branches before the call; only the chosen value is passed on, with
    // its own type.
    sqlite3_result_value(ctx, truth(argv[0]) ? argv[1] : argv[2]);
}

void jetNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (!isNull(argv[0]))
        return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1)
        return sqlite3_result_value(ctx, argv[1]);
    // Without a second argument, a Null becomes empty text.
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

} // namespace

namespace {

const NumberPattern& patternOf(const QString& pattern)
{
    // Callers format many values in a row with one pattern (a column's cells): read it once.
    thread_local QString lastPattern;
    thread_local std::optional<NumberPattern> last;
    if (!last || pattern != lastPattern) {
        last.emplace(pattern);
        lastPattern = pattern;
    }
    return *last;
}

} // namespace

QString formatNumber(double value, const QString& pattern)
{
    return patternOf(pattern).format(value);
}

QString formatWholeNumber(qint64 value, const QString& pattern)
{
    return patternOf(pattern).formatWhole(value);
}

namespace {

void jetFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString pattern = argc > 1 ? text(argv[1]) : QString();
    double d = 0;
    // The number formatter is used only for a pattern of #, 0 and commas, an optional point
    // followed by # and 0, and then a tail without those characters. The pattern must also hold a
    // # or 0, and the value must read as a number. So Format(x, 'Short Date') or a text value
    // falls back to plain text.
    static const QRegularExpression numberPattern(QStringLiteral("^[#0,]*(\\.[#0]*)?[^#0,.]*$"));
    if (!pattern.isEmpty() && number(argv[0], d) && numberPattern.match(pattern).hasMatch() &&
        pattern.contains(QRegularExpression(QStringLiteral("[#0]"))))
        return resultText(ctx, formatNumber(d, pattern));
    resultText(ctx, text(argv[0]));
}

// Concatenation with &: a Null part counts as empty text; only Nulls on every side give Null.
void jetCat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    QString out;
    bool allNull = true;
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i]))
            continue;
        allNull = false;
        out += text(argv[i]);
    }
    if (allNull)
        return sqlite3_result_null(ctx);
    resultText(ctx, out);
}

// SQLite calls like(pattern, value) for "value LIKE pattern".
void jetLikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    // The value, argv[1], is passed first and the pattern, argv[0], second.
    sqlite3_result_int(ctx, jetLike(text(argv[1]), text(argv[0])) ? 1 : 0);
}

// One SQLite function: its SQL name, its argument count (-1 for any number of arguments), and the
// C function that is called.
struct Registration {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

} // namespace

void registerJetFunctions(sqlite3* db)
{
    // A name listed with several counts, such as jet_mid with 2 and 3, is one SQL function that
    // takes either count. 'like' overrides SQLite's built-in LIKE on this connection.
    static const Registration functions[] = {
        {"jet_len", 1, jetLen},
        {"jet_mid", 2, jetMid},
        {"jet_mid", 3, jetMid},
        {"jet_left", 2, jetLeft},
        {"jet_right", 2, jetRight},
        {"jet_instr", 2, jetInstr},
        {"jet_instr", 3, jetInstr},
        {"jet_instr", 4, jetInstr},
        {"jet_int", 1, jetWhole<std::floor>},
        {"jet_fix", 1, jetWhole<std::trunc>},
        {"jet_ucase", 1, jetTextFunction<upper>},
        {"jet_lcase", 1, jetTextFunction<lower>},
        {"jet_trim", 1, jetTextFunction<trimBoth>},
        {"jet_ltrim", 1, jetTextFunction<trimLeft>},
        {"jet_rtrim", 1, jetTextFunction<trimRight>},
        {"jet_val", 1, jetVal},
        {"jet_cstr", 1, jetCstr},
        {"jet_iif", 3, jetIif},
        {"jet_nz", 1, jetNz},
        {"jet_nz", 2, jetNz},
        {"jet_format", 1, jetFormat},
        {"jet_format", 2, jetFormat},
        {"jet_cat", -1, jetCat},
        {"like", 2, jetLikeFunction},
    };
    // SQLITE_DETERMINISTIC tells SQLite that equal arguments give equal results, so it may factor
    // calls out and allow them in index expressions. SQLITE_INNOCUOUS marks the functions as free
    // of side effects.
    for (const Registration& r : functions)
        sqlite3_create_function_v2(db, r.name, r.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   r.fn, nullptr, nullptr, nullptr);
}

} // namespace nelbo::jet
