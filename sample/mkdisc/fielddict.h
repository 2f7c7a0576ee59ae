#pragma once
// The field dictionary of each edition (DD_FIELD) and the valid values of coded fields
// (DD_VALIDVAL), with the storage type each field has in the data files.

#include "discdb.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace nelbo::mkdisc {

// The 18 sectors that have a yes/no column in DD_FIELD, DD_VALIDVAL and DD_NAICS2002.
const QStringList& dictionarySectors();
// The programme columns of DD_FIELD (DD_VALIDVAL and DD_NAICS2002 also have ADV and BDG).
const QStringList& programmeColumns();

// Yes/no columns named prefix + sector for the 18 sectors (17 without construction), and their
// values for a list of sectors.
QList<Column> sectorColumns(const QString& prefix, bool withConstruction);
QVariantList sectorFlags(const QStringList& sectors, bool withConstruction);

struct FieldDef {
    QString name;
    Column storage;     // type and size in the data files
    QString fldtype;    // G, I, C, O, D, F
    QString colhead, longname, stubfile, decimals, flagfld, flddesc;
    bool showrow = false, showcol = false, showstub = false;
    QStringList sectors;    // the SECTORnn columns set
    QStringList programmes; // JXW, IA, Quodd, GRN, PVW set
};

struct ValidValue {
    QString fldname, fldvalue, lscname, valdesc;
    QStringList sectors, programmes;
};

class FieldDictionary {
public:
    // edition 1 (also the zip-code edition's) or 2.
    explicit FieldDictionary(int edition);

    const QList<FieldDef>& fields() const { return m_fields; }
    const FieldDef* find(const QString& name) const;
    const QList<ValidValue>& validValues() const { return m_values; }
    // The valid values of one field, in source order.
    QList<const ValidValue*> valuesOf(const QString& fldname) const;

private:
    QList<FieldDef> m_fields;
    QHash<QString, int> m_index; // upper-cased name
    QList<ValidValue> m_values;
};

// Parses a storage code of fields.txt or layouts.txt ("T20", "L", "D" ...) for a column name.
Column storageColumn(const QString& name, const QString& code);

} // namespace nelbo::mkdisc
