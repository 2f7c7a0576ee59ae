#include "platform/jet/persistxml.h"

#include "platform/jet/adotypes.h"
#include "platform/jet/sqlite.h"
#include "platform/jet/vbtext.h"
#include "platform/win/errnums.h"
#include "platform/win/targetfile.h"
#include "platform/win/vberror.h"
#include "platform/win/xmltext.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

namespace nelbo::jet {

namespace {

// An attribute value: markup escaped, tab and line breaks as references (so that they are not
// read as blanks), characters XML does not allow left out.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : xmlAllowed(text)) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\t': out += QLatin1String("&#9;"); break;
        case '\n': out += QLatin1String("&#10;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        default: out += c;
        }
    }
    return out;
}

// The dt:type and the other attributes of a field's s:datatype element.
QString datatype(const PersistField& f)
{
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
    case adBinary: case adVarBinary: return QStringLiteral("dt:type='bin.hex' dt:maxLength='%1'").arg(f.definedSize);
    case adLongVarBinary: return QStringLiteral("dt:type='bin.hex' dt:maxLength='%1' rs:long='true'").arg(f.definedSize);
    case adLongVarChar: case adLongVarWChar: return QStringLiteral("dt:type='string' dt:maxLength='%1' rs:long='true'").arg(f.definedSize);
    default: return QStringLiteral("dt:type='string' dt:maxLength='%1'").arg(f.definedSize);
    }
}

QString valueText(const PersistField& f, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toHex());
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Float:
        return QString::number(double(v.toFloat()), 'g', 9);
    default:
        Q_UNUSED(f);
        return v.toString();
    }
}

bool isXmlName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.\\-]*$"));
    return pattern.match(name).hasMatch() && !name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
}

} // namespace

void savePersistedXml(const QString& path, const QList<PersistField>& fields, qsizetype rowCount,
                      const std::function<const std::vector<QVariant>&(qsizetype, qsizetype)>& readRows,
                      const WriteProgress& progress)
{
    if (QFileInfo::exists(path))
        throw VbError(jeterr::FileExists, QStringLiteral("The file '%1' already exists.").arg(path));
    TargetFile file(path);
    QString out;
    const auto flush = [&] {
        file.write(out.toUtf8());
        out.clear();
    };

    QStringList attributes;
    for (int i = 0; i < fields.size(); ++i)
        attributes.append(isXmlName(fields[i].name) ? fields[i].name : QStringLiteral("c%1").arg(i));

    out += QLatin1String("<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
                         "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
                         "\txmlns:rs='urn:schemas-microsoft-com:rowset'\n"
                         "\txmlns:z='#RowsetSchema'>\n"
                         "<s:Schema id='RowsetSchema'>\n"
                         "\t<s:ElementType name='row' content='eltOnly'>\n");
    for (int i = 0; i < fields.size(); ++i) {
        out += QStringLiteral("\t\t<s:AttributeType name='") + escaped(attributes[i]) + QLatin1Char('\'');
        if (attributes[i] != fields[i].name)
            out += QStringLiteral(" rs:name='") + escaped(fields[i].name) + QLatin1Char('\'');
        out += QStringLiteral(" rs:number='%1' rs:nullable='true' rs:writeunknown='true'>\n").arg(i + 1) +
               QStringLiteral("\t\t\t<s:datatype ") + datatype(fields[i]) + QStringLiteral("/>\n") +
               QStringLiteral("\t\t</s:AttributeType>\n");
    }
    out += QLatin1String("\t\t<s:extends type='rs:rowbase'/>\n"
                         "\t</s:ElementType>\n"
                         "</s:Schema>\n"
                         "<rs:data>\n");
    const qsizetype nf = fields.size();
    constexpr qsizetype kChunk = 256;
    ProgressTicker ticker(progress, rowCount);
    for (qsizetype first = 0; first < rowCount; first += kChunk) {
        if (!ticker.step(first))
            throw VbError(err::UserInterrupt, QStringLiteral("The save was stopped."));
        const qsizetype count = qMin(kChunk, rowCount - first);
        const std::vector<QVariant>& rows = readRows(first, count);
        for (qsizetype r = 0; r < count; ++r) {
            out += QLatin1String("\t<z:row");
            for (qsizetype c = 0; c < nf; ++c) {
                const QVariant& v = rows[size_t(r * nf + c)];
                if (!v.isValid() || v.isNull())
                    continue;
                out += QLatin1Char(' ') + attributes[c] + QStringLiteral("='") + escaped(valueText(fields[c], v)) +
                       QLatin1Char('\'');
            }
            out += QLatin1String("/>\n");
        }
        flush();
    }
    if (!ticker.finish())
        throw VbError(err::UserInterrupt, QStringLiteral("The save was stopped."));
    out += QLatin1String("</rs:data>\n</xml>\n");
    flush();
    file.commit();
}

} // namespace nelbo::jet
