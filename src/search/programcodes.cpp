/*
 * Answers which survey programmes hold data for one filter value. dictionaryOf maps the table name
 * to a dictionary kind, and that kind picks the connection, the flag columns selected, the
 * flag-to-programme rules and the sector-and-level prefix. GetProgramCodes runs ProgramCodesSQL
 * and composes these pieces from the first row. GetCommonPrograms intersects two such programme
 * lists.
 */
#include "search/programcodes.h"

#include "platform/jet/recordset.h"
#include "platform/win/dialogs.h"
#include "refdata/ddnames.h"
#include "refdata/dictionarycontents.h"
#include "refdata/dictionaries.h"
#include "refdata/geocodes.h"
#include "refdata/sqltext.h"
#include "search/searchselection.h"

#include <QStringList>

namespace nelbo {

namespace {

enum class Dictionary { None, GeoRef, ValidVal, Naics2002, Naics1997, Field, ProdServ };

// Names are compared without regard to case, and an empty configured name is skipped, so an empty
// table never matches an unset one; the first match in the array wins.
Dictionary dictionaryOf(const QString& table)
{
    const std::pair<const QString*, Dictionary> names[] = {
        {&TblGEOREF, Dictionary::GeoRef},       {&TblVALIDVAL, Dictionary::ValidVal},
        {&TblNAICS2002, Dictionary::Naics2002}, {&TblNAICS1997, Dictionary::Naics1997},
        {&TblFIELD, Dictionary::Field},         {&TblPRODSERV, Dictionary::ProdServ}};
    for (const auto& [name, dictionary] : names) {
        if (!name->isEmpty() && name->compare(table, Qt::CaseInsensitive) == 0)
            return dictionary;
    }
    return Dictionary::None;
}

const jet::ConnectionPtr& connectionOf(Dictionary dictionary)
{
    switch (dictionary) {
    case Dictionary::GeoRef: return DbGEOREF;
    case Dictionary::ValidVal: return DbVALIDVAL;
    case Dictionary::Naics2002: return DbNAICS2002;
    case Dictionary::Naics1997: return DbNAICS1997;
    case Dictionary::Field: return DbFIELD;
    case Dictionary::ProdServ: return DbPRODSERV;
    case Dictionary::None: break;
    }
    static const jet::ConnectionPtr none;
    return none;
}

// The columns selected must cover every flag that flaggedPrograms and productSectors read for the
// same dictionary. The geography query selects geo_id instead, so it gets no columns here.
QString programColumns(Dictionary dictionary)
{
    const QString all = QStringLiteral("ADV, BDG, JXW, IA, Quodd, GRN, PVW");
    switch (dictionary) {
    case Dictionary::ValidVal: return SectorFlagColumns().join(QLatin1String(", ")) + QLatin1String(", ") + all;
    case Dictionary::Naics2002:
        return QLatin1String("INDLEVEL, ") + SectorFlagColumns().join(QLatin1String(", ")) + QLatin1String(", ") + all;
    case Dictionary::Naics1997: return QStringLiteral("INDLEVEL, ADV, BDG, JXW, PVW");
    case Dictionary::Field:
        return SectorFlagColumns().join(QLatin1String(", ")) + QLatin1String(", JXW, IA, Quodd, GRN, PVW");
    case Dictionary::ProdServ:
        return QLatin1String("PLEVEL as INDLEVEL, ") + ProductSectorFlagColumns().join(QLatin1String(", ")) +
               QLatin1String(", IA, PVW");
    case Dictionary::GeoRef:
    case Dictionary::None: break;
    }
    return {};
}

bool flagSet(const jet::Recordset& rs, const QString& column)
{
    const QVariant value = rs.value(column);
    // A null column counts as unset.
    return !value.isNull() && value.toBool();
}

bool anySet(const jet::Recordset& rs, const QStringList& columns)
{
    for (const QString& column : columns) {
        if (flagSet(rs, column))
            return true;
    }
    return false;
}

QString quoted(const QString& code)
{
    return QLatin1Char('\'') + code + QLatin1Char('\'');
}

const QString fivePrograms = QStringLiteral("'PV','JX','TL','QD','GR'");

// Uses only the value's length and characters. Seven characters give the five shared codes. Eight
// give 'WZ' when ConvertGeoType of the first seven is "13". Any other length reads characters 8
// and 9 as a number: 57 gives 'IA', and a shorter value reads 0. The single entry already holds
// its commas.
QStringList geographyPrograms(const QString& value)
{
    if (value.size() == 7)
        return {fivePrograms};
    if (value.size() == 8)
        return {ConvertGeoType(value.left(7)) == QLatin1String("13") ? QStringLiteral("'WZ'") : fivePrograms};
    return {LeadingNumber(value.mid(7, 2)) > 56 ? QStringLiteral("'IA'") : fivePrograms};
}

// The programmes of the flag columns, in the order of the rules.
QStringList flaggedPrograms(const jet::Recordset& rs, Dictionary dictionary, const QString& value)
{
    QStringList codes;
    auto add = [&codes](bool set, const char* code) {
        if (set)
            codes << quoted(QLatin1String(code));
    };
    switch (dictionary) {
    case Dictionary::GeoRef: return geographyPrograms(value);
    case Dictionary::ValidVal:
    case Dictionary::Naics2002:
    case Dictionary::Field:
        add(anySet(rs, SectorFlagColumns()), "TL");
        add(flagSet(rs, QStringLiteral("JXW")), "JX");
        add(flagSet(rs, QStringLiteral("IA")), "IA");
        add(flagSet(rs, QStringLiteral("GRN")), "GR");
        add(flagSet(rs, QStringLiteral("Quodd")), "QD");
        add(flagSet(rs, QStringLiteral("PVW")), "PV");
        // The field dictionary's query has no ADV or BDG columns, so the field dictionary skips
        // this rule.
        if (dictionary != Dictionary::Field)
            add(flagSet(rs, QStringLiteral("ADV")) || flagSet(rs, QStringLiteral("BDG")), "TL");
        break;
    case Dictionary::Naics1997:
        // Every 1997 code carries 'TL' whatever its flags.
        add(true, "TL");
        add(flagSet(rs, QStringLiteral("JXW")), "JX");
        add(flagSet(rs, QStringLiteral("ADV")) || flagSet(rs, QStringLiteral("BDG")), "TL");
        add(flagSet(rs, QStringLiteral("PVW")), "PV");
        break;
    case Dictionary::ProdServ:
        add(anySet(rs, ProductSectorFlagColumns()), "TL");
        add(flagSet(rs, QStringLiteral("IA")), "IA");
        add(flagSet(rs, QStringLiteral("PVW")), "PV");
        break;
    case Dictionary::None: break;
    }
    return codes;
}

QString productSectors(const jet::Recordset& rs)
{
    QStringList sectors;
    for (const QString& column : ProductSectorFlagColumns()) {
        // The last two characters of each set flag column's name become a quoted sector, in column
        // order; a set column whose name ends in 42 adds '42'.
        if (flagSet(rs, column))
            sectors << quoted(column.right(2));
    }
    return sectors.join(QLatin1Char(','));
}

QString sectorAndLevel(const jet::Recordset& rs, Dictionary dictionary, const QString& value)
{
    switch (dictionary) {
    // Gives the sector and a two-digit level. For 1997, value "2361" with INDLEVEL 4 gives "23"
    // then "04"; for 2002, the sector first passes through FoldSector.
    case Dictionary::Naics2002: return FoldSector(value.left(2)) + QLatin1Char('0') + rs.text(QStringLiteral("INDLEVEL"));
    case Dictionary::Naics1997: return value.left(2) + QLatin1Char('0') + rs.text(QStringLiteral("INDLEVEL"));
    case Dictionary::ProdServ: {
        QString level = rs.text(QStringLiteral("INDLEVEL"));
        // An empty level becomes "0" and a single digit is padded, so product levels 5 and 12 give
        // "0005" and "0012".
        if (level.isEmpty())
            level = QStringLiteral("0");
        if (level.size() == 1)
            level.prepend(QLatin1Char('0'));
        return QLatin1String("00") + level;
    }
    case Dictionary::Field: return QStringLiteral("000");
    case Dictionary::GeoRef:
    case Dictionary::ValidVal:
    case Dictionary::None: break;
    }
    return QStringLiteral("0000");
}

} // namespace

int LeadingNumber(const QString& text)
{
    // "57ab" gives 57; "x5" gives 0.
    int number = 0;
    for (const QChar c : text) {
        if (!c.isDigit())
            break;
        number = number * 10 + c.digitValue();
    }
    return number;
}

QString ProgramCodesSQL(const QString& value, const QString& table, const QString& field)
{
    const Dictionary dictionary = dictionaryOf(table);
    if (dictionary == Dictionary::None)
        return {};
    // The geography query ignores value and field and only tests that the table holds a row of
    // geotype 01; the answer itself comes from geographyPrograms.
    if (dictionary == Dictionary::GeoRef)
        return QLatin1String("select geo_id from ") + table + QLatin1String(" where geotype = '01'");
    QString sql = QLatin1String("select ") + programColumns(dictionary) + QLatin1String(" from ") + table;
    // Valid values are keyed by field name and value together; the other dictionaries match value
    // against the column named by field, inserted as given.
    if (dictionary == Dictionary::ValidVal)
        return sql + QLatin1String(" where fldname = '") + SqlValue(field) + QLatin1String("' and fldvalue = '") +
               SqlValue(value) + QLatin1Char('\'');
    return sql + QLatin1String(" where ") + field + QLatin1String(" = '") + SqlValue(value) + QLatin1Char('\'');
}

QString GetProgramCodes(const QString& value, const QString& table, const QString& field)
{
    const Dictionary dictionary = dictionaryOf(table);
    auto rs = jet::Recordset::create();
    rs->Open(ProgramCodesSQL(value, table, field), connectionOf(dictionary), jet::adOpenStatic, jet::adLockReadOnly);
    // A result with no row at all answers NoProgramAnswer and skips composing.
    if (rs->EOF() && rs->BOF()) {
        rs->Close();
        return NoProgramAnswer;
    }
    QStringList codes = flaggedPrograms(*rs, dictionary, value);
    if (dictionary == Dictionary::Field && codes.isEmpty()) {
        MsgBox(QStringLiteral("No program set for field: ") + value, vbOKOnly);
        codes << QStringLiteral("'TL'");
    }
    // Example for the 1997 dictionary: value "2361" with INDLEVEL 4 and JXW set gives
    // "2304'TL','JX'!". Only products add sectors after the "!".
    const QString answer = sectorAndLevel(*rs, dictionary, value) + codes.join(QLatin1Char(',')) + QLatin1Char('!') +
                           (dictionary == Dictionary::ProdServ ? productSectors(*rs) : QString());
    rs->Close();
    return answer;
}

QString GetCommonPrograms(const QString& tmpProg1, const QString& tmpProg2)
{
    // An empty input gives an empty list rather than one empty entry, so two empty texts answer
    // empty.
    const QStringList first = tmpProg1.isEmpty() ? QStringList() : tmpProg1.split(QLatin1Char(','));
    const QStringList second = tmpProg2.isEmpty() ? QStringList() : tmpProg2.split(QLatin1Char(','));
    QStringList common;
    for (const QString& entry : first) {
        for (const QString& other : second) {
            // Entries compare as whole texts, spaces included: "'TL','JX'" and "'JX','PV'" give
            // "'JX'".
            if (entry == other)
                common << entry;
        }
    }
    return common.join(QLatin1Char(','));
}

} // namespace nelbo
