/*
 * Describes, for each dictionary file and edition, the tables and columns the program reads and
 * the kind of value each must hold, and checks an open connection against that description.
 * ContentsFault maps a file name to its dictionary stem, skips what the running edition does not
 * read, and opens each table with no rows so that only column names and types are compared.
 * CheckDataFileContents checks a data file's table against the fields that the catalogue
 * (DbCDAFFFILEFLD) lists for it, typed by the field dictionary (DbFIELD). Both return a sentence
 * naming the fault, or nothing when the file holds what is read.
 */
#include "refdata/dictionarycontents.h"

#include "platform/jet/columntypes.h"
#include "platform/jet/recordset.h"
#include "platform/win/vberror.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/sqltext.h"

#include <QFileInfo>
#include <QList>

namespace nelbo {

namespace {

// What a column must hold. Counts and levels that some discs keep as text take either.
enum class Kind { Text, Number, YesNo, TextOrNumber };

// The editions that read a table or column.
enum Editions : unsigned { First = 1, Second = 2, Zip = 4, All = First | Second | Zip, NotSecond = First | Zip };

// A column the program reads; `editions` is a mask of Editions bits, and a column outside the
// running edition's bit is not looked for.
struct NeededColumn {
    QString name;
    Kind kind;
    unsigned editions = All;
};

// A table the program reads; when its `editions` mask lacks the running edition, neither it nor
// any of its columns is checked, whatever the columns' own masks say.
struct NeededTable {
    QString name;
    QList<NeededColumn> columns;
    unsigned editions = All;
};

// Makes one Text column per name, all sharing one editions mask.
QList<NeededColumn> texts(std::initializer_list<const char*> names, unsigned editions = All)
{
    QList<NeededColumn> columns;
    for (const char* name : names)
        columns.append({QLatin1String(name), Kind::Text, editions});
    return columns;
}

// Makes one YesNo column per name, all sharing one editions mask.
QList<NeededColumn> flags(const QStringList& names, unsigned editions = All)
{
    QList<NeededColumn> columns;
    for (const QString& name : names)
        columns.append({name, Kind::YesNo, editions});
    return columns;
}

// Turns the literals into a QStringList so both overloads build their columns in one place.
QList<NeededColumn> flags(std::initializer_list<const char*> names, unsigned editions = All)
{
    QStringList list;
    for (const char* name : names)
        list << QLatin1String(name);
    return flags(list, editions);
}

// The programme flag columns shared by DD_VALIDVAL and DD_NAICS2002; DD_NAICS1997 and DD_PRODSERV
// list their own shorter sets.
const QStringList programmeFlags = {QStringLiteral("ADV"), QStringLiteral("BDG"),   QStringLiteral("JXW"),
                                    QStringLiteral("IA"),  QStringLiteral("Quodd"), QStringLiteral("GRN"),
                                    QStringLiteral("PVW")};

// The quick-report work tables: what the fills write and the report designs read.
QList<NeededTable> reportTables()
{
    // The figure columns fldData1 to fldDataN, all text: figures(4) gives fldData1, fldData2,
    // fldData3 and fldData4.
    const auto figures = [](int count) {
        QList<NeededColumn> columns;
        for (int i = 1; i <= count; ++i)
            columns.append({QStringLiteral("fldData%1").arg(i), Kind::Text});
        return columns;
    };
    // The footnote switch that three of the report tables put first.
    const NeededColumn footnote{QStringLiteral("SHOWFOOTNOTEFLAG"), Kind::YesNo};
    // No table or column here names editions, so every edition checks all of them.
    return {
        {QStringLiteral("GeoRpt"), texts({"GEOGRAPHY", "POPULATION", "NAICS2002", "NAICSDesc", "TYPE"}) + figures(4)},
        {QStringLiteral("GeoGRNRpt"),
         texts({"GEOGRAPHY", "POPULATION", "NAICS2002", "NAICSDesc", "RACE_GROUP", "TYPE"}) + figures(5)},
        {QStringLiteral("IndSmallRpt"), QList<NeededColumn>{footnote} + texts({"GEOGRAPHY", "POPULATION"}) + figures(4)},
        {QStringLiteral("INDGRNRpt"), texts({"GEOGRAPHY", "POPULATION", "RACE_GROUP"}) + figures(5)},
        {QStringLiteral("ProdIndRpt"), QList<NeededColumn>{footnote} + texts({"Code", "Desc"}) + figures(2)},
        {QStringLiteral("ProdInd2Rpt"), QList<NeededColumn>{footnote} + texts({"GEOGRAPHY", "Code", "Desc"}) + figures(2)},
        {QStringLiteral("ManMinRpt"), texts({"Code", "Desc", "Units"}) + figures(3)},
        {QStringLiteral("ManMin2Rpt"), texts({"GEOGRAPHY", "Code", "Desc"}) + figures(1)},
        {QStringLiteral("IndProdRpt"), texts({"Code", "Desc"}) + figures(2)},
        {QStringLiteral("IndProd2Rpt"), texts({"GEOGRAPHY", "Code", "Desc"}) + figures(2)},
        {QStringLiteral("Struct"), texts({"TABLE"})},
        {QStringLiteral("QuickRpt"), QList<NeededColumn>{{QStringLiteral("TopicNo"), Kind::TextOrNumber}} +
                                         texts({"Topic", "ReportTables", "Tables", "DataFile"})},
    };
}

// The tables of the dictionary with the stem ("DD_FIELD"), named as the running edition names
// them; none for a stem that is no dictionary.
QList<NeededTable> neededTables(const QString& stem)
{
    // Upper-cased so that "dd_field" and "DD_FIELD" match alike; the tables returned are named as
    // the running edition names them, except the availability branch below.
    const QString s = stem.toUpper();
    // The second group of flags is read outside the second edition only, so a VKD disc passes
    // without them.
    if (s == QLatin1String("DD_CDAFFFILE"))
        return {{TblCDAFFFILE,
                 texts({"cshrtname", "program", "sector", "series", "longname", "dbdir", "filddesc", "naicsver", "rtype",
                        "xtab1", "xtab2"}) +
                     QList<NeededColumn>{{QStringLiteral("cdnum"), Kind::TextOrNumber},
                                         {QStringLiteral("progress"), Kind::TextOrNumber}} +
                     flags({"usflag", "stflag", "cntyflag", "csaflag", "mesaflag", "misaflag", "mdflag", "cenregion",
                            "comregion", "zipflag", "cenregionflag", "comregionflag", "offflag", "placeflag", "yrhist"}) +
                     flags({"conscity", "naics2", "naics3", "naics4", "naics5", "naics6", "prod5", "prod6", "prod7",
                            "prod8", "prod10", "availprd"},
                           NotSecond)}};
    // One column list serves both tables; the Z table is looked for only in the zip-code edition,
    // while the plain one is looked for in every edition.
    if (s == QLatin1String("DD_CDAFFFILEFLD")) {
        const QList<NeededColumn> columns =
            texts({"cshrtname", "fldname", "LongName", "ColHead", "FldDesc"}) +
            QList<NeededColumn>{{QStringLiteral("sortcolm"), Kind::Number}} + flags({"ShowCol", "ShowRow", "ShowStub"});
        return {{TblCDAFFFILEFLD, columns}, {TblCDAFFFILEFLDZ, columns, Zip}};
    }
    if (s == QLatin1String("DD_FIELD"))
        return {{TblFIELD, texts({"Fldname", "longname", "fldtype", "stubfile", "colhead", "flagfld", "flddesc"}) +
                               QList<NeededColumn>{{QStringLiteral("no_decimal"), Kind::TextOrNumber}} +
                               flags({"showrow", "showcol", "showstub", "JXW", "IA", "Quodd", "GRN", "PVW"}) +
                               flags(SectorFlagColumns())}};
    // The second table is looked for under the literal name "footnote", whatever the edition.
    if (s == QLatin1String("DD_FOOTNOTES"))
        return {{TblFOOTNOTES, texts({"FootID", "FootText"})}, {QStringLiteral("footnote"), texts({"prodline", "lngtext"})}};
    if (s == QLatin1String("DD_GEOREF"))
        return {{TblGEOREF, texts({"GEO_ID", "GEOTYPE", "ST", "COUNTY", "PLACE", "MSA", "CSA", "MD", "TITLE1", "TITLE2",
                                   "TITLE3", "TEXTDEF", "MAPDEF"}) +
                                QList<NeededColumn>{{QStringLiteral("POP2002"), Kind::TextOrNumber},
                                                    {QStringLiteral("POP1997"), Kind::TextOrNumber}}}};
    if (s == QLatin1String("DD_ZIPREF"))
        // Read under this name whatever the edition's table suffix (the zip-code areas of a code column).
        return {{QStringLiteral("DD_ZIPREF"), texts({"GEO_ID", "GEOTYPE", "ST", "ZIPCODE", "TITLE1", "TITLE2", "TITLE3"})}};
    if (s == QLatin1String("HELPFILE"))
        return {{TblHELPFile, texts({"formname", "controlname"}) +
                                  QList<NeededColumn>{{QStringLiteral("MapId"), Kind::TextOrNumber}}},
                {TblHTMLFile, texts({"idxname", "dirname", "filename"})}};
    if (s == QLatin1String("DD_VALIDVAL"))
        return {{TblVALIDVAL, texts({"fldname", "fldvalue", "lscname", "valdesc"}) + flags(SectorFlagColumns()) +
                                  flags(programmeFlags)}};
    if (s == QLatin1String("DD_MATFUEL"))
        return {{TblMATFUEL, texts({"MFCode", "LSCName"})}};
    if (s == QLatin1String("DD_NAICS2002"))
        return {{TblNAICS2002, texts({"NAICS2002", "parent", "short_ttl", "long_ttl", "definition"}) +
                                   QList<NeededColumn>{{QStringLiteral("INDLEVEL"), Kind::TextOrNumber}} +
                                   flags(SectorFlagColumns()) + flags(programmeFlags)}};
    if (s == QLatin1String("DD_NAICS1997"))
        return {{TblNAICS1997, texts({"NAICS1997", "parent", "short_ttl", "long_ttl", "definition"}) +
                                   QList<NeededColumn>{{QStringLiteral("INDLEVEL"), Kind::TextOrNumber}} +
                                   flags({"ADV", "BDG", "JXW", "PVW"})}};
    if (s == QLatin1String("DD_NAICS2003"))
        return {{TblNAICS2003, texts({"NAICS2003", "parent", "short_ttl", "long_ttl", "definition"}) +
                                   QList<NeededColumn>{{QStringLiteral("INDLEVEL"), Kind::TextOrNumber}}}};
    if (s == QLatin1String("DD_NAICS2002BDG"))
        return {{TblNAICS2002BDG, texts({"NAICS02BDG", "long_ttl", "NAICS2002", "NAICS1997"})}};
    if (s == QLatin1String("DD_NAICS1997BDG"))
        return {{TblNAICS1997BDG, texts({"NAICS97BDG", "long_ttl", "NAICS1997"})}};
    if (s == QLatin1String("DD_VALSYN"))
        return {{TblVALSYN, texts({"code", "val_synonym", "fldname"})}};
    if (s == QLatin1String("DD_PRODSERV"))
        return {{TblPRODSERV, texts({"PSCODE", "LSCNAME", "parent", "FLDNAME"}) +
                                  QList<NeededColumn>{{QStringLiteral("BLFLAG"), Kind::TextOrNumber},
                                                      {QStringLiteral("PLEVEL"), Kind::TextOrNumber}} +
                                  flags(ProductSectorFlagColumns()) + flags({"IA", "PVW"})}};
    // The quick-report database is held to the work tables that the report fills write.
    if (s == QLatin1String("QUICKRPT"))
        return reportTables();
    if (s == QLatin1String("DD_UNITS"))
        return {{TblUNITS, texts({"UOMCode", "UOMText"})}};
    if (s == QLatin1String("DD_SYMBOLS"))
        return {{TblSYMBOLS, texts({"symbol", "lscname"})}};
    if (s == QLatin1String("DD_SURVINSTSECT"))
        // The zip-code edition's file holds its own copies of the programmes and instruments.
        return {{TblSURVINSTSECT, texts({"SECTOR", "INSTNAME"})},
                {TblSURVINST, texts({"INSTNAME", "PARINSTNAME"}), Zip},
                {TblSURVINSTPAR, texts({"Program", "SurvName", "PARINSTNAME"}), Zip}};
    if (s == QLatin1String("DD_PUBSER"))
        return {{TblPUBSER, texts({"Series", "LongTitl"})}};
    if (s == QLatin1String("DD_SURVINSTPAR"))
        return {{TblSURVINSTPAR, texts({"Program", "SurvName", "PARINSTNAME"})}};
    if (s == QLatin1String("DD_SURVINST"))
        return {{TblSURVINST, texts({"INSTNAME", "PARINSTNAME"})}};
    if (s == QLatin1String("DD_SURVINSTCOMM"))
        return {{TblSURVINSTCOMM, texts({"Program", "Sector", "Subject", "Contact", "Phone", "Email"})}};
    // Returns `stem` as given rather than the upper-cased `s`, so the table is looked for under
    // the file's own spelling.
    if (s == QLatin1String("AVAILGEO") || s == QLatin1String("AVAILIND"))
        // The availability reports' one table, named like the file.
        return {{stem, texts({"Program", "ProgramName", "Sector", "cshrtname", "FileTitle", "LevelCode", "LevelName"}) +
                           QList<NeededColumn>{{QStringLiteral("Progress"), Kind::TextOrNumber}} + flags({"Available"})}};
    // A stem that is no dictionary gives no tables, so ContentsFault finds no fault in such a
    // file.
    return {};
}

// Gives one Editions bit to test against the masks; VKDFlag wins when both flags are set.
unsigned runningEdition()
{
    return VKDFlag ? Second : ZIPFlag ? Zip : First;
}

// The dictionary a file name is of: its base name, or that name without the edition's suffix.
QList<NeededTable> neededTablesOfFile(const QString& fileName)
{
    // For "C:/disc/DD_FIELDZ.mdb" the base is "DD_FIELDZ": it is no stem, it ends with "Z", and
    // the chopped "DD_FIELD" is looked up instead.
    const QString base = QFileInfo(fileName).completeBaseName();
    if (QList<NeededTable> tables = neededTables(base); !tables.isEmpty())
        return tables;
    // Only the first suffix that matches is chopped; if the chopped name is no stem either, the
    // empty list of neededTables is returned.
    for (const char* suffix : {"VKD", "Z"})
        if (base.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return neededTables(base.chopped(int(qstrlen(suffix))));
    return {};
}

// Whole-number types also count as yes-or-no, since flags may be kept as integers.
bool isWholeNumberType(int type)
{
    return type == jet::adTinyInt || type == jet::adUnsignedTinyInt || type == jet::adSmallInt ||
           type == jet::adInteger || type == jet::adBigInt;
}

bool isNumberType(int type)
{
    return isWholeNumberType(type) || type == jet::adSingle || type == jet::adDouble || type == jet::adCurrency ||
           type == jet::adDecimal || type == jet::adNumeric;
}

// Whether a column of ADO type `type` can serve a column of kind `kind`; a TextOrNumber column
// passes either test.
bool holds(int type, Kind kind)
{
    if (type == jet::adEmpty) // no declared type: the values are read as they were stored
        return true;
    switch (kind) {
    case Kind::Text: return jet::isTextType(type);
    case Kind::Number: return isNumberType(type);
    case Kind::YesNo: return type == jet::adBoolean || isWholeNumberType(type);
    case Kind::TextOrNumber: return jet::isTextType(type) || isNumberType(type);
    }
    // Reached only for a value outside the four kinds.
    return false;
}

// The words that end the type fault, as in "does not hold a number".
QString kindText(Kind kind)
{
    switch (kind) {
    case Kind::Text: return QStringLiteral("text");
    case Kind::Number: return QStringLiteral("a number");
    case Kind::YesNo: return QStringLiteral("yes or no");
    case Kind::TextOrNumber: return QStringLiteral("text or a number");
    }
    return {};
}

// Opens the table's columns without its rows; false when the file has no such table.
bool openEmpty(jet::Recordset& rs, const QString& table, const jet::ConnectionPtr& connection)
{
    try {
        rs.Open(QStringLiteral("select * from ") + SqlName(table) + QStringLiteral(" where 1 = 0"), connection);
    } catch (const VbError&) {
        return false;
    }
    return true;
}

} // namespace

// A function-local static built on first call: the eighteen sector flag columns, from SECTOR21 to
// SECTOR81.
const QStringList& SectorFlagColumns()
{
    static const QStringList columns = {
        QStringLiteral("SECTOR21"), QStringLiteral("SECTOR22"), QStringLiteral("SECTOR23"), QStringLiteral("SECTOR31"),
        QStringLiteral("SECTOR42"), QStringLiteral("SECTOR44"), QStringLiteral("SECTOR48"), QStringLiteral("SECTOR51"),
        QStringLiteral("SECTOR52"), QStringLiteral("SECTOR53"), QStringLiteral("SECTOR54"), QStringLiteral("SECTOR55"),
        QStringLiteral("SECTOR56"), QStringLiteral("SECTOR61"), QStringLiteral("SECTOR62"), QStringLiteral("SECTOR71"),
        QStringLiteral("SECTOR72"), QStringLiteral("SECTOR81")};
    return columns;
}

// The sector flags without SECTOR23, seventeen names, built once from SectorFlagColumns.
const QStringList& ProductSectorFlagColumns()
{
    static const QStringList columns = [] {
        QStringList all = SectorFlagColumns();
        all.removeOne(QStringLiteral("SECTOR23"));
        return all;
    }();
    return columns;
}

// Stops at the first fault and returns it as a sentence: a missing table, then within each table a
// missing column or one whose type does not fit its kind. Returns empty when everything read is
// present or the file is no dictionary.
QString ContentsFault(const QString& fileName, const jet::ConnectionPtr& connection)
{
    const unsigned edition = runningEdition();
    for (const NeededTable& table : neededTablesOfFile(fileName)) {
        if (!(table.editions & edition))
            continue;
        // A fresh recordset for each table, so no columns carry over from the previous one.
        auto rs = jet::Recordset::create();
        if (!openEmpty(*rs, table.name, connection))
            return QStringLiteral("It has no table %1.").arg(table.name);
        for (const NeededColumn& column : table.columns) {
            if (!(column.editions & edition))
                continue;
            const int index = rs->fieldIndex(column.name);
            // fieldIndex gives a negative index when the column is absent.
            if (index < 0)
                return QStringLiteral("Its table %1 has no column %2.").arg(table.name, column.name);
            if (!holds(rs->field(index).Type(), column.kind))
                return QStringLiteral("The column %1 of its table %2 does not hold %3.")
                    .arg(column.name, table.name, kindText(column.kind));
        }
        // Closed before the next table is opened.
        rs->Close();
    }
    return {};
}

// Unlike ContentsFault, collects every missing column into one fault, and also reports area ids
// held as numbers through idsNotText.
DataFileContents CheckDataFileContents(const jet::ConnectionPtr& connection, const QString& table,
                                       const QString& cshrtname)
{
    DataFileContents contents;
    auto rs = jet::Recordset::create();
    if (!openEmpty(*rs, table, connection)) {
        contents.fault = QStringLiteral("It has no table %1.").arg(table);
        return contents;
    }
    // The fields that the catalogue lists for the file, with the field dictionary's type letter;
    // without the catalogue open there is nothing to hold the file against.
    const auto isOpen = [](const jet::ConnectionPtr& c) { return c && c->State() == jet::adStateOpen; };
    // With either catalogue closed, the result has no fault and idsNotText stays false.
    if (!isOpen(DbCDAFFFILEFLD) || !isOpen(DbFIELD))
        return contents;
    auto listed = jet::Recordset::create();
    // The fields that the catalogue lists for `cshrtname`, from the edition's file-field table;
    // SqlValue escapes the value inside its quotes.
    listed->Open(QStringLiteral("select fldname from ") + FileFieldTable(ZIPFlag) + QStringLiteral(" where cshrtname = '") +
                     SqlValue(cshrtname) + QLatin1Char('\''),
                 DbCDAFFFILEFLD, jet::adOpenStatic, jet::adLockReadOnly);
    // Each listed name, trimmed and escaped, becomes a quoted item of the in list below.
    QStringList quoted;
    for (; !listed->EOF(); listed->MoveNext())
        quoted << QLatin1Char('\'') + SqlValue(listed->text(QStringLiteral("fldname")).trimmed()) + QLatin1Char('\'');
    // No listed fields means nothing to check, and it keeps the in list from being empty, which
    // the query could not take.
    if (quoted.isEmpty())
        return contents;
    auto fields = jet::Recordset::create();
    // Only listed names that the field dictionary also holds come back, so a listed name absent
    // from DD_FIELD is never checked.
    fields->Open(QStringLiteral("select fldname, fldtype from ") + TblFIELD + QStringLiteral(" where fldname in (") +
                     quoted.join(QLatin1Char(',')) + QLatin1Char(')'),
                 DbFIELD, jet::adOpenStatic, jet::adLockReadOnly);
    QStringList missing;
    for (; !fields->EOF(); fields->MoveNext()) {
        const QString name = fields->text(QStringLiteral("fldname")).trimmed();
        const int index = rs->fieldIndex(name);
        // A figure without its flag field shows itself: only the flags are missed.
        if (index < 0 && fields->text(QStringLiteral("fldtype")).trimmed().compare(QLatin1String("F"), Qt::CaseInsensitive) != 0) {
            // Names are compared case-insensitively, so a field the catalogue lists twice is named
            // once.
            if (!missing.contains(name, Qt::CaseInsensitive))
                missing << name;
        } else if (index >= 0 && name.compare(QLatin1String("GEO_ID"), Qt::CaseInsensitive) == 0 &&
                   !holds(rs->field(index).Type(), Kind::Text)) {
            // Area ids hold letters ("01000US"): held as numbers they show as stored, with no titles.
            contents.idsNotText = true;
        }
    }
    // With "A" and "B" both missing, the fault reads "Its table T has no column A, B, which the
    // catalogue lists for it."
    rs->Close();
    if (!missing.isEmpty())
        contents.fault = QStringLiteral("Its table %1 has no column %2, which the catalogue lists for it.")
                             .arg(table, missing.join(QStringLiteral(", ")));
    return contents;
}

} // namespace nelbo
