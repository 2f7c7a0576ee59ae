#pragma once
// A small published table and a grid over it built as the table window builds its grid, for
// the export tests; and helpers that answer the closing message boxes and record the error
// boxes and status texts.
//
// Table CB0200A1 (field names in mixed case, as data files have them):
//   Geo_ID VARCHAR(12), naics2002 VARCHAR(6), Estab INTEGER, Estab_F VARCHAR(1), PayAnn DOUBLE,
//   Rate CURRENCY, Optax VARCHAR(1), Updated DATETIME, Tiny BYTE, Ratio REAL
// Rows, in order:
//   01000US   31-33 1234 ""  5000.25 1.5  A 2002-01-01 3    0.5
//   04000US01 311   56   D   Null    2.25 T Null       Null Null
//   04000US02 3111  7    p   12.5    Null A 2002-12-31 255  1.25
//   04000US04 3112  0    e   0       0    T Null       0    0

#include "filebytes.h"
#include "export/ivrasave.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/catalog.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/win/dialogresponder.h"
#include "refdata/shellhooks.h"
#include "tableview/headcols.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

namespace nelbo::test {

inline const QString FixtureTable = QStringLiteral("CB0200A1");

inline jet::ConnectionPtr openDatabase(const QString& path)
{
    auto conn = jet::Connection::create();
    conn->Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    return conn;
}

// Adds the rows to a table, each value by its field's place.
inline void addRows(const jet::ConnectionPtr& conn, const QString& table, const QList<QVariantList>& rows)
{
    auto rs = jet::Recordset::create();
    rs->Open(table, conn, jet::adOpenDynamic, jet::adLockOptimistic, jet::adCmdTable);
    for (const QVariantList& row : rows) {
        rs->AddNew();
        for (int i = 0; i < row.size(); ++i)
            rs->setValue(i, row[i]);
        rs->Update();
    }
    rs->Close();
}

inline jet::ConnectionPtr makeCensusTable(const QString& path)
{
    jet::CreateDatabase(path);
    auto conn = openDatabase(path);
    jet::CreateTable(conn, FixtureTable,
                     {{QStringLiteral("Geo_ID"), jet::adVarWChar, 12},
                      {QStringLiteral("naics2002"), jet::adVarWChar, 6},
                      {QStringLiteral("Estab"), jet::adInteger, 0},
                      {QStringLiteral("Estab_F"), jet::adVarWChar, 1},
                      {QStringLiteral("PayAnn"), jet::adDouble, 0},
                      {QStringLiteral("Rate"), jet::adCurrency, 0},
                      {QStringLiteral("Optax"), jet::adVarWChar, 1},
                      {QStringLiteral("Updated"), jet::adDate, 0},
                      {QStringLiteral("Tiny"), jet::adUnsignedTinyInt, 0},
                      {QStringLiteral("Ratio"), jet::adSingle, 0}});
    const QVariant null;
    const auto date = [](int y, int m, int d) { return QVariant(QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC)); };
    const QList<QVariantList> rows = {
        {"01000US", "31-33", 1234, "", 5000.25, 1.5, "A", date(2002, 1, 1), 3, 0.5},
        {"04000US01", "311", 56, "D", null, 2.25, "T", null, null, null},
        {"04000US02", "3111", 7, "p", 12.5, null, "A", date(2002, 12, 31), 255, 1.25},
        {"04000US04", "3112", 0, "e", 0.0, 0.0, "T", null, 0, 0.0},
    };
    addRows(conn, FixtureTable, rows);
    return conn;
}

// Column positions of the table window's grid over the table.
enum FixtureColumn {
    ColRowNumber,  // "Row #", unbound, hidden: not written
    ColGeo,        // bound Geo_ID
    ColNaics,      // bound naics2002 with value items that translate
    ColEstabTwin,  // the hidden bound twin of the value column: not written
    ColEstab,      // the value column of Estab (unbound, "#,##0", texts with flags)
    ColEstabFlag,  // "flag field" of Estab_F, hidden; its owner is visible: written
    ColPay,        // bound PayAnn with a number format, two-line caption with dots
    ColOptax,      // bound Optax, width 1: not written
    ColRatio,      // created column (no descriptor), "#,##0.00"
    ColRemarks,    // unbound text column with a 300-character text in the first row
    ColStrayFlag,  // "flag field" of Updated, no owner: not written
    FixtureColumnCount
};

// What the Estab value column shows for a value and its flag, as the table window shows it.
inline QVariant estabCell(const QVariant& value, const QString& flag)
{
    if (flag.isEmpty())
        return value;
    if (flag == QLatin1String("p"))
        return value.toString() + flag;
    if (flag == QLatin1String("e"))
        return QStringLiteral("0 to 19 employees");
    return flag;
}

