/*
 * Builds the two data-availability report designers on one layout, which takes a table name, a
 * title and the wording for the levels. Rows are grouped by programme in banded groups and then by
 * level in their original order. A group's header and footer are hidden when none of its rows is
 * available, and a detail row is hidden when it is not available. ICRAvailGeo and ICRAvailInd only
 * pass their own table, title and level wording.
 */
#include "quickreports/availdesigns.h"

#include "quickreports/filedesigns.h"

namespace nelbo {

using namespace report;

namespace {

bool available(const Row& row)
{
    return row.value(QStringLiteral("Available")).toBool();
}

// Whether any file of the group of `level` holding the row has its level.
bool anyAvailable(const Row& row, int level)
{
    // With the Maximum summary of a boolean field, a single true row in the group is enough to
    // make the result true.
    return row.summary(Summary::Maximum, QStringLiteral("Available"), level).toBool();
}

} // namespace

AvailabilityLayout::AvailabilityLayout(const QString& table, const QString& title, const QString& levels)
{
    addTable(table);
    addTitleText(title, titleStyle(), 20);
    // %1 is the level wording, so the geography report reads "...and each geographic level, ...".
    addTitleText(QStringLiteral("For each survey program and each %1, the data files that hold it").arg(levels),
                 Style(subtitleStyle()).withBold(false).withSize(9), 14, true);

    // The rows come programme by programme, file by file, level by level: the groups keep that order.
    Group& programme = addBandedGroup(Value::field(QStringLiteral("Program")), Value::formula([](const Row& row) {
        return row.text(QStringLiteral("Program")) + QStringLiteral("  ") + row.text(QStringLiteral("ProgramName"));
    }));
    // This hides the whole programme band, header and footer alike, when no row of the programme's
    // group is available. As a result, a programme with only planned files leaves no empty
    // heading.
    programme.header.suppressIf = [](const Row& row) { return !anyAvailable(row, 1); };
    programme.footer.suppressIf = programme.header.suppressIf;

    // Original order keeps the levels in the order the rows arrive rather than sorting them by
    // LevelCode.
    Group& level = addGroup(Value::field(QStringLiteral("LevelCode")), GroupOrder::Original);
    level.label = Value::field(QStringLiteral("LevelName"));
    level.header.height = 16;
    // The label is inset 8 units in a 16-high header and is 8 units narrower than the body.
    level.header.addValue(level.label, {8, 3, bodyWidth() - 8, 12}, Style(groupStyle()).withSize(8.5).withItalic());
    level.header.suppressIf = [](const Row& row) { return !anyAvailable(row, 2); };
    level.footer.height = 3;
    level.footer.suppressIf = level.header.suppressIf;

    setColumns({ReportColumn::text(QStringLiteral("File"), QStringLiteral("cshrtname"), 72),
                ReportColumn::text(QStringLiteral("Title"), QStringLiteral("FileTitle"), 0, true),
                ReportColumn::text(QStringLiteral("Sector"), QStringLiteral("Sector"), 36),
                ReportColumn::formula(QStringLiteral("Status"),
                                      [](const Row& row) { return ProgressText(row.text(QStringLiteral("Progress"))); }, 70)},
               {}, 20);
    // Only available rows print, which matches the group tests above. A level whose files are all
    // unavailable shows neither its header nor its rows.
    detail().suppressIf = [](const Row& row) { return !available(row); };
    addNote(QStringLiteral("Files that are planned but not yet released are not listed. Open an available file from the "
                           "search window or with File > Open."));
    // The source line reuses the report title.
    setSource(title);
}

ICRAvailGeo::ICRAvailGeo()
    : AvailabilityLayout(QStringLiteral("AvailGeo"), QStringLiteral("Data Availability by Geography"),
                         QStringLiteral("geographic level"))
{
}

ICRAvailInd::ICRAvailInd()
    : AvailabilityLayout(QStringLiteral("AvailInd"), QStringLiteral("Data Availability by Industry and Product"),
                         QStringLiteral("industry or product level"))
{
}

} // namespace nelbo
