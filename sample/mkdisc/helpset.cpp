/*
 * Builds the help pages and help topics of the disc from DiscSources and from the text sources
 * htmlpages.txt, survey.txt, pubser.txt and helptopics.txt. The constructor makes special pages,
 * table descriptions, programme and sector pages, field pages, NAICS definitions, and geographic
 * notes and maps, in that order. Every page goes through add, which merges pages with the same
 * index name and location by uniting their editions. Exceptions read from htmlpages.txt are held
 * back until all pages exist and then set the mode of the pages they name. Callers then read pages
 * and topics filtered by edition.
 */
#include "helpset.h"

#include "failure.h"
#include "sourcetext.h"

#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>

namespace nelbo::mkdisc {

namespace {

// Edition set given to pages made from first-edition material: first-edition fields, valid values,
// NAICS codes and geographic areas.
const QSet<int> firstAndZip{int(Edition::First), int(Edition::Zip)};

// Each list item becomes an edition number; QString::toInt gives 0 for an item that is not a
// number, and repeated items collapse in the set.
QSet<int> editionSet(const QString& text)
{
    QSet<int> editions;
    for (const QString& item : splitList(text))
        editions.insert(item.toInt());
    return editions;
}

QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

QString paragraph(const QString& text)
{
    return QStringLiteral("<p>") + esc(text) + QStringLiteral("</p>\n");
}

QString listOf(const QStringList& items)
{
    QString html = QStringLiteral("<ul>\n");
    for (const QString& item : items)
        html += QStringLiteral("  <li>") + esc(item) + QStringLiteral("</li>\n");
    return html + QStringLiteral("</ul>\n");
}

// Index 0 and 1 give single colon-separated parts; index 2 or more gives everything from the third
// part on, rejoined with colons. Example: "A:B:C:D" gives "C:D" for index 2 and "B" for 1; a
// missing part gives an empty string.
QString longnamePart(const QString& longname, int index)
{
    const QStringList parts = longname.split(QLatin1Char(':'));
    if (index >= 2)
        return parts.mid(2).join(QLatin1Char(':')).trimmed();
    return parts.value(index).trimmed();
}

// Programme code (column 1) to its name (column 2); a later row with the same code replaces the
// earlier one.
QMap<QString, QString> programmeNames()
{
    QMap<QString, QString> names;
    for (const Record& record : readSource(QStringLiteral("survey.txt"), 6))
        names.insert(record.at(1), record.at(2));
    return names;
}

// Series code to title, keeping only rows whose first column equals the edition number.
QMap<QString, QString> seriesTitles(int edition)
{
    QMap<QString, QString> titles;
    for (const Record& record : readSource(QStringLiteral("pubser.txt"), 3))
        if (record.at(0).toInt() == edition)
            titles.insert(record.at(1), record.at(2));
    return titles;
}

// What the catalogue flags of a file say about its geographic coverage, in words.
QStringList coverage(const CatalogueEntry& entry)
{
    // The order of this list fixes the order of the words in the result.
    static const QList<std::pair<QString, QString>> words = {
        {QStringLiteral("us"), QStringLiteral("United States")},
        {QStringLiteral("st"), QStringLiteral("States")},
        {QStringLiteral("off"), QStringLiteral("Offshore areas")},
        {QStringLiteral("cenregion"), QStringLiteral("Census regions")},
        {QStringLiteral("cnty"), QStringLiteral("Counties and county equivalents")},
        {QStringLiteral("place"), QStringLiteral("Places")},
        {QStringLiteral("cons"), QStringLiteral("Consolidated cities")},
        {QStringLiteral("csa"), QStringLiteral("Combined statistical areas")},
        {QStringLiteral("mesa"), QStringLiteral("Metropolitan statistical areas")},
        {QStringLiteral("misa"), QStringLiteral("Micropolitan statistical areas")},
        {QStringLiteral("md"), QStringLiteral("Metropolitan divisions")},
        {QStringLiteral("comregion"), QStringLiteral("Commercial regions")},
        {QStringLiteral("zip"), QStringLiteral("ZIP code areas")},
    };
    QStringList result;
    for (const auto& [flag, word] : words)
        if (entry.has(flag))
            result.append(word);
    return result;
}

QString geotypeWords(const QString& geotype)
{
    // Types not listed here fall back to the general wording below.
    static const QMap<QString, QString> words = {
        {QStringLiteral("01"), QStringLiteral("the nation")},
        {QStringLiteral("02"), QStringLiteral("a state or state equivalent")},
        {QStringLiteral("03"), QStringLiteral("a county or county equivalent")},
        {QStringLiteral("07"), QStringLiteral("a combined statistical area")},
        {QStringLiteral("08"), QStringLiteral("a metropolitan statistical area")},
    };
    return words.value(geotype, QStringLiteral("a geographic area"));
}

QString inWords(const QString& key)
{
    return QString(key).replace(QLatin1Char('_'), QLatin1Char(' '));
}

// A help key of the main window in words; a sector's key (MD and its two digits) by the
// sector's name.
QString mainTopicTitle(const QString& key, const NaicsVintage& naics)
{
    // Keys of the form MD plus two digits, such as MD23; any other key is shown with its
    // underscores turned into spaces.
    static const QRegularExpression sectorKey(QStringLiteral("^MD(\\d\\d)$"));
    const QRegularExpressionMatch match = sectorKey.match(key);
    if (!match.hasMatch())
        return inWords(key);
    // The first level-2 code whose sector equals the two captured digits gives the title; a key
    // matching no sector stops the build with fail.
    for (const NaicsCode& code : naics.codes())
        if (code.level == 2 && naicsSector(code.code) == match.captured(1))
            return code.code + QLatin1Char(' ') + code.title;
    fail(QStringLiteral("helptopics.txt: no sector for the help key %1").arg(key));
}

} // namespace

// Backslashes in dirname become slashes. Example: root Html, dirname "databases\\sub", filename
// "a.htm" gives "Html/databases/sub/a.htm".
QString HelpPage::helpRelativePath() const
{
    QString path = root == PageRoot::Html ? QStringLiteral("Html/") : QStringLiteral("Program/");
    if (!dirname.isEmpty())
        path += QString(dirname).replace(QLatin1Char('\\'), QLatin1Char('/')) + QLatin1Char('/');
    return path + filename;
}

// completeBaseName drops only the last suffix and the directories: "databases\\abc.htm" gives
// "abc", and "a.b.htm" gives "a.b".
QString pointerBaseName(const QString& pointer)
{
    return QFileInfo(QString(pointer).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName();
}

HelpSet::HelpSet(const DiscSources& sources)
{
    addSpecialPages(sources);
    addDescriptionPages(sources);
    addProgrammePages(sources);
    addFieldPages(sources);
    addNaicsPages(sources);
    addGeographyPages(sources);
    applyExceptions();

    // Map IDs count up from 1001 across all rows. A non-empty column 4 restarts the count there: a
    // row with 2000 and keys A and B gives 2000 and 2001, and a following row with an empty column
    // 4 continues at 2002.
    int mapId = 1001;
    for (const Record& record : readSource(QStringLiteral("helptopics.txt"), 4)) {
        if (!record.at(4).trimmed().isEmpty())
            mapId = record.at(4).trimmed().toInt();
        for (const QString& key : splitList(record.at(3))) {
            HelpTopic topic;
            topic.formname = record.at(1);
            const bool main = topic.formname == QLatin1String("MAIN");
            // Keys of the MAIN form stand alone; other forms prefix the key with the form name and
            // an underscore.
            topic.controlname = main ? key : topic.formname + QLatin1Char('_') + key;
            topic.title = main ? mainTopicTitle(key, sources.naics2002) : record.at(2) + QStringLiteral(": ") + inWords(key);
            topic.mapId = mapId++;
            m_topics.append({editionSet(record.at(0)), topic});
        }
    }
}

// Only the first page of a group keeps its title, body, mode and kind; later duplicates add
// nothing but their editions. The index name is compared without case, while root, dirname and
// filename must match exactly.
void HelpSet::add(HelpPage page)
{
    // Pages shared by several fields or editions are one file with one index row per edition.
    for (HelpPage& existing : m_pages) {
        if (existing.idxname.compare(page.idxname, Qt::CaseInsensitive) == 0 && existing.root == page.root
            && existing.dirname == page.dirname && existing.filename == page.filename) {
            existing.editions.unite(page.editions);
            return;
        }
    }
    m_pages.append(std::move(page));
}

void HelpSet::addSpecialPages(const DiscSources& sources)
{
    static const QMap<QString, QStringList> texts = {
        {QStringLiteral("ish"),
         {QStringLiteral("This page stands in where no more particular page applies: a field, file or area whose description, "
                         "map or notes have not been published yet."),
          QStringLiteral("The reference materials of the disc are listed under Help, Reference Materials.")}},
        {QStringLiteral("Nelbo02Introducing_Nelbo02"),
         {QStringLiteral("The 2002 Tollaby counts the nation's business establishments every five years and publishes their "
                         "number, employment, payroll and sales by industry and geographic area."),
          QStringLiteral("This disc holds the published tables as databases, one table in each, with the dictionaries that "
                         "describe their fields, codes and areas.")}},
        {QStringLiteral("Nelbo02Frequently_Asked_Questions"),
         {QStringLiteral("How do I find a table? Use Search and narrow the list by area, industry or data item."),
          QStringLiteral("Why is a value replaced by a letter? The letter is a flag symbol; point at it to read its meaning."),
          QStringLiteral("Can I save a table? Yes: File, Save As writes text, spreadsheet, database and web-page files.")}},
        {QStringLiteral("contacts"),
         {QStringLiteral("Questions about the shipment tables go to the Pellivane staff of the Kestrum office."),
          QStringLiteral("Telephone 555-0140 or write to pellivane@example.org.")}},
        {QStringLiteral("introductiontovkd"),
         {QStringLiteral("The 2002 Pellivane surveys the shipments of goods by mode of transportation, commodity and "
                         "destination."),
          QStringLiteral("Its tables come in three groups: geographic tables, hazardous material tables and export tables.")}},
        {QStringLiteral("geographic1"), {QStringLiteral("Shipment characteristics by state of origin, mode and commodity.")}},
        {QStringLiteral("hazmat1"), {QStringLiteral("Shipments of hazardous materials by hazard class and mode.")}},
        {QStringLiteral("exports"), {QStringLiteral("Export shipments by destination and mode of transportation.")}},
        {QStringLiteral("pubtext_introduction"),
         {QStringLiteral("The publications of the 2002 Tollaby present statistics for establishments with paid employees.")}},
        {QStringLiteral("pubtext_methodology"),
         {QStringLiteral("Figures come from reports of establishments and from administrative records for the smallest firms."),
          QStringLiteral("Values that would disclose a single company are withheld and flagged.")}},
        {QStringLiteral("pubtext_glossary"),
         {QStringLiteral("Establishment: a single physical location at which business is conducted."),
          QStringLiteral("Paid employees: full- and part-time employees on the payroll in the pay period including March 12.")}},
        {QStringLiteral("readme_databases"), {QStringLiteral("Each page of this folder describes one published table of the disc.")}},
        {QStringLiteral("readme_fields"), {QStringLiteral("Each page of this folder describes one field of the published tables.")}},
    };
    // Pages here come only from htmlpages.txt and the fixed texts above.
    Q_UNUSED(sources);
    for (const Record& record : readSource(QStringLiteral("htmlpages.txt"), 7)) {
        HelpPage page;
        page.editions = editionSet(record.at(0));
        // "P" selects the Program root; any other value, empty included, gives Html.
        page.root = record.at(1) == QLatin1String("P") ? PageRoot::Program : PageRoot::Html;
        page.idxname = record.at(2);
        page.dirname = record.at(3);
        page.filename = record.at(4);
        // An empty mode column means 't'; otherwise only the first character counts.
        page.mode = record.at(5).isEmpty() ? QLatin1Char('t') : record.at(5).at(0);
        page.title = record.at(6);
        if (page.filename.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            page.kind = PageKind::Map;
        // Looked up by exact index name; a page with no fixed text gets an empty body.
        const QStringList text = texts.value(page.idxname);
        for (const QString& line : text)
            page.body += paragraph(line);
        // Pages named here only to mark a made page as an exception wait until those are made.
        if (text.isEmpty() && (page.mode == QLatin1Char('x') || page.mode == QLatin1Char('u')))
            m_exceptions.append(page);
        else
            add(page);
    }
}

void HelpSet::addDescriptionPages(const DiscSources& sources)
{
    const QMap<QString, QString> programmes = programmeNames();
    for (const CatalogueEntry& entry : sources.catalogue.all()) {
        if (entry.synthetic)
            continue;
        // Without a description pointer the page is named after the short name, so it lands at
        // databases/<short name>.htm.
        const QString pointer = entry.filddesc.isEmpty() ? QStringLiteral("databases\\") + entry.cshrtname + QStringLiteral(".htm") : entry.filddesc;
        HelpPage page;
        page.editions = entry.editions;
        page.idxname = pointerBaseName(pointer);
        page.dirname = QStringLiteral("databases");
        page.filename = page.idxname + QStringLiteral(".htm");
        page.title = entry.cshrtname + QStringLiteral(": ") + longnamePart(entry.longname, 2);
        // Second-edition tables take their series titles from edition 2 of pubser.txt, all others
        // from edition 1; unknown programme or series codes are shown as the codes themselves.
        const QMap<QString, QString> series = seriesTitles(entry.secondEdition() ? 2 : 1);
        page.body += QStringLiteral("<h1>") + esc(page.title) + QStringLiteral("</h1>\n");
        page.body += paragraph(QStringLiteral("Programme: %1. Series: %2. Category: %3.")
                                   .arg(programmes.value(entry.program, entry.program), series.value(entry.series, entry.series),
                                        longnamePart(entry.longname, 0)));
        const QStringList areas = coverage(entry);
        if (!areas.isEmpty()) {
            page.body += QStringLiteral("<h2>Geographic coverage</h2>\n") + listOf(areas);
        }
        QStringList fields;
        // A layout column with no field definition is described as the record identifier.
        for (const LayoutColumn& column : sources.catalogue.layout(entry))
            fields.append(column.column.name + QStringLiteral(": ") + (column.field ? column.field->longname : QStringLiteral("record identifier")));
        page.body += QStringLiteral("<h2>Fields</h2>\n") + listOf(fields);
        // Progress "1" adds no note; "2" says the table is partly released; any other value says
        // it is planned.
        if (entry.progress != QLatin1String("1"))
            page.body += paragraph(entry.progress == QLatin1String("2") ? QStringLiteral("Part of this table has been released; the rest follows.")
                                                                        : QStringLiteral("This table is planned and not yet released."));
        add(page);
    }
}

// The pages the search shows for the nodes of its programme and sector tree, indexed under the
// nodes' keys: the programme code, and the programme code followed by the sector.
void HelpSet::addProgrammePages(const DiscSources& sources)
{
    // Keyed by programme code and sector joined without a separator, the same form as sectorKey
    // below.
    QMap<QString, QString> instruments; // programme and sector to the instrument's name
    for (const Record& record : readSource(QStringLiteral("survey.txt"), 6))
        instruments.insert(record.at(1) + record.at(5), record.at(4));
    const QMap<QString, QString> programmes = programmeNames();
    QMap<QString, HelpPage> pages;
    for (const CatalogueEntry& entry : sources.catalogue.all()) {
        // Second-edition tables are left out, so the tree pages list first-edition tables only.
        if (entry.synthetic || entry.secondEdition())
            continue;
        const QString programme = programmes.value(entry.program, entry.program);
        const QString sectorKey = entry.program + entry.sector;
        const QString sector = instruments.value(sectorKey, entry.sector);
        const QList<std::tuple<QString, QString, QString>> made = {
            {entry.program, programme, QStringLiteral("The tables of the %1 on this disc, by sector.").arg(programme)},
            {sectorKey, programme + QStringLiteral(": ") + sector, QStringLiteral("The %1 tables of the %2.").arg(sector, programme)},
        };
        for (const auto& [key, title, text] : made) {
            // operator[] creates the page on first use. Every entry with this key adds its
            // editions, but title and body come from the first entry only, which is why a
            // non-empty idxname skips the rest.
            HelpPage& page = pages[key];
            page.editions.unite(entry.editions);
            if (!page.idxname.isEmpty())
                continue;
            page.idxname = key;
            page.dirname = QStringLiteral("databases");
            page.filename = key + QStringLiteral(".htm");
            page.title = title;
            page.body = QStringLiteral("<h1>") + esc(title) + QStringLiteral("</h1>\n") + paragraph(text)
                + paragraph(QStringLiteral("Choose a table in the list to read its description."));
        }
    }
    // QMap iterates in key order, so the programme and sector pages reach add sorted by key.
    for (const HelpPage& page : std::as_const(pages))
        add(page);
}

void HelpSet::addFieldPages(const DiscSources& sources)
{
    // Fields of the second dictionary belong only to the second edition; those of the first go to
    // the first and ZIP editions.
    for (const FieldDictionary* dictionary : {&sources.firstFields, &sources.secondFields}) {
        const bool second = dictionary == &sources.secondFields;
        for (const FieldDef& field : dictionary->fields()) {
            if (field.flddesc.isEmpty())
                continue;
            HelpPage page;
            page.editions = second ? QSet<int>{int(Edition::Second)} : firstAndZip;
            page.idxname = pointerBaseName(field.flddesc);
            page.dirname = QStringLiteral("fields");
            page.filename = page.idxname + QStringLiteral(".htm");
            // Many fields can point at the same page, and add keeps only the first body. These two
            // shared pages therefore get fixed text that does not depend on which field comes
            // first.
            if (page.idxname == QLatin1String("flags")) {
                page.title = QStringLiteral("Flag symbols");
                page.body = QStringLiteral("<h1>Flag symbols</h1>\n")
                    + paragraph(QStringLiteral("A flag field holds the symbol that qualifies the value beside it: a letter of a size "
                                               "class in place of a withheld employment count, D for a value withheld to avoid "
                                               "disclosing a company, or p, q, r and s after a value that is partly imputed or revised."));
            } else if (page.idxname == QLatin1String("CLS")) {
                page.title = QStringLiteral("Construction characteristics");
                page.body = QStringLiteral("<h1>Construction characteristics</h1>\n")
                    + paragraph(QStringLiteral("Each characteristic field tells whether the establishments performed that kind of work: "
                                               "Y for yes, N for no."));
            } else {
                page.title = field.longname;
                page.body = QStringLiteral("<h1>") + esc(field.name) + QStringLiteral(": ") + esc(field.longname) + QStringLiteral("</h1>\n")
                    + paragraph(QStringLiteral("Column heading: %1.").arg(field.colhead));
                if (field.fldtype == QLatin1String("D"))
                    page.body += paragraph(QStringLiteral("A data item, shown with %1 decimals%2.")
                                               .arg(field.decimals, field.flagfld.isEmpty() ? QString() : QStringLiteral("; its flags are in ") + field.flagfld));
                else if (!field.stubfile.isEmpty())
                    page.body += paragraph(QStringLiteral("A coded field; its codes are explained in %1.").arg(field.stubfile));
            }
            add(page);
        }
    }
    // Valid values come only from the first dictionary, and their description pointer is used as
    // the page name unchanged.
    for (const ValidValue& value : sources.firstFields.validValues()) {
        if (value.valdesc.isEmpty())
            continue;
        HelpPage page;
        page.editions = firstAndZip;
        page.idxname = value.valdesc;
        page.dirname = QStringLiteral("fields");
        page.filename = value.valdesc + QStringLiteral(".htm");
        page.title = QStringLiteral("%1 %2: %3").arg(value.fldname, value.fldvalue, value.lscname);
        page.body = QStringLiteral("<h1>") + esc(page.title) + QStringLiteral("</h1>\n")
            + paragraph(QStringLiteral("Rows whose %1 is %2 hold %3.").arg(value.fldname, value.fldvalue, value.lscname.toLower()));
        add(page);
    }
}

void HelpSet::addNaicsPages(const DiscSources& sources)
{
    // Every vintage is offered in turn; naicsDefinitionPage decides which of its codes get a page.
    for (const NaicsVintage* vintage : {&sources.naics2002, &sources.naics1997, &sources.naics2003}) {
        for (const NaicsCode& code : vintage->codes()) {
            const QString idx = naicsDefinitionPage(vintage->year(), code);
            if (idx.isEmpty())
                continue;
            HelpPage page;
            page.editions = firstAndZip;
            page.idxname = idx;
            page.dirname = QStringLiteral("NAICS");
            page.filename = idx + QStringLiteral(".htm");
            page.title = QStringLiteral("%1 NAICS %2: %3").arg(vintage->year()).arg(code.code, code.title);
            page.body = QStringLiteral("<h1>") + esc(page.title) + QStringLiteral("</h1>\n")
                + paragraph(QStringLiteral("This industry comprises establishments primarily engaged in %1.")
                                .arg(code.title.left(1).toLower() + code.title.mid(1)));
            QStringList children;
            for (const QString& child : vintage->children(code.code))
                children.append(child + QLatin1Char(' ') + vintage->at(child).title);
            if (!children.isEmpty())
                page.body += QStringLiteral("<h2>Industries within it</h2>\n") + listOf(children);
            add(page);
        }
    }
}

void HelpSet::addGeographyPages(const DiscSources& sources)
{
    const Geography& geography = sources.geography;
    for (const Area& area : geography.areas()) {
        if (!area.textDef.isEmpty()) {
            HelpPage page;
            page.editions = firstAndZip;
            page.idxname = pointerBaseName(area.textDef);
            page.dirname = QStringLiteral("geographies");
            page.filename = page.idxname + QStringLiteral(".htm");
            page.title = QStringLiteral("Geographic notes: ") + area.title1;
            page.body = QStringLiteral("<h1>") + esc(area.title1) + QStringLiteral("</h1>\n")
                + paragraph(QStringLiteral("%1 is %2. Its population was %3 in 2002.")
                                .arg(area.title1, geotypeWords(area.geotype), QLocale(QLocale::English).toString(area.pop2002)));
            QStringList parts;
            // For each area with notes every area is scanned again. Non-synthetic counties are
            // listed for a state by st, a metropolitan area by msa and a combined area by csa;
            // other types list none.
            for (const Area& other : geography.areas())
                if (other.geotype == QLatin1String("03") && !other.synthetic
                    && ((area.geotype == QLatin1String("02") && other.st == area.st) || (area.geotype == QLatin1String("08") && other.msa == area.msa)
                        || (area.geotype == QLatin1String("07") && other.csa == area.csa)))
                    parts.append(other.title3);
            if (!parts.isEmpty())
                page.body += QStringLiteral("<h2>Counties on this disc</h2>\n") + listOf(parts);
            add(page);
        }
        if (!area.mapDef.isEmpty()) {
            HelpPage page;
            page.editions = firstAndZip;
            page.kind = PageKind::Map;
            page.idxname = pointerBaseName(area.mapDef);
            page.dirname = QStringLiteral("Maps");
            // Unlike the other pages, a map keeps the file name and extension of its pointer
            // instead of getting .htm appended.
            page.filename = QFileInfo(QString(area.mapDef).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
            page.title = area.title1;
            page.geoId = area.geoId;
            add(page);
        }
    }
}

// Must run after every page has been added. Every page whose index name matches without case takes
// the exception's mode, so one exception can change several pages; a name matching none stops the
// build.
void HelpSet::applyExceptions()
{
    for (const HelpPage& exception : std::as_const(m_exceptions)) {
        bool found = false;
        for (HelpPage& page : m_pages) {
            if (page.idxname.compare(exception.idxname, Qt::CaseInsensitive) == 0) {
                page.mode = exception.mode;
                found = true;
            }
        }
        if (!found)
            fail(QStringLiteral("htmlpages.txt: no page %1 to make an exception of").arg(exception.idxname));
    }
}

// The pointers point into m_pages, so they stay valid only while the set lives unchanged.
QList<const HelpPage*> HelpSet::indexedPages(Edition edition) const
{
    QList<const HelpPage*> result;
    for (const HelpPage& page : m_pages)
        if (page.indexed() && page.editions.contains(int(edition)))
            result.append(&page);
    return result;
}

// Topics come back as copies, in the order helptopics.txt lists them.
QList<HelpTopic> HelpSet::topics(Edition edition) const
{
    QList<HelpTopic> result;
    for (const auto& [editions, topic] : m_topics)
        if (editions.contains(int(edition)))
            result.append(topic);
    return result;
}

// Synthetic codes get no page. Codes of level 3 or less get one in any vintage; level-6 codes get
// one only in 2002 and only in sectors 31 and 48. Example: 1997 code 311 gives "N1997_311", and a
// 1997 level-6 code gives an empty name.
QString naicsDefinitionPage(int year, const NaicsCode& code)
{
    if (code.synthetic)
        return {};
    const bool broad = code.level <= 3;
    const bool detailed = year == 2002 && code.level == 6 && (naicsSector(code.code) == QLatin1String("31") || naicsSector(code.code) == QLatin1String("48"));
    if (!broad && !detailed)
        return {};
    return QStringLiteral("N%1_%2").arg(year).arg(code.code);
}

} // namespace nelbo::mkdisc
