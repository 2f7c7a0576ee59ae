/*
 * Writes the Auxil reference databases as one .mdb file per dictionary, each named after its stem.
 * Most go through writeSingleTable, which opens a DiscDatabase, hands a TableWriter to a filling
 * lambda inside an inner scope, closes the database and returns its path. writeFootnotes and
 * writeSynonyms follow the same pattern by hand, and the footnotes file holds two tables.
 * writeReferenceDictionaries writes the dictionaries in a fixed order and returns their paths in
 * that order. writeZipAreas writes the ZIP reference database on its own. Optional text columns
 * store NULL instead of empty text through textOrNull.
 */
#include "referencedbs.h"

#include "discdb.h"
#include "helpset.h"
#include "sourcetext.h"

#include <QDir>
#include <QSet>

namespace nelbo::mkdisc {

namespace {

// Empty text becomes a null QVariant, so the column is stored as NULL. Non-empty text passes
// through unchanged.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// For example, stem DD_GEOREF gives DD_GEOREF.mdb inside the auxil folder. The stem also names the
// table in writeSingleTable.
QString auxilPath(const QString& auxil, const QString& stem)
{
    return QDir(auxil).filePath(stem + QStringLiteral(".mdb"));
}

// Writes a database holding one table.
template <typename Fill>
QString writeSingleTable(const QString& auxil, const QString& stem, const QList<Column>& columns, Fill fill)
{
    DiscDatabase db(auxilPath(auxil, stem));
    {
        TableWriter table = db.createTable(stem, columns);
        fill(table);
    }
    db.close();
    return db.path();
}

// Fifteen columns. geographyRow must give its values in exactly this order.
QList<Column> geographyColumns()
{
    return {text(QStringLiteral("GEO_ID"), 20),  text(QStringLiteral("GEOTYPE"), 2),  text(QStringLiteral("ST"), 2),
            text(QStringLiteral("COUNTY"), 3),   text(QStringLiteral("PLACE"), 5),    text(QStringLiteral("MSA"), 5),
            text(QStringLiteral("CSA"), 3),      text(QStringLiteral("MD"), 5),       text(QStringLiteral("TITLE1"), 255),
            text(QStringLiteral("TITLE2"), 255), text(QStringLiteral("TITLE3"), 255), text(QStringLiteral("TEXTDEF"), 100),
            text(QStringLiteral("MAPDEF"), 100), longInt(QStringLiteral("POP2002")),  longInt(QStringLiteral("POP1997"))};
}

QVariantList geographyRow(const Area& area)
{
    // The identifiers, titles and populations are passed as they are. The seven optional codes and
    // definitions are null when empty.
    return {area.geoId,
            area.geotype,
            textOrNull(area.st),
            textOrNull(area.county),
            textOrNull(area.place),
            textOrNull(area.msa),
            textOrNull(area.csa),
            textOrNull(area.md),
            area.title1,
            area.title2,
            area.title3,
            textOrNull(area.textDef),
            textOrNull(area.mapDef),
            area.pop2002,
            area.pop1997};
}

// The programmes that publish an industry, as the NAICS 2002 dictionary's yes/no columns say.
struct NaicsProgrammes {
    // One flag per yes/no column, in the order the 2002 table lists them.
    bool adv = false, bdg = false, jxw = false, ia = false, quodd = false, grn = false, pvw = false;
};

NaicsProgrammes programmesOf(const NaicsCode& code, const NaicsVintage& naics1997)
{
    // Industries in sectors 11 and 92 return with every flag false.
    static const QSet<QString> outside = {QStringLiteral("11"), QStringLiteral("92")};
    const QString sector = naicsSector(code.code);
    NaicsProgrammes p;
    if (outside.contains(sector))
        return p;
    // Sectors 95 and 99 are not census sectors. For them only adv (level 3 or above) and pvw can
    // be true.
    const bool census = sector != QLatin1String("95") && sector != QLatin1String("99");
    // For example, a level-4 code in sector 22 gets adv, quodd and grn false, jxw false because of
    // its sector, and ia true.
    p.adv = code.level <= 3;
    // bdg is set when the code's 1997 bridge differs from the code itself.
    p.bdg = census && bridgeTo1997(code.code, naics1997) != code.code;
    p.jxw = census && code.level <= 4 && sector != QLatin1String("22") && sector != QLatin1String("55");
    p.ia = census && code.level <= 4;
    p.quodd = census && code.level <= 3;
    p.grn = census && code.level <= 3;
    p.pvw = code.code == QLatin1String("00") || ((sector == QLatin1String("31") || sector == QLatin1String("48")) && code.level <= 4);
    return p;
}

QString writeNaics2002(const DiscSources& sources, const QString& auxil)
{
    // The six fixed columns come first, then the sector columns, then the seven yes/no columns.
    // The row built below must follow the same order.
    QList<Column> columns = {text(QStringLiteral("NAICS2002"), 8), text(QStringLiteral("INDLEVEL"), 1), text(QStringLiteral("parent"), 8),
                             text(QStringLiteral("short_ttl"), 100), text(QStringLiteral("long_ttl"), 255), text(QStringLiteral("definition"), 50)};
    columns += sectorColumns(QStringLiteral("SECTOR"), true);
    for (const QString& name : {QStringLiteral("ADV"), QStringLiteral("BDG"), QStringLiteral("JXW"), QStringLiteral("IA"),
                                QStringLiteral("Quodd"), QStringLiteral("GRN"), QStringLiteral("PVW")})
        columns.append(yesNo(name));
    return writeSingleTable(auxil, QStringLiteral("DD_NAICS2002"), columns, [&](TableWriter& table) {
        for (const NaicsCode& code : sources.naics2002.codes()) {
            QVariantList row = {code.code, QString::number(code.level), textOrNull(code.parent), code.shortTitle, code.title,
                                textOrNull(naicsDefinitionPage(2002, code))};
            // Each code marks only its own sector among the sector columns.
            row += sectorFlags({naicsSector(code.code)}, true);
            const NaicsProgrammes p = programmesOf(code, sources.naics1997);
            row << yn(p.adv) << yn(p.bdg) << yn(p.jxw) << yn(p.ia) << yn(p.quodd) << yn(p.grn) << yn(p.pvw);
            table.add(row);
        }
    });
}

QList<Column> naics1997Columns()
{
    // The 1997 table has no sector columns and only four programme flags. naics1997Rows must match
    // this order.
    return {text(QStringLiteral("NAICS1997"), 8), text(QStringLiteral("INDLEVEL"), 1), text(QStringLiteral("parent"), 8),
            text(QStringLiteral("short_ttl"), 100), text(QStringLiteral("long_ttl"), 255), text(QStringLiteral("definition"), 50),
            yesNo(QStringLiteral("ADV")), yesNo(QStringLiteral("BDG")), yesNo(QStringLiteral("JXW")), yesNo(QStringLiteral("PVW"))};
}

void naics1997Rows(const DiscSources& sources, TableWriter& table)
{
    for (const NaicsCode& code : sources.naics1997.codes()) {
        const QString sector = naicsSector(code.code);
        // Here only sectors 11 and 92 are outside the census, unlike programmesOf, where 95 and 99
        // are excluded as well.
        const bool census = sector != QLatin1String("11") && sector != QLatin1String("92");
        // BDG is always no for 1997 codes. PVW covers only sector 31 at level 4 or above.
        table.add({code.code, QString::number(code.level), textOrNull(code.parent), code.shortTitle, code.title,
                   textOrNull(naicsDefinitionPage(1997, code)), yn(census && code.level <= 3), yn(false),
                   yn(census && code.level <= 4 && sector != QLatin1String("22")),
                   yn(sector == QLatin1String("31") && code.level <= 4)});
    }
}

QString writeNaics2003(const DiscSources& sources, const QString& auxil)
{
    // The 2003 table has just the six descriptive columns and no programme flags.
    const QList<Column> columns = {text(QStringLiteral("NAICS2003"), 8), text(QStringLiteral("INDLEVEL"), 1), text(QStringLiteral("parent"), 8),
                                   text(QStringLiteral("short_ttl"), 100), text(QStringLiteral("long_ttl"), 255), text(QStringLiteral("definition"), 50)};
    return writeSingleTable(auxil, QStringLiteral("DD_NAICS2003"), columns, [&](TableWriter& table) {
        for (const NaicsCode& code : sources.naics2003.codes())
            table.add({code.code, QString::number(code.level), textOrNull(code.parent), code.shortTitle, code.title,
                       textOrNull(naicsDefinitionPage(2003, code))});
    });
}

// The bridges between the 1997 and 2002 bases: one row per code of the vintage, with the code of
// the other vintage that it stands on.
QStringList writeBridges(const DiscSources& sources, const QString& auxil)
{
    QStringList written;
    // A 2002 code with an empty 1997 bridge gets NULL in NAICS1997. The code column and NAICS2002
    // carry the same value.
    written << writeSingleTable(auxil, QStringLiteral("DD_NAICS2002BDG"),
                                {text(QStringLiteral("NAICS02BDG"), 8), text(QStringLiteral("long_ttl"), 255), text(QStringLiteral("NAICS2002"), 8),
                                 text(QStringLiteral("NAICS1997"), 8)},
                                [&](TableWriter& table) {
                                    for (const NaicsCode& code : sources.naics2002.codes())
                                        table.add({code.code, code.title + QStringLiteral(" (2002 basis)"), code.code,
                                                   textOrNull(bridgeTo1997(code.code, sources.naics1997))});
                                });
    // The 1997 bridge table has no column for the other vintage; each code simply points to
    // itself.
    written << writeSingleTable(auxil, QStringLiteral("DD_NAICS1997BDG"),
                                {text(QStringLiteral("NAICS97BDG"), 8), text(QStringLiteral("long_ttl"), 255), text(QStringLiteral("NAICS1997"), 8)},
                                [&](TableWriter& table) {
                                    for (const NaicsCode& code : sources.naics1997.codes())
                                        table.add({code.code, code.title + QStringLiteral(" (1997 basis)"), code.code});
                                });
    return written;
}

// The synonyms alone, as a real disc holds them: start-up links both NAICS tables beside them.
QString writeSynonyms(const DiscSources& sources, const QString& auxil)
{
    // The table holds two groups: 2002, then 1997. Each group lists the codes at level 5 or deeper
    // that are not synthetic, under their own title. Then come the synonyms.txt records whose
    // first field equals the vintage's year. fldname tells the groups apart, for example
    // NAICS2002.
    DiscDatabase db(auxilPath(auxil, QStringLiteral("DD_VALSYN")));
    {
        TableWriter table = db.createTable(QStringLiteral("DD_VALSYN"), {text(QStringLiteral("code"), 8), text(QStringLiteral("val_synonym"), 255),
                                                                       text(QStringLiteral("fldname"), 20)});
        for (const NaicsVintage* vintage : {&sources.naics2002, &sources.naics1997}) {
            const QString fldname = QStringLiteral("NAICS%1").arg(vintage->year());
            for (const NaicsCode& code : vintage->codes())
                if (code.level >= 5 && !code.synthetic)
                    table.add({code.code, code.title, fldname});
            // synonyms.txt is read again for each vintage. Records for any other year are skipped
            // both times.
            for (const Record& record : readSource(QStringLiteral("synonyms.txt"), 3))
                if (record.at(0).toInt() == vintage->year())
                    table.add({record.at(1), record.at(2), fldname});
        }
        // A synonym whose code the classification lacks: the search shows it without a title.
        table.add({QStringLiteral("999999"), QStringLiteral("Unclassified establishments"), QStringLiteral("NAICS2002")});
    }
    db.close();
    return db.path();
}

QString writeProducts(const DiscSources& sources, const QString& auxil)
{
    // The product's title fills LSCNAME. The row below follows these six columns, then the sector
    // columns, then IA and PVW.
    QList<Column> columns = {text(QStringLiteral("PSCODE"), 10), text(QStringLiteral("LSCNAME"), 255), text(QStringLiteral("parent"), 10),
                             text(QStringLiteral("BLFLAG"), 1),  text(QStringLiteral("PLEVEL"), 2),    text(QStringLiteral("FLDNAME"), 10)};
    columns += sectorColumns(QStringLiteral("Sector"), false);
    columns << yesNo(QStringLiteral("IA")) << yesNo(QStringLiteral("PVW"));
    return writeSingleTable(auxil, QStringLiteral("DD_PRODSERV"), columns, [&](TableWriter& table) {
        for (const Product& product : sources.products) {
            QVariantList row = {product.code, product.title, textOrNull(product.parent), product.blflag, product.plevel, product.fldname};
            row += sectorFlags(product.sectors, false);
            row << yn(product.islandAreas) << yn(product.vehicles);
            table.add(row);
        }
    });
}

QString writeFootnotes(const QString& auxil)
{
    DiscDatabase db(auxilPath(auxil, QStringLiteral("DD_FOOTNOTES")));
    // Read once and split by the first field: F rows feed DD_FOOTNOTES, P rows feed the footnote
    // table. Rows of any other kind are dropped.
    const QList<Record> records = readSource(QStringLiteral("footnotes.txt"), 3);
    {
        TableWriter table = db.createTable(QStringLiteral("DD_FOOTNOTES"), {text(QStringLiteral("FootID"), 3), text(QStringLiteral("FootText"), 255)});
        for (const Record& record : records)
            if (record.at(0) == QLatin1String("F"))
                table.add({record.at(1), textOrNull(record.at(2))});
    }
    {
        // The product footnotes, read by their literal table name.
        TableWriter table = db.createTable(QStringLiteral("footnote"), {text(QStringLiteral("prodline"), 10), memo(QStringLiteral("lngtext"))});
        for (const Record& record : records)
            if (record.at(0) == QLatin1String("P"))
                table.add({record.at(1), record.at(2)});
    }
    db.close();
    return db.path();
}

// Writes a table of two text columns, the code sized by codeSize and a 255-character title. For
// example, DD_UNITS uses UOMCode of width 4 with UOMText.
QString writeCodeTitles(const QString& auxil, const QString& stem, const QString& codeColumn, int codeSize, const QString& titleColumn,
                        const QList<CodeTitle>& list)
{
    return writeSingleTable(auxil, stem, {text(codeColumn, codeSize), text(titleColumn, 255)}, [&](TableWriter& table) {
        for (const CodeTitle& item : list)
            table.add({item.code, item.title});
    });
}

} // namespace

QStringList writeReferenceDictionaries(const DiscSources& sources, const QString& auxil)
{
    QStringList written;
    // The returned paths follow this order of writing, ending with DD_PRODSERV.
    written << writeFootnotes(auxil);
    written << writeSingleTable(auxil, QStringLiteral("DD_GEOREF"), geographyColumns(), [&](TableWriter& table) {
        for (const Area& area : sources.geography.areas())
            table.add(geographyRow(area));
    });
    written << writeCodeTitles(auxil, QStringLiteral("DD_MATFUEL"), QStringLiteral("MFCode"), 6, QStringLiteral("LSCName"), sources.materials);
    written << writeCodeTitles(auxil, QStringLiteral("DD_UNITS"), QStringLiteral("UOMCode"), 4, QStringLiteral("UOMText"), sources.units);
    written << writeNaics2002(sources, auxil);
    written << writeSingleTable(auxil, QStringLiteral("DD_NAICS1997"), naics1997Columns(),
                                [&](TableWriter& table) { naics1997Rows(sources, table); });
    written << writeNaics2003(sources, auxil);
    written << writeBridges(sources, auxil);
    written << writeSynonyms(sources, auxil);
    written << writeProducts(sources, auxil);
    return written;
}

QString writeZipAreas(const DiscSources& sources, const QString& auxil)
{
    const QList<Column> columns = {text(QStringLiteral("GEO_ID"), 20), text(QStringLiteral("GEOTYPE"), 2), text(QStringLiteral("ST"), 2),
                                   text(QStringLiteral("ZIPCODE"), 5), text(QStringLiteral("TITLE1"), 255), text(QStringLiteral("TITLE2"), 255),
                                   text(QStringLiteral("TITLE3"), 255)};
    return writeSingleTable(auxil, QStringLiteral("DD_ZIPREF"), columns, [&](TableWriter& table) {
        // The first pass collects the states that have ZIP areas. Only those states' rows are
        // written, after the nation's row.
        QSet<QString> states;
        for (const Area& zip : sources.geography.zipAreas())
            states.insert(zip.st);
        const Area& nation = sources.geography.nation();
        // The nation's ST is passed as it is rather than through textOrNull. ZIPCODE is NULL for
        // the nation and state rows.
        table.add({nation.geoId, nation.geotype, nation.st, QVariant(), nation.title1, nation.title2, nation.title3});
        for (const Area& area : sources.geography.areas())
            if (area.geotype == QLatin1String("02") && states.contains(area.st))
                table.add({area.geoId, area.geotype, area.st, QVariant(), area.title1, area.title2, area.title3});
        for (const Area& zip : sources.geography.zipAreas())
            table.add({zip.geoId, zip.geotype, zip.st, zip.zip, zip.title1, zip.title2, zip.title3});
    });
}

} // namespace nelbo::mkdisc
