#pragma once
// One value of a page of rows, kept without QVariant's per-value cost: pages are read and
// read again as a grid scrolls, and most values are only ever shown as text.

#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace nelbo::jet {

struct Cell {
    enum Kind : quint8 { Null, Whole, Real, Single, YesNo, Text, Other };
    Kind kind = Null;
    qint64 whole = 0;  // Whole; YesNo (0 or -1)
    double real = 0;   // Real, Single
    QString text;      // Text
    QVariant other;    // Other: dates, binary data, values stored unlike their field's type

    QVariant value(int adoType) const; // as Field::Value gives it
    QString asText() const;            // as the program shows it (Null as "")
};

// How a stored value (by SQLite storage class) reads as a field of the given type; Other
// for the general road (dates, binary data, values stored unlike their field).
Cell::Kind storedKind(int storage, int adoType);
// A value of the general road, as Field::Value gives it.
QVariant storedOther(sqlite3_stmt* statement, int column, int adoType);

// Sets `cell` to a stored SQLite value (by storage class) as a field of the given type gives
// it; cells are filled in place, as pages are read into the same cells again and again.
void fillCell(Cell& cell, sqlite3_stmt* statement, int column, int adoType);
void clearCell(Cell& cell);

} // namespace nelbo::jet
