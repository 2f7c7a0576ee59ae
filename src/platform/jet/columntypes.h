#pragma once
// Field types as the old data-access interface gives them (type code and defined size),
// from and to the declared column types that the layer writes into its SQLite files.

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace nelbo::jet {

struct FieldType {
    int type = 0;          // DataTypeEnum
    long definedSize = 0;  // characters for text, bytes for the rest
};

// "VARCHAR(6) COLLATE NOCASE", "SMALLINT", "DOUBLE", "CURRENCY", ...
// Text columns compare without regard to case, as Jet's do.
QString declaredType(int adoType, long size, int precision = 0, int scale = 0);

// From a declared type as SQLite reports it ("VARCHAR(6)", "INTEGER", "" ...).
FieldType fieldTypeFromDeclared(const QString& declared);

// For a result column that has no declared type: from the storage class of a value.
FieldType fieldTypeFromStorage(int sqliteType);

bool isTextType(int adoType);

// A stored value (by SQLite storage class) as the field of that type gives it:
// booleans as bool, dates as QDateTime, single as float, whole numbers as int or qlonglong.
QVariant fieldValue(int adoType, const QVariant& stored);

// A double as the layer stores it: SQLite keeps neither NaN (it stores Null) nor -0 (it stores
// 0), so those go as their text in a blob, which fieldValue reads back as the double.
QVariant storedReal(double value);

// A value set by a caller, as the layer stores it (booleans -1/0, dates as ISO text).
QVariant storedValue(int adoType, const QVariant& value);

// The text, in UTF-8, that a number set into a field of this type reads back as once stored
// (as Recordset::text gives it): whole-number fields round it, single fields keep 7 digits,
// currency fields 4 decimals.
void appendStoredNumber(int adoType, double number, QByteArray& out);

} // namespace nelbo::jet
