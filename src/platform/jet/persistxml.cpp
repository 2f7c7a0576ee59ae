/*
 * Writes a table's rows to a new file as an XML rowset: a schema that gives each field an
 * attribute name and a data type, then one z:row element per row with an attribute for each value
 * that is not Null. Rows arrive through readRows in blocks of 1024. An AsideWriter builds and
 * writes each block's text on a second thread while the next block is read, and the two threads
 * share the buffer `out` and the attribute names. A progress callback that gives false ends the
 * save with UserInterrupt. The file is committed only after the closing tags have been written.
 */
#include "platform/jet/persistxml.h"

#include "platform/jet/adotypes.h"
#include "platform/jet/decimals.h"
#include "platform/jet/sqlite.h"
#include "platform/jet/vbtext.h"
#include "platform/win/asidewriter.h"
#include "platform/win/errnums.h"
#include "platform/win/targetfile.h"
#include "platform/win/vberror.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <charconv>


namespace nelbo::jet {

namespace {

// The most bytes one UTF-16 unit of a text takes escaped ("&quot;").
constexpr qsizetype kMostEscapedBytes = 6;

// Copies the text without its terminating zero and gives the new end; the caller must already have
// made room.
char* putLiteral(char* p, const char* text)
{
    while (*text)
        *p++ = *text++;
    return p;
}

// A character below U+0080 as appendEscaped puts it; gives the end.
char* putAscii(char16_t c, char* p)
{
    // Each case writes at most 6 bytes, which is what kMostEscapedBytes allows for. Controls below
    // 0x20 other than tab, LF and CR write nothing, so U+0007 is dropped.
    switch (c) {
    case '&': return putLiteral(p, "&amp;");
    case '<': return putLiteral(p, "&lt;");
    case '>': return putLiteral(p, "&gt;");
    case '\'': return putLiteral(p, "&apos;");
    case '"': return putLiteral(p, "&quot;");
    case '\t': return putLiteral(p, "&#9;");
    case '\n': return putLiteral(p, "&#10;");
    case '\r': return putLiteral(p, "&#13;");
    default:
        if (c >= 0x20)
            *p++ = char(c);
        return p;
    }
}

// A text as an attribute value, appended in UTF-8: markup escaped, tab and line breaks as
// references (so that they are not read as blanks), characters XML does not allow (other
// controls, lone surrogates, U+FFFE and U+FFFF) left out.
void appendEscaped(QStringView text, QByteArray& out)
{
    // Sizes the buffer for the worst case and trims it at the end. A BMP character takes at most 3
    // UTF-8 bytes and a surrogate pair takes 4 across its 2 units, so 6 per unit always covers the
    // output.
    const qsizetype start = out.size();
    out.resize(start + kMostEscapedBytes * text.size());
    char* p = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            p = putAscii(c, p);
            continue;
        }
        char32_t code = c;
        // A pair becomes one code point (D83D DE00 gives U+1F600, 4 bytes). A high surrogate with
        // no low surrogate after it is skipped.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
                continue;
            code = QChar::surrogateToUcs4(c, text[++i].unicode());
        } else if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            continue;
        }
        // Plain UTF-8 encoding; for example, U+00E9 becomes 0xC3 then 0xA9.
        if (code < 0x800) {
            *p++ = char(0xc0 | (code >> 6));
        } else if (code < 0x10000) {
            *p++ = char(0xe0 | (code >> 12));
            *p++ = char(0x80 | ((code >> 6) & 0x3f));
        } else {
            *p++ = char(0xf0 | (code >> 18));
            *p++ = char(0x80 | ((code >> 12) & 0x3f));
            *p++ = char(0x80 | ((code >> 6) & 0x3f));
        }
        *p++ = char(0x80 | (code & 0x3f));
    }
    out.resize(p - out.constData());
}

// The same for a text in UTF-8: one of ASCII alone is escaped as it is, any other as the
// text it reads as.
void appendEscaped(QByteArrayView utf8, QByteArray& out)
{
    const qsizetype start = out.size();
    out.resize(start + kMostEscapedBytes * utf8.size());
    char* p = out.data() + start;
    for (const char c : utf8) {
        // On the first byte at or above 0x80, the partial output is dropped and the whole text is
        // escaped again as UTF-16. Lone surrogates and U+FFFE/U+FFFF are then left out just as
        // they are for a QString.
        if (static_cast<unsigned char>(c) >= 0x80) {
            out.resize(start);
            appendEscaped(QString::fromUtf8(utf8), out);
            return;
        }
        p = putAscii(char16_t(c), p);
    }
    out.resize(p - out.constData());
}

