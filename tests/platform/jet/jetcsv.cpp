// jetcsv: prints a table, or the result of a query, of a database file through the data layer as CSV.
//   jetcsv FILE TABLE           every row of the table
//   jetcsv FILE --sql "SELECT"  the rows of a query in the program's Jet SQL
//   jetcsv FILE --tables        the table names, one a line
// With --types before FILE, a second line gives each field's type code.
// Texts are quoted with " (doubled inside), dates are yyyy-MM-dd HH:mm:ss, yes/no is 1 or 0,
// binary data is hexadecimal and Null is empty.

#include "platform/jet/catalog.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlite.h"
#include "platform/win/vberror.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

using namespace nelbo;

namespace {

QString quoted(const QString& s)
{
    QString out = s;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString csvValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDateTime:
        return quoted(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toHex());
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Float:
        return QString::number(double(v.toFloat()), 'g', 7);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toString();
    default:
        return quoted(v.toString());
    }
}

int usage()
{
    QTextStream(stderr) << "usage: jetcsv [--types] FILE TABLE | jetcsv FILE --sql \"SELECT ...\" | jetcsv FILE --tables\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool withTypes = !args.isEmpty() && args.first() == QLatin1String("--types");
    if (withTypes)
        args.removeFirst();
    if (args.size() < 2)
        return usage();
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    try {
        auto conn = jet::Connection::create();
        conn->Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + args[0] + QLatin1Char(';'), jet::adModeRead);
        if (args[1] == QLatin1String("--tables")) {
            for (const QString& name : jet::TableNames(conn))
                out << name << '\n';
            return 0;
        }
        QString sql;
        if (args[1] == QLatin1String("--sql")) {
            if (args.size() < 3)
                return usage();
            sql = args[2];
        } else {
            sql = QStringLiteral("select * from ") + jet::bracketIdentifier(args[1]);
        }
        auto rs = jet::Recordset::create();
        rs->Open(sql, conn, jet::adOpenStatic, jet::adLockReadOnly);
        if (rs->State() == jet::adStateClosed)
            return 0;
        QStringList header, types;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            header.append(rs->field(i).Name());
            types.append(QString::number(rs->field(i).Type()));
        }
        out << header.join(QLatin1Char(',')) << '\n';
        if (withTypes)
            out << types.join(QLatin1Char(',')) << '\n';
        for (; !rs->EOF(); rs->MoveNext()) {
            QStringList row;
            for (int i = 0; i < rs->fieldCount(); ++i)
                row.append(csvValue(rs->value(i)));
            out << row.join(QLatin1Char(',')) << '\n';
        }
    } catch (const VbError& e) {
        out.flush();
        QTextStream(stderr) << "error " << e.number() << ": " << e.description() << '\n';
        return 1;
    }
    return 0;
}
