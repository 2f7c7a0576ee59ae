/*
 * Builds one edition's dictionary databases in the Auxil folder from the disc sources and help
 * set. writeDictionaries makes a DictionaryWriter, and its writeAll calls one private method per
 * database. Each method opens a DiscDatabase named by a stem plus fileSuffix, creates its tables
 * named by the stem plus tableSuffix, fills them row by row, closes the file and records its path
 * in m_written. Row values are built in the same order as the column lists they fill, so a column
 * added to a list must be matched by a value in its rows. The first edition then adds the
 * reference dictionaries, and the zip-code edition adds its zip areas, both to the returned list.
 */
#include "dictionaries.h"

#include "discdb.h"
#include "failure.h"
#include "referencedbs.h"
#include "sourcetext.h"

#include <QDir>
#include <QMap>

namespace nelbo::mkdisc {

namespace {

// Text that is empty, null or not, is stored as a database null rather than an empty string; the
// optional columns below go through this.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The catalogue's yes/no columns and the catalogue flag that sets each.
const QList<std::pair<QString, QString>>& catalogueFlags()
{
    // Each pair is a column and the flag that sets it. catalogue() uses this list both for its
    // columns and for every row's values, so the list order is the column order. The cenregion and
    // comregion flags each fill two columns.
    static const QList<std::pair<QString, QString>> flags = {
        {QStringLiteral("usflag"), QStringLiteral("us")},          {QStringLiteral("stflag"), QStringLiteral("st")},
        {QStringLiteral("offflag"), QStringLiteral("off")},        {QStringLiteral("cenregionflag"), QStringLiteral("cenregion")},
        {QStringLiteral("cenregion"), QStringLiteral("cenregion")}, {QStringLiteral("cntyflag"), QStringLiteral("cnty")},
        {QStringLiteral("placeflag"), QStringLiteral("place")},    {QStringLiteral("conscity"), QStringLiteral("cons")},
        {QStringLiteral("csaflag"), QStringLiteral("csa")},        {QStringLiteral("mesaflag"), QStringLiteral("mesa")},
        {QStringLiteral("misaflag"), QStringLiteral("misa")},      {QStringLiteral("mdflag"), QStringLiteral("md")},
        {QStringLiteral("comregionflag"), QStringLiteral("comregion")}, {QStringLiteral("comregion"), QStringLiteral("comregion")},
        {QStringLiteral("zipflag"), QStringLiteral("zip")},        {QStringLiteral("naics2"), QStringLiteral("n2")},
        {QStringLiteral("naics3"), QStringLiteral("n3")},          {QStringLiteral("naics4"), QStringLiteral("n4")},
        {QStringLiteral("naics5"), QStringLiteral("n5")},          {QStringLiteral("naics6"), QStringLiteral("n6")},
        {QStringLiteral("naics7"), QStringLiteral("n7")},          {QStringLiteral("naics8"), QStringLiteral("n8")},
        {QStringLiteral("prod5"), QStringLiteral("p5")},           {QStringLiteral("prod6"), QStringLiteral("p6")},
        {QStringLiteral("prod7"), QStringLiteral("p7")},           {QStringLiteral("prod8"), QStringLiteral("p8")},
        {QStringLiteral("prod10"), QStringLiteral("p10")},         {QStringLiteral("yrhist"), QStringLiteral("yrhist")},
        {QStringLiteral("availprd"), QStringLiteral("availprd")},
    };
    return flags;
}

// Holds the sources, help set and edition for one run, with both suffixes worked out once in the
// constructor. m_written gathers each closed database's path in writing order. The held references
// must outlive the writer.
class DictionaryWriter {
public:
    DictionaryWriter(const DiscSources& sources, const HelpSet& help, Edition edition, const QString& auxil)
        : m_sources(sources), m_help(help), m_edition(edition), m_auxil(auxil), m_fs(fileSuffix(edition)), m_ts(tableSuffix(edition))
    {
    }

    QStringList writeAll();

private:
    // Callers pass the stem with m_fs already added: DD_FIELD plus Z in the zip-code edition gives
    // DD_FIELDZ.mdb under the Auxil folder.
    QString path(const QString& stem) const { return QDir(m_auxil).filePath(stem + QStringLiteral(".mdb")); }
    // The first and zip-code editions both read the first field dictionary; only the second
    // edition reads its own.
    const FieldDictionary& fields() const { return m_edition == Edition::Second ? m_sources.secondFields : m_sources.firstFields; }
    // The edition number matched against the first field of pubser.txt and survey.txt; the
    // zip-code edition counts as 1, so it gets the first edition's rows.
    int sourceEdition() const { return m_edition == Edition::Second ? 2 : 1; }