// The dt:type and the other attributes of a field's s:datatype element.
QString datatype(const PersistField& f)
{
    // rs:precision is written only when the precision is above zero, so boolean and uuid have
    // none.
    auto fixed = [](const char* type, int length, int precision) {
        QString s = QStringLiteral("dt:type='%1' dt:maxLength='%2'").arg(QLatin1String(type)).arg(length);
        if (precision > 0)
            s += QStringLiteral(" rs:precision='%1'").arg(precision);
        return s + QStringLiteral(" rs:fixedlength='true'");
    };
    switch (f.type) {
    case adSmallInt: return fixed("i2", 2, 5);
    case adInteger: return fixed("int", 4, 10);
    case adSingle: return fixed("r4", 4, 7);
    case adDouble: return fixed("float", 8, 15);
    case adCurrency: return QStringLiteral("dt:type='number' rs:dbtype='currency' dt:maxLength='8' rs:precision='19' rs:fixedlength='true'");
    case adDate: case adDBTimeStamp: return QStringLiteral("dt:type='dateTime' rs:dbtype='variantdate' dt:maxLength='16' rs:fixedlength='true'");
    case adBoolean: return fixed("boolean", 2, 0);
    case adTinyInt: return fixed("i1", 1, 3);
    case adUnsignedTinyInt: return fixed("ui1", 1, 3);
    case adBigInt: return fixed("i8", 8, 19);
    case adNumeric: case adDecimal: return QStringLiteral("dt:type='number' rs:dbtype='numeric' dt:maxLength='19' rs:scale='0' rs:precision='18' rs:fixedlength='true'");
    case adGUID: return fixed("uuid", 16, 0);
    // Variable-length types take the field's definedSize as their dt:maxLength, and so does every
    // type not listed here.
    case adBinary: case adVarBinary: return QStringLiteral("dt:type='bin.hex' dt:maxLength='%1'").arg(f.definedSize);
    case adLongVarBinary: return QStringLiteral("dt:type='bin.hex' dt:maxLength='%1' rs:long='true'").arg(f.definedSize);
    case adLongVarChar: case adLongVarWChar: return QStringLiteral("dt:type='string' dt:maxLength='%1' rs:long='true'").arg(f.definedSize);
    default: return QStringLiteral("dt:type='string' dt:maxLength='%1'").arg(f.definedSize);
    }
}

// A value as its attribute's text, appended.
void appendValue(const QVariant& v, QByteArray& out)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        appendEscaped(*static_cast<const QString*>(v.constData()), out);
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
        out += QByteArray::number(v.toLongLong());
        return;
    case QMetaType::Double:
        // 17 significant digits are enough to read back the same double, and 9 are enough for a
        // float.
        out += QByteArray::number(v.toDouble(), 'g', 17);
        return;
    case QMetaType::Float:
        out += QByteArray::number(double(v.toFloat()), 'g', 9);
        return;
    case QMetaType::QDateTime:
        // No time zone or fractional seconds are written.
        out += v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1();
        return;
    case QMetaType::Bool:
        out += v.toBool() ? "True" : "False";
        return;
    case QMetaType::QByteArray:
        // Bytes are written as hex digits, to match the dt:type of bin.hex.
        out += v.toByteArray().toHex();
        return;
    default:
        appendEscaped(v.toString(), out);
    }
}

// A value of a block of rows as its attribute's text, appended; false for Null (no attribute).
bool appendBlockValue(const RowBlock& block, qsizetype row, int field, QByteArray& out)
{
    // Simple cells are written straight from the block. Whole numbers of a decimal type, and cells
    // of kind Other, fall through to block.value and appendValue.
    const RowBlock::Value& v = block.at(row, field);
    switch (v.kind) {
    case Cell::Null:
        return false;
    case Cell::Text:
        appendEscaped(block.text(v), out);
        return true;
    case Cell::Real:
        out += QByteArray::number(v.real, 'g', 17);
        return true;
    case Cell::Single:
        out += QByteArray::number(double(float(v.real)), 'g', 9);
        return true;
    case Cell::YesNo:
        out += v.whole != 0 ? "True" : "False";
        return true;
    case Cell::Whole:
        if (!isDecimalType(block.type(field))) {
            // The digits go into a buffer on the stack and are appended, with no QVariant or
            // QByteArray made for each value.
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, v.whole).ptr;
            out.append(digits, end - digits);
            return true;
        }
        break;
    case Cell::Other:
        break;
    }
    const QVariant value = block.value(row, field);
    // An invalid or null value gives no attribute, just as Cell::Null does.
    if (!value.isValid() || value.isNull())
        return false;
    appendValue(value, out);
    return true;
}