// Builds the grid's columns, registers the descriptors and binds the grid to the query. The
// unbound cells come from a clone of the recordset, as in the table window.
inline jet::RecordsetPtr bindCensusGrid(TDBGrid& grid, const jet::ConnectionPtr& conn,
                                        const QString& sql = QStringLiteral("select * from CB0200A1"))
{
    ResetHeadColList();
    grid.setHoldFields(true);
    const auto add = [&](int index, const QString& caption, const QString& field, bool visible) -> Column& {
        Column& c = grid.Columns().Add(index);
        c.setCaption(caption);
        c.setDataField(field);
        c.setVisible(visible);
        c.setWidth(1250);
        return c;
    };
    add(ColRowNumber, QStringLiteral("Row #"), QString(), false).setTag(QStringLiteral("Rows"));
    add(ColGeo, QStringLiteral("Geographic identifier"), QStringLiteral("Geo_ID"), true);
    Column& naics = add(ColNaics, QStringLiteral("NAICS code"), QStringLiteral("naics2002"), true);
    naics.ValueItems().Add(QStringLiteral("311"), QStringLiteral("Food manufacturing"));
    naics.ValueItems().setTranslate(true);
    add(ColEstabTwin, QStringLiteral("Number of establishmentsish"), QStringLiteral("Estab"), false);
    Column& estab = add(ColEstab, QStringLiteral("Number of establishments"), QString(), true);
    estab.setNumberFormat(QStringLiteral("#,##0"));
    estab.setTag(QStringLiteral("ESTAB"));
    add(ColEstabFlag, QStringLiteral("flag field"), QStringLiteral("Estab_F"), false);
    add(ColPay, QStringLiteral("Annual\r\npayroll (U.S. $)"), QStringLiteral("PayAnn"), true)
        .setNumberFormat(QStringLiteral("#,##0.00"));
    add(ColOptax, QStringLiteral("Optax"), QStringLiteral("Optax"), true).setWidth(1);
    Column& ratio = add(ColRatio, QStringLiteral("Ratio FIELD"), QString(), true);
    ratio.setNumberFormat(QStringLiteral("#,##0.00"));
    ratio.setTag(QStringLiteral("Estab,/,PayAnn,1"));
    add(ColRemarks, QStringLiteral("Remarks"), QString(), true);
    add(ColStrayFlag, QStringLiteral("flag field"), QStringLiteral("Updated"), false);

    QString estabField = QStringLiteral("Estab");
    AddHeadCol(estabField, QString(), QStringLiteral("D"), QStringLiteral("Estab_F"),
               QStringLiteral("Number of establishments"), QStringLiteral("Number of establishments"), 0, 0);
    QString geoField = QStringLiteral("Geo_ID");
    AddHeadCol(geoField, QString(), QStringLiteral("A"), QString(), QStringLiteral("Geographic identifier"),
               QStringLiteral("Geographic identifier"), 0, 0);

    auto rs = jet::Recordset::create();
    rs->Open(sql, conn, jet::adOpenStatic, jet::adLockReadOnly);
    const jet::RecordsetPtr clone = rs->Clone();
    QObject::connect(&grid, &TDBGrid::UnboundColumnFetch, &grid,
                     [clone](jet::Bookmark mark, int col, QVariant& value) {
                         clone->setBookmark(mark);
                         if (col == ColEstab) {
                             value = estabCell(clone->value(QStringLiteral("Estab")), clone->text(QStringLiteral("Estab_F")));
                         } else if (col == ColRatio) {
                             const QVariant pay = clone->value(QStringLiteral("PayAnn"));
                             const double divisor = pay.toDouble();
                             value = pay.isNull() || divisor == 0
                                         ? QVariant(QStringLiteral("N"))
                                         : QVariant(clone->value(QStringLiteral("Estab")).toDouble() / divisor);
                         } else if (col == ColRemarks) {
                             value = clone->text(QStringLiteral("Geo_ID")) == QLatin1String("01000US")
                                         ? QString(300, QLatin1Char('x'))
                                         : QStringLiteral("none");
                         }
                     });
    grid.setDataSource(rs);
    return rs;
}

// Records the error boxes and status texts of the code under test.
struct ShellRecorder {
    QStringList errors;   // "number: description"
    QStringList statuses; // texts, with ", please wait..." when busy

    ShellRecorder()
    {
        shellHooks().showError = [this](long number, const QString& description) {
            errors << QString::number(number) + QStringLiteral(": ") + description;
        };
        shellHooks().showStatus = [this](const QString& text, bool busy) {
            statuses << (busy ? text + QStringLiteral(", please wait...") : text);
        };
    }
    ~ShellRecorder()
    {
        shellHooks().showError = nullptr;
        shellHooks().showStatus = nullptr;
    }
};

// The message boxes shown since the responder was last cleared.
inline QStringList messagesShown()
{
    QStringList texts;
    for (const DialogResponder::Shown& shown : DialogResponder::instance().shown())
        if (shown.kind == DialogKind::Message)
            texts << shown.prompt;
    return texts;
}

// Answers the next `count` message boxes with OK.
inline void answerOk(int count = 1)
{
    for (int i = 0; i < count; ++i)
        DialogResponder::instance().answerButton(vbOK);
}

// The export object's events in the order raised: "start", "progress n", "end", "cancel".
struct ExportEvents {
    QStringList events;

    explicit ExportEvents(ivrasave& save)
    {
        QObject::connect(&save, &ivrasave::FileStart, [this] { events << QStringLiteral("start"); });
        QObject::connect(&save, &ivrasave::FileProgress, [this](qint32 row) { events << QStringLiteral("progress %1").arg(row); });
        QObject::connect(&save, &ivrasave::FileEnd, [this] { events << QStringLiteral("end"); });
        QObject::connect(&save, &ivrasave::FileCancel, [this] { events << QStringLiteral("cancel"); });
    }
};

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

} // namespace nelbo::test