    void catalogue();
    void fileFields();
    void fileFieldRows(TableWriter& table);
    void fieldDictionary();
    void fieldRows(TableWriter& table);
    void validValues();
    QList<Column> validValueColumns() const;
    void validValueRows(TableWriter& table);
    void symbols();
    void publicationSeries();
    void surveys();
    void surveyTable(DiscDatabase& db, const QString& which);
    void helpFile();

    const DiscSources& m_sources;
    const HelpSet& m_help;
    Edition m_edition;
    QString m_auxil;
    QString m_fs, m_ts;
    QStringList m_written;
};

// Each step writes its own database, so this order only sets the order of the returned paths.
// Before its references, the first edition writes ten files here: the eight suffixed ones plus the
// unsuffixed survey programme and instrument files. The second edition writes ten, all ending in
// VKD. The zip-code edition writes the eight Z files plus its zip areas.
QStringList DictionaryWriter::writeAll()
{
    catalogue();
    fileFields();
    helpFile();
    validValues();
    symbols();
    surveys();
    publicationSeries();
    fieldDictionary();
    if (m_edition == Edition::First)
        m_written += writeReferenceDictionaries(m_sources, m_auxil);
    if (m_edition == Edition::Zip)
        m_written.append(writeZipAreas(m_sources, m_auxil));
    return m_written;
}

void DictionaryWriter::catalogue()
{
    const QString name = QStringLiteral("DD_CDAFFFILE");
    DiscDatabase db(path(name + m_fs));
    // Fourteen text columns, then one yes/no column per catalogueFlags() pair is appended below.
    QList<Column> columns = {text(QStringLiteral("cshrtname"), 20), text(QStringLiteral("shrtname"), 20), text(QStringLiteral("cdnum"), 4),
                             text(QStringLiteral("program"), 2),    text(QStringLiteral("sector"), 2),    text(QStringLiteral("series"), 2),
                             text(QStringLiteral("progress"), 1),   text(QStringLiteral("longname"), 255), text(QStringLiteral("dbdir"), 50),
                             text(QStringLiteral("filddesc"), 100), text(QStringLiteral("naicsver"), 10), text(QStringLiteral("rtype"), 20),
                             text(QStringLiteral("xtab1"), 20),     text(QStringLiteral("xtab2"), 20)};
    for (const auto& [column, flag] : catalogueFlags())
        columns.append(yesNo(column));
    {
        // The block ends the TableWriter before db.close() runs, as in each method here.
        TableWriter table = db.createTable(name + m_ts, columns);
        for (const CatalogueEntry* entry : m_sources.catalogue.entries(m_edition)) {
            // Both cshrtname and shrtname take the entry's cshrtname. program, sector, series,
            // progress, longname and dbdir are stored as they are, empty or not.
            QVariantList row = {entry->cshrtname, entry->cshrtname, textOrNull(entry->cdnum), entry->program, entry->sector,
                                entry->series, entry->progress, entry->longname, entry->dbdir, textOrNull(entry->filddesc),
                                textOrNull(entry->naicsver), textOrNull(entry->rtype), textOrNull(entry->xtab1), textOrNull(entry->xtab2)};
            for (const auto& [column, flag] : catalogueFlags())
                row.append(yn(entry->has(flag)));
            table.add(row);
        }
    }
    db.close();
    m_written.append(db.path());
}

void DictionaryWriter::fileFieldRows(TableWriter& table)
{
    for (const CatalogueEntry* entry : m_sources.catalogue.entries(m_edition)) {
        // sortcolm counts every layout column, skipped ones included, so a family member keeps the
        // layout's numbering with gaps. For layout columns 1 (no member), 2 (another member) and 3
        // (this member), the rows get 1 and 3.
        int sortcolm = 0;
        for (const LayoutColumn& column : m_sources.catalogue.layout(*entry)) {
            ++sortcolm;
            // A family's member lists only the fields marked for it (or for every member).
            if (!column.member.isNull() && entry->cshrtname.right(1) != QString(column.member))
                continue;
            const FieldDef* field = column.field;
            QVariantList row = {entry->cshrtname, column.column.name, sortcolm};
            // A per-file override supplies every descriptive value itself. Otherwise a known field
            // gives its heading and show flags, with a null long name and description. A layout
            // column without a field is shown as a column only, with all text null.
            if (const FileFieldOverride* own = m_sources.catalogue.fieldOverride(entry->cshrtname, column.column.name)) {
                row << own->longName << textOrNull(own->colHead) << yn(own->showCol) << yn(own->showRow) << yn(own->showStub)
                    << textOrNull(own->fldDesc);
            } else if (field) {
                row << QVariant() << field->colhead << yn(field->showcol) << yn(field->showrow) << yn(field->showstub) << QVariant();
            } else {
                row << QVariant() << QVariant() << yn(true) << yn(false) << yn(false) << QVariant();
            }
            table.add(row);
        }
    }
}

void DictionaryWriter::fileFields()
{
    // Nine columns, matched by the nine values that fileFieldRows builds for each row.
    const QList<Column> columns = {text(QStringLiteral("cshrtname"), 20), text(QStringLiteral("fldname"), 30), longInt(QStringLiteral("sortcolm")),
                                   text(QStringLiteral("LongName"), 255), text(QStringLiteral("ColHead"), 100), yesNo(QStringLiteral("ShowCol")),
                                   yesNo(QStringLiteral("ShowRow")),     yesNo(QStringLiteral("ShowStub")),   text(QStringLiteral("FldDesc"), 100)};
    DiscDatabase db(path(QStringLiteral("DD_CDAFFFILEFLD") + m_fs));
    {
        TableWriter table = db.createTable(QStringLiteral("DD_CDAFFFILEFLD") + m_ts, columns);
        fileFieldRows(table);
    }
    // The zip-code edition reads its per-file fields from the Z table, and its field headings from
    // the plain one, both in this database.
    if (m_edition == Edition::Zip) {
        // The Z table gets the same rows as the plain one, built a second time from the catalogue.
        TableWriter table = db.createTable(QStringLiteral("DD_CDAFFFILEFLDZ"), columns);
        fileFieldRows(table);
    }
    db.close();
    m_written.append(db.path());
}

void DictionaryWriter::fieldRows(TableWriter& table)
{
    // Each field of the edition's dictionary gives one row: the eleven base values, then
    // sectorFlags with the same true argument as the sectorColumns call in fieldDictionary, then
    // one yes/no per programmeColumns() entry in that list's order.
    for (const FieldDef& field : fields().fields()) {
        QVariantList row = {field.name,           field.longname,           field.fldtype,         textOrNull(field.stubfile), field.colhead,
                            field.decimals,       textOrNull(field.flagfld), textOrNull(field.flddesc), yn(field.showrow),   yn(field.showcol),
                            yn(field.showstub)};
        row += sectorFlags(field.sectors, true);
        for (const QString& programme : programmeColumns())
            row.append(yn(field.programmes.contains(programme)));
        table.add(row);
    }
}

void DictionaryWriter::fieldDictionary()
{
    QList<Column> columns = {text(QStringLiteral("Fldname"), 30), text(QStringLiteral("longname"), 255), text(QStringLiteral("fldtype"), 1),
                             text(QStringLiteral("stubfile"), 50), text(QStringLiteral("colhead"), 100), text(QStringLiteral("no_decimal"), 2),
                             text(QStringLiteral("flagfld"), 30), text(QStringLiteral("flddesc"), 100), yesNo(QStringLiteral("showrow")),
                             yesNo(QStringLiteral("showcol")),   yesNo(QStringLiteral("showstub"))};
    columns += sectorColumns(QStringLiteral("SECTOR"), true);
    for (const QString& programme : programmeColumns())
        columns.append(yesNo(programme));
    DiscDatabase db(path(QStringLiteral("DD_FIELD") + m_fs));
    {
        TableWriter table = db.createTable(QStringLiteral("DD_FIELD") + m_ts, columns);
        fieldRows(table);
    }
    // Start-up links the valid values into the unsuffixed field database only; the zip-code
    // edition's own holds a copy.
    if (m_edition == Edition::Zip) {
        // Same columns and rows as validValues() writes into DD_VALIDVALZ.mdb, whose table also
        // has the plain name because m_ts is empty for this edition.
        TableWriter table = db.createTable(QStringLiteral("DD_VALIDVAL"), validValueColumns());
        validValueRows(table);
    }
    db.close();
    m_written.append(db.path());
}

// Shared by validValues() and the zip-code copy in fieldDictionary(), so the two tables match.
// validValueRows must append its values in this same order.
QList<Column> DictionaryWriter::validValueColumns() const
{
    QList<Column> columns = {text(QStringLiteral("fldname"), 30), text(QStringLiteral("fldvalue"), 20), text(QStringLiteral("lscname"), 255),
                             text(QStringLiteral("valdesc"), 50)};
    columns += sectorColumns(QStringLiteral("Sector"), true);
    columns << yesNo(QStringLiteral("ADV")) << yesNo(QStringLiteral("BDG"));
    for (const QString& programme : programmeColumns())
        columns.append(yesNo(programme));
    return columns;
}

void DictionaryWriter::validValueRows(TableWriter& table)
{
    for (const ValidValue& value : fields().validValues()) {
        // lscname is stored as given even when empty; only valdesc becomes null.
        QVariantList row = {value.fldname, value.fldvalue, value.lscname, textOrNull(value.valdesc)};
        row += sectorFlags(value.sectors, true);
        // ADV and BDG are always written as No.
        row << yn(false) << yn(false);
        for (const QString& programme : programmeColumns())
            row.append(yn(value.programmes.contains(programme)));
        table.add(row);
    }
}

void DictionaryWriter::validValues()
{
    DiscDatabase db(path(QStringLiteral("DD_VALIDVAL") + m_fs));
    {
        TableWriter table = db.createTable(QStringLiteral("DD_VALIDVAL") + m_ts, validValueColumns());
        validValueRows(table);
    }
    db.close();
    m_written.append(db.path());
}

void DictionaryWriter::symbols()
{
    DiscDatabase db(path(QStringLiteral("DD_SYMBOLS") + m_fs));
    {
        TableWriter table = db.createTable(QStringLiteral("DD_SYMBOLS") + m_ts, {text(QStringLiteral("symbol"), 10), text(QStringLiteral("lscname"), 255)});
        // Each two-field record becomes a row. There is no edition filter, so every edition gets
        // the same symbols.
        for (const Record& record : readSource(QStringLiteral("symbols.txt"), 2))
            table.add({record.at(0), record.at(1)});
    }
    db.close();
    m_written.append(db.path());
}

void DictionaryWriter::publicationSeries()
{
    DiscDatabase db(path(QStringLiteral("DD_PUBSER") + m_fs));
    {
        TableWriter table = db.createTable(QStringLiteral("DD_PUBSER") + m_ts, {text(QStringLiteral("Series"), 2), text(QStringLiteral("LongTitl"), 100)});
        // Records hold edition, series and title; only rows for sourceEdition() are kept.
        for (const Record& record : readSource(QStringLiteral("pubser.txt"), 3))
            if (record.at(0).toInt() == sourceEdition())
                table.add({record.at(1), record.at(2)});
    }
    db.close();
    m_written.append(db.path());
}

// The survey tables: programmes (DD_SURVINSTPAR), their instruments (DD_SURVINST) and the sectors
// each instrument covers (DD_SURVINSTSECT).
void DictionaryWriter::surveyTable(DiscDatabase& db, const QString& which)
{
    // survey.txt records hold edition, programme, survey name, parent instrument, instrument and
    // sector. The edition filter runs again on every call.
    QList<Record> records;
    for (const Record& record : readSource(QStringLiteral("survey.txt"), 6))
        if (record.at(0).toInt() == sourceEdition())
            records.append(record);
    if (which == QLatin1String("DD_SURVINSTPAR")) {
        TableWriter table = db.createTable(which + m_ts, {text(QStringLiteral("Program"), 2), text(QStringLiteral("SurvName"), 100),
                                                          text(QStringLiteral("PARINSTNAME"), 50)});
        // One row per distinct programme code: the first record with a code supplies the survey
        // and parent instrument names, and later records with that code are dropped. done is
        // searched linearly.
        QStringList done;
        for (const Record& record : std::as_const(records))
            if (!done.contains(record.at(1))) {
                done.append(record.at(1));
                table.add({record.at(1), record.at(2), record.at(3)});
            }
    } else if (which == QLatin1String("DD_SURVINST")) {
        TableWriter table = db.createTable(which + m_ts, {text(QStringLiteral("INSTNAME"), 100), text(QStringLiteral("PARINSTNAME"), 50)});
        // Every record gives a row; duplicates are not removed.
        for (const Record& record : std::as_const(records))
            table.add({record.at(4), record.at(3)});
    } else {
        // Any name other than the two above writes the sector table.
        TableWriter table = db.createTable(which + m_ts, {text(QStringLiteral("SECTOR"), 2), text(QStringLiteral("INSTNAME"), 100)});
        for (const Record& record : std::as_const(records))
            table.add({record.at(5), record.at(4)});
    }
}

void DictionaryWriter::surveys()
{
    // The programme database is never suffixed "Z": the zip-code edition reads the first edition's.
    const QString parSuffix = m_edition == Edition::Second ? QStringLiteral("VKD") : QString();
    // Only the first and second editions write the programme and instrument databases. For the
    // first, both files and tables are unsuffixed; for the second, both end in VKD.
    if (m_edition != Edition::Zip) {
        for (const QString& stem : {QStringLiteral("DD_SURVINSTPAR"), QStringLiteral("DD_SURVINST")}) {
            DiscDatabase db(path(stem + parSuffix));
            surveyTable(db, stem);
            db.close();
            m_written.append(db.path());
        }
    }
    // The sector table goes into the edition's suffixed file, for example DD_SURVINSTSECTZ.mdb in
    // the zip-code edition.
    DiscDatabase db(path(QStringLiteral("DD_SURVINSTSECT") + m_fs));
    surveyTable(db, QStringLiteral("DD_SURVINSTSECT"));
    // Start-up links the other two tables into the unsuffixed sector database only; the zip-code
    // edition's own holds copies, so that its sector names can be joined.
    if (m_edition == Edition::Zip) {
        // Each surveyTable call ends its own writer before returning, so these tables are created
        // one after another. With m_ts empty they carry the plain names.
        surveyTable(db, QStringLiteral("DD_SURVINST"));
        surveyTable(db, QStringLiteral("DD_SURVINSTPAR"));
    }
    db.close();
    m_written.append(db.path());
}

void DictionaryWriter::helpFile()
{
    DiscDatabase db(path(QStringLiteral("HelpFile") + m_fs));
    {
        // The file stem HelpFile and the table name HELPFile differ in case. The database gets two
        // tables, each writer ended in its own block before the next opens.
        TableWriter table = db.createTable(QStringLiteral("HELPFile") + m_ts, {text(QStringLiteral("formname"), 100), text(QStringLiteral("controlname"), 150),
                                                                              longInt(QStringLiteral("MapId"))});
        for (const HelpTopic& topic : m_help.topics(m_edition))
            table.add({topic.formname, topic.controlname, topic.mapId});
    }
    {
        TableWriter table = db.createTable(QStringLiteral("HTMLFile") + m_ts, {text(QStringLiteral("idxname"), 100), text(QStringLiteral("dirname"), 100),
                                                                              text(QStringLiteral("filename"), 100)});
        // Only the help set's indexed pages for this edition are listed; an empty dirname is
        // stored as null.
        for (const HelpPage* page : m_help.indexedPages(m_edition))
            table.add({page->idxname, textOrNull(page->dirname), page->filename});
    }
    db.close();
    m_written.append(db.path());
}

} // namespace

// Example: the stem DD_FIELD gives DD_FIELD.mdb, DD_FIELDVKD.mdb and DD_FIELDZ.mdb for the first,
// second and zip-code editions.
QString fileSuffix(Edition edition)
{
    switch (edition) {
    case Edition::First: return {};
    case Edition::Second: return QStringLiteral("VKD");
    case Edition::Zip: return QStringLiteral("Z");
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

QString tableSuffix(Edition edition)
{
    // Only the second edition suffixes its table names; the zip-code edition keeps the plain names
    // inside its Z files.
    return edition == Edition::Second ? QStringLiteral("VKD") : QString();
}

QStringList writeDictionaries(const DiscSources& sources, const HelpSet& help, Edition edition, const QString& auxil)
{
    // The writer is temporary; its references to sources and help are used only within this call.
    return DictionaryWriter(sources, help, edition, auxil).writeAll();
}

} // namespace nelbo::mkdisc