bool isXmlName(const QString& name)
{
    // Only ASCII names are accepted. A name starting with "xml" in any case is also refused, so
    // "XmlData" is written as c<index>.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.\\-]*$"));
    return pattern.match(name).hasMatch() && !name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
}

} // namespace

void savePersistedXml(const QString& path, const QList<PersistField>& fields, qsizetype rowCount,
                      const std::function<void(qsizetype, qsizetype, RowBlock&)>& readRows,
                      const WriteProgress& progress)
{
    // An existing file is refused with FileExists rather than written over.
    if (QFileInfo::exists(path))
        throw VbError(jeterr::FileExists, QStringLiteral("The file '%1' already exists.").arg(path));
    TargetFile file(path);
    QByteArray out;
    // Empties `out` after each write, so `out` holds at most the header, one block of rows, or the
    // closing tags.
    const auto flush = [&] {
        file.write(out);
        out.resize(0); // keeps its room for the next rows
    };

    QList<QByteArray> attributes;
    for (int i = 0; i < fields.size(); ++i) {
        QByteArray name;
        // Names are escaped once and reused for every row. For example, field 3 named "Unit Price"
        // becomes c3, and the schema keeps the real name in rs:name.
        appendEscaped(isXmlName(fields[i].name) ? fields[i].name : QStringLiteral("c%1").arg(i), name);
        attributes.append(name);
    }

    out += "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
           "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
           "\txmlns:rs='urn:schemas-microsoft-com:rowset'\n"
           "\txmlns:z='#RowsetSchema'>\n"
           "<s:Schema id='RowsetSchema'>\n"
           "\t<s:ElementType name='row' content='eltOnly'>\n";
    for (int i = 0; i < fields.size(); ++i) {
        out += "\t\t<s:AttributeType name='" + attributes[i] + '\'';
        if (!isXmlName(fields[i].name)) {
            out += " rs:name='";
            appendEscaped(fields[i].name, out);
            out += '\'';
        }
        // rs:number counts from 1.
        out += QStringLiteral(" rs:number='%1' rs:nullable='true' rs:writeunknown='true'>\n").arg(i + 1).toUtf8() +
               "\t\t\t<s:datatype " + datatype(fields[i]).toUtf8() + "/>\n" + "\t\t</s:AttributeType>\n";
    }
    out += "\t\t<s:extends type='rs:rowbase'/>\n"
           "\t</s:ElementType>\n"
           "</s:Schema>\n"
           "<rs:data>\n";
    // The header is written before the row writer is made, because its lambda fills and flushes
    // the same `out`.
    flush();
    // The text of each block of rows is made and written by a second thread while the next
    // block is read.
    AsideWriter<RowBlock> rowWriter([&](RowBlock& rows) {
        for (qsizetype row = 0; row < rows.rows(); ++row) {
            out += "\t<z:row";
            for (int c = 0; c < rows.fieldCount(); ++c) {
                // For a Null value, `out` is cut back to its size before " name='", so the row
                // leaves that attribute out.
                const qsizetype before = out.size();
                out += ' ';
                out += attributes[c];
                out += "='";
                if (appendBlockValue(rows, row, c, out))
                    out += '\'';
                else
                    out.resize(before);
            }
            out += "/>\n";
        }
        flush();
    });
    // With rowCount 2500, the blocks start at 0, 1024 and 2048, and the last one reads 452 rows.
    constexpr qsizetype kChunk = 1024;
    ProgressTicker ticker(progress, rowCount);
    RowBlock block;
    for (qsizetype first = 0; first < rowCount; first += kChunk) {
        // The ticker is asked before each block is read; a false from it stops the save.
        if (!ticker.step(first))
            throw VbError(err::UserInterrupt, QStringLiteral("The save was stopped."));
        readRows(first, qMin(kChunk, rowCount - first), block);
        // The check given to hand calls progress with the first row of the block just read. A
        // false from hand stops the save.
        if (!rowWriter.hand(block, [&] { return !progress || progress(first, rowCount); }))
            throw VbError(err::UserInterrupt, QStringLiteral("The save was stopped."));
    }
    // Both finish calls must give true, or the save stops and commit is never reached.
    if (!rowWriter.finish([&] { return !progress || progress(rowCount, rowCount); }) || !ticker.finish())
        throw VbError(err::UserInterrupt, QStringLiteral("The save was stopped."));
    // The closing tags are added only after finish has returned.
    out += "</rs:data>\n</xml>\n";
    flush();
    // Nothing is committed unless every block and the closing tags were written without an
    // exception.
    file.commit();
}

} // namespace nelbo::jet
