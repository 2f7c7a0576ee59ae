/*
 * Builds the designers of the file-information reports: the contacts by programme, the list of
 * data files by sector, and the fields of one data file. Each constructor adds its tables, title
 * lines, groups and columns to the ReportLayout base. The VKD subclasses differ from the others
 * only in the table names they pass. Helpers split a catalogue long name into its series and
 * title, and turn progress codes into text.
 */
#include "quickreports/filedesigns.h"

#include "platform/win/vberror.h"
#include "refdata/lookups.h"

namespace nelbo {

using namespace report;

namespace {

// A catalogue long name is "series:subject:title"; a name without the parts is all title.
QString seriesPart(const QString& longname)
{
    // With at least two colons, the first two parts are joined by ", ". For example, "A:B:C" gives
    // "A, B". With fewer colons the result is empty.
    return longname.count(QLatin1Char(':')) >= 2 ? longname.section(QLatin1Char(':'), 0, 1).replace(QLatin1Char(':'), QStringLiteral(", "))
                                                 : QString();
}

QString titlePart(const QString& longname)
{
    // Everything from the third part on is kept, so "A:B:C:D" gives "C:D", trimmed. A name with
    // fewer than two colons comes back whole and untrimmed.
    return longname.count(QLatin1Char(':')) >= 2 ? longname.section(QLatin1Char(':'), 2).trimmed() : longname;
}

// The programme's survey name, or its code where the dictionary has none.
QString programmeName(const QString& code)
{
    // Any VbError raised by the dictionary lookup falls back to the bare code.
    try {
        // The code and the name are separated by two spaces, matching the availability report's
        // programme label.
        return code + QStringLiteral("  ") + ProgramHash.Item(code);
    } catch (const VbError&) {
        return code;
    }
}

} // namespace

// Codes other than "1", "2" and "3", including an empty one, come back unchanged.
QString ProgressText(const QString& progress)
{
    if (progress == QLatin1String("1"))
        return QStringLiteral("Available");
    if (progress == QLatin1String("2"))
        return QStringLiteral("Partly available");
    if (progress == QLatin1String("3"))
        return QStringLiteral("Planned");
    return progress;
}

ContactsLayout::ContactsLayout(const QString& table)
{
    addTable(table);
    // The first title line shows the report's own title, which the window may set from the
    // programme name.
    addTitleLine(Value::special(Special::ReportTitle), titleStyle(), 20, true);
    addTitleText(QStringLiteral("Contacts for Data Users"), subtitleStyle(), 16);
    addBandedGroup(Value::field(QStringLiteral("Program")),
                   Value::formula([](const Row& row) { return programmeName(row.text(QStringLiteral("Program"))); }));
    setColumns({ReportColumn::text(QStringLiteral("Sector"), QStringLiteral("Sector"), 34),
                ReportColumn::text(QStringLiteral("Subject"), QStringLiteral("Subject"), 0, true),
                ReportColumn::text(QStringLiteral("Contact"), QStringLiteral("Contact"), 110, true),
                ReportColumn::text(QStringLiteral("Telephone"), QStringLiteral("Phone"), 66),
                ReportColumn::text(QStringLiteral("E-mail"), QStringLiteral("Email"), 150)});
    addNoRowsNote(QStringLiteral("Program"));
    setSource(QStringLiteral("Contacts for data users"));
}

ICRContacts::ICRContacts() : ContactsLayout(QStringLiteral("DD_SURVINSTCOMM")) {}
ICRContactsVKD::ICRContactsVKD() : ContactsLayout(QStringLiteral("DD_SURVINSTCOMMVKD")) {}

FileListLayout::FileListLayout(const QString& catalogue, const QString& sectors)
{
    addTable(catalogue);
    // The sectors table is linked through the catalogue's sector field and its SECTOR field, so
    // each file row can also read its sector's instrument name.
    addTable(sectors, {{QStringLiteral("sector"), QStringLiteral("SECTOR")}});
    // Within each sector group, files sort by series and then by short name.
    sortBy(QStringLiteral("series"));
    sortBy(QStringLiteral("cshrtname"));
    addTitleLine(Value::special(Special::ReportTitle), titleStyle(), 20, true);
    addTitleText(QStringLiteral("List of Data Files"), subtitleStyle(), 16);
    // The instrument name is read through the sectors table's qualified field, for example
    // "DD_SURVINSTSECT.INSTNAME".
    const QString instrument = sectors + QStringLiteral(".INSTNAME");
    addBandedGroup(Value::field(QStringLiteral("sector")), Value::formula([instrument](const Row& row) {
                       // This gives "Sector 3" for a programme other than TL. For TL with an
                       // instrument name it gives "Sector 3: " followed by that name.
                       QString label = QStringLiteral("Sector ") + row.text(QStringLiteral("sector"));
                       // The sector names are the census programme's.
                       if (row.text(QStringLiteral("program")).compare(QLatin1String("TL"), Qt::CaseInsensitive) == 0
                           && !row.text(instrument).isEmpty())
                           label += QStringLiteral(": ") + row.text(instrument);
                       return label;
                   }),
                   GroupOrder::Ascending);
    // The Series and Title columns both split the same longname, one taking the series parts and
    // the other the rest.
    setColumns({ReportColumn::text(QStringLiteral("File"), QStringLiteral("cshrtname"), 72),
                ReportColumn::formula(QStringLiteral("Series"),
                                      [](const Row& row) { return seriesPart(row.text(QStringLiteral("longname"))); }, 150, true),
                ReportColumn::formula(QStringLiteral("Title"),
                                      [](const Row& row) { return titlePart(row.text(QStringLiteral("longname"))); }, 0, true),
                ReportColumn::formula(QStringLiteral("Status"),
                                      [](const Row& row) { return ProgressText(row.text(QStringLiteral("progress"))); }, 66)});
    addNoRowsNote(QStringLiteral("cshrtname"));
    addNote(QStringLiteral("Available files can be opened from the search window (View Data) or with File > Open; "
                           "planned files are not yet on this disc."));
    setSource(QStringLiteral("Catalogue of data files"));
}

ICRFileInfo::ICRFileInfo() : FileListLayout(QStringLiteral("DD_CDAFFFILE"), QStringLiteral("DD_SURVINSTSECT")) {}
ICRFileInfoVKD::ICRFileInfoVKD() : FileListLayout(QStringLiteral("DD_CDAFFFILEVKD"), QStringLiteral("DD_SURVINSTSECTVKD")) {}

ICRFileDesc::ICRFileDesc()
{
    addTable(QStringLiteral("DD_CDAFFFILEFLD"));
    addTable(QStringLiteral("DD_CDAFFFILE"), {{QStringLiteral("cshrtname"), QStringLiteral("cshrtname")}});
    // Fields print in the order of their sortcolm value, not in the order of the table.
    sortBy(QStringLiteral("{DD_CDAFFFILEFLD.sortcolm}"));
    addTitleLine(Value::special(Special::ReportTitle), titleStyle(), 20, true);
    // The title lines read the linked catalogue row, so every field row carries the same file's
    // long name, short name and progress.
    addTitleLine(Value::formula([](const Row& row) { return titlePart(row.text(QStringLiteral("DD_CDAFFFILE.longname"))); }),
                 subtitleStyle(), 16, true);
    addTitleLine(Value::formula([](const Row& row) {
                     // This gives, for example, "File X, A, B: Available" for a file whose long
                     // name is "A:B:title" and whose progress is "1".
                     return QStringLiteral("File %1, %2: %3").arg(row.text(QStringLiteral("DD_CDAFFFILE.cshrtname")),
                                                                  seriesPart(row.text(QStringLiteral("DD_CDAFFFILE.longname"))),
                                                                  ProgressText(row.text(QStringLiteral("DD_CDAFFFILE.progress"))));
                 }),
                 Style(subtitleStyle()).withBold(false).withSize(9), 14, true);
    setColumns({ReportColumn::text(QStringLiteral("Field"), QStringLiteral("{DD_CDAFFFILEFLD.fldname}"), 90),
                ReportColumn::formula(QStringLiteral("Heading"),
                                      [](const Row& row) {
                                          // The field's long name is used when it has one;
                                          // otherwise its column heading is shown.
                                          const QString heading = row.text(QStringLiteral("DD_CDAFFFILEFLD.LongName"));
                                          return heading.isEmpty() ? row.text(QStringLiteral("DD_CDAFFFILEFLD.ColHead")) : heading;
                                      },
                                      0, true),
                ReportColumn::text(QStringLiteral("Kind"), QStringLiteral("{DD_CDAFFFILEFLD.FldDesc}"), 110, true)});
    addNoRowsNote(QStringLiteral("DD_CDAFFFILEFLD.fldname"));
    setSource(QStringLiteral("Catalogue of data files"));
}

} // namespace nelbo
