#pragma once
// A published table that puts every save to the test, in a grid built as the table window
// builds its grid, with its cells answered by the window's own cell rules.
//
// Table RB0200A1: GEO_ID, NAME (quotes, commas, a tab and line break, "Ω ✓ ß", 300 characters,
// Null), EMP with its flag EMP_F, PAY with its flag PAY_F (flags of every kind: none, suffix
// p and q, range e, others D and (D)), NOTE (Nulls and empty text).
//
// The grid: GEO_ID locked in a left pane; then Employees and Payroll (value columns beside
// their hidden twins and hidden flag columns captioned as the dictionaries caption them),
// "Name of area" (moved there by the user), a created column PAY / EMP over the suppressed
// operands, and Note. The unbound cells come cell by cell from the grid's event, or from the
// table window's column rules.

#include "exportfixture.h"

#include "tableview/celldisplay.h"
#include "tableview/columnrules.h"
#include "refdata/lookups.h"

namespace nelbo::test {

inline const QString SaveTable = QStringLiteral("RB0200A1");

// The rows: GEO_ID, NAME, EMP, EMP_F, PAY, PAY_F, NOTE.
inline QList<QVariantList> saveRows()
{
    const QVariant null;
    return {
        {"01000US", "He said \"hi\", then left", 1234, "", 5000.25, "", "first"},
        {"04000US01", "tab\there\r\nnext line", 0, "D", 1234.6, "p", null},
        {"04000US02", QStringLiteral("Ω ✓ ß"), 7, "e", null, "", ""},
        {"04000US04", QString(300, QLatin1Char('x')), 12, "(D)", 0.0, " q ", null},
        {"04000US05", null, null, null, 250.0, "", "last"},
        {"04000US06", QStringLiteral("Añasco"), 0, "", 10.0, "", "zero"},
    };
}

inline jet::ConnectionPtr makeSaveTable(const QString& path)
{
    jet::CreateDatabase(path);
    auto conn = openDatabase(path);
    jet::CreateTable(conn, SaveTable,
                     {{QStringLiteral("GEO_ID"), jet::adVarWChar, 12},
                      {QStringLiteral("NAME"), jet::adLongVarWChar, 0},
                      {QStringLiteral("EMP"), jet::adInteger, 0},
                      {QStringLiteral("EMP_F"), jet::adVarWChar, 3},
                      {QStringLiteral("PAY"), jet::adDouble, 0},
                      {QStringLiteral("PAY_F"), jet::adVarWChar, 3},
                      {QStringLiteral("NOTE"), jet::adVarWChar, 10}});
    auto rs = jet::Recordset::create();
    rs->Open(SaveTable, conn, jet::adOpenDynamic, jet::adLockOptimistic, jet::adCmdTable);
    for (const QVariantList& row : saveRows()) {
        rs->AddNew();
        for (int i = 0; i < row.size(); ++i)
            rs->setValue(i, row[i]);
        rs->Update();
    }
    rs->Close();
    return conn;
}

enum SaveColumn {
    SaveRowNumber, SaveGeo, SaveName, SaveEmpTwin, SaveEmp, SaveEmpFlag, SavePayTwin, SavePay, SavePayFlag,
    SaveCreated, SaveNote
};

enum class UnboundCells { ByEvent, ByWindowRules };

// Builds the grid and binds it to the query; the unbound cells follow the table window's rules.
inline jet::RecordsetPtr bindSaveGrid(TDBGrid& grid, const jet::ConnectionPtr& conn, const QString& sql,
                                      UnboundCells cells = UnboundCells::ByEvent)
{
    ResetHeadColList();
    SymbolCodes[7] = QStringLiteral("e");
    SymbolTexts[7] = QStringLiteral("0 to 19 employees");
    grid.setHoldFields(true);
    const auto add = [&](int index, const QString& caption, const QString& field, bool visible) -> Column& {
        Column& c = grid.Columns().Add(index);
        c.setCaption(caption);
        c.setDataField(field);
        c.setVisible(visible);
        c.setWidth(1250);
        return c;
    };
    add(SaveRowNumber, QStringLiteral("Row #"), QString(), false).setTag(QStringLiteral("Rows"));
    add(SaveGeo, QStringLiteral("Geographic area"), QStringLiteral("GEO_ID"), true);
    add(SaveName, QStringLiteral("Name of area"), QStringLiteral("NAME"), true);
    add(SaveEmpTwin, QStringLiteral("Employeesish"), QStringLiteral("EMP"), false);
    Column& emp = add(SaveEmp, QStringLiteral("Employees"), QString(), true);
    emp.setNumberFormat(QStringLiteral("#,##0"));
    emp.setTag(QStringLiteral("EMP"));
    add(SaveEmpFlag, QStringLiteral("Flag: Employees"), QStringLiteral("EMP_F"), false);
    add(SavePayTwin, QStringLiteral("Payroll ($1,000)ish"), QStringLiteral("PAY"), false);
    Column& pay = add(SavePay, QStringLiteral("Payroll ($1,000)"), QString(), true);
    pay.setNumberFormat(QStringLiteral("#,##0"));
    pay.setTag(QStringLiteral("PAY"));
    add(SavePayFlag, QStringLiteral("Flag: Payroll"), QStringLiteral("PAY_F"), false);
    Column& created = add(SaveCreated, QStringLiteral("Pay per employee FIELD"), QString(), true);
    created.setNumberFormat(QStringLiteral("#,##0.00"));
    created.setTag(QStringLiteral("PAY,/,EMP,1"));
    created.setComputed(true);
    add(SaveNote, QStringLiteral("Note"), QStringLiteral("NOTE"), true);

    for (const auto& [field, flag, caption] :
         {std::tuple{"EMP", "EMP_F", "Employees"}, std::tuple{"PAY", "PAY_F", "Payroll ($1,000)"}}) {
        QString name = QString::fromLatin1(field);
        AddHeadCol(name, QString(), QStringLiteral("D"), QString::fromLatin1(flag), QString::fromLatin1(caption),
                   QString::fromLatin1(caption), 500, 0);
    }

    // The user locks GEO_ID in a left pane and moves the name after the payroll.
    Split& left = grid.Splits().Add(0);
    for (int c = 0; c < grid.Columns().Count(); ++c)
        left.setColumnVisible(c, c == SaveGeo);
    grid.Columns().Item(SaveGeo).setVisible(false);
    grid.Columns().Item(SaveName).setOrder(grid.Columns().Item(SavePay).Order());

    auto rs = jet::Recordset::create();
    rs->Open(sql, conn, jet::adOpenStatic, jet::adLockReadOnly);
    const jet::RecordsetPtr clone = rs->Clone();
    if (cells == UnboundCells::ByWindowRules) {
        grid.setUnboundRules([&grid](int column, const jet::Recordset& source) {
            return UnboundColumnRule(grid.Columns(), column, source, FindHeadCol);
        });
        grid.setDataSource(rs);
        return rs;
    }
    QObject::connect(&grid, &TDBGrid::UnboundColumnFetch, &grid,
                     [clone, &grid](jet::Bookmark mark, int col, QVariant& value) {
                         try {
                             clone->setBookmark(mark);
                             if (col == SaveRowNumber) {
                                 value = static_cast<qlonglong>(clone->AbsolutePosition());
                                 return;
                             }
                             const auto flagOf = [&](const QString& field) {
                                 return clone->text(FindHeadCol(field)->FldFlag);
                             };
                             if (col == SaveEmp || col == SavePay) {
                                 const QString field = grid.Columns().Item(col).Tag();
                                 value = OverlayFlag(clone->text(field), flagOf(field));
                             } else if (col == SaveCreated) {
                                 if (clone->field(QStringLiteral("PAY")).isNull() ||
                                     clone->field(QStringLiteral("EMP")).isNull())
                                     return;
                                 const QString flag = CreatedColumnFlag(flagOf(QStringLiteral("PAY")),
                                                                        flagOf(QStringLiteral("EMP")));
                                 value = flag.isEmpty() ? NewColumn(clone->text(QStringLiteral("PAY")),
                                                                    clone->text(QStringLiteral("EMP")),
                                                                    QStringLiteral("/"), QStringLiteral("1"))
                                                        : flag;
                             }
                         } catch (const VbError&) {
                             value = QVariant();
                         }
                     });
    grid.setDataSource(rs);
    return rs;
}

} // namespace nelbo::test
