#include "quickreports/pdfmapspages.h"

#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "quickreports/refdocsnodes.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/georecs.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"
#include "shell/editions.h"
#include "shell/helpservicespages.h"

#include <QStringList>

namespace nelbo {

namespace {

const QString OverviewId = QStringLiteral("maps");

// The index row of a page by its index name, as "dirname, filename".
QString pageQuery(const QString& idxName)
{
    return QStringLiteral("Select dirname, filename from ") + TblHTMLFile + QStringLiteral(" where idxname = '")
        + SqlValue(idxName) + QLatin1Char('\'');
}

// The page of a definition (a file name whose base name is the page's index name).
QString definedPage(const QString& definition)
{
    return LookupFilePath(pageQuery(BaseName(definition)), DbHelpFile, HtmlPath, {});
}

// The page shown where no particular page applies: the index's 'ish' page, or the not-found
// page carrying the topic.
QString standInPage(const QString& topic)
{
    return LookupFilePath(pageQuery(QStringLiteral("ish")), DbHelpFile, HtmlPath, topic);
}

// The topic for an area; none for the built-in record of ids the records do not hold.
QString titledTopic(const QString& text, const QString& title)
{
    return title.toUpper() == QLatin1String("NO TITLE") ? QString() : text + title;
}

struct AreaPages {
    QString mapDef;
    QString textDef;
    QString title;
};

AreaPages areaOf(const QString& id)
{
    const GeoRecRef record = GeoRecs.Item(id);
    return {record->ID_MapDef, record->ID_TextDef, record->ID_Title3};
}

QString overviewId(const QString& id)
{
    return id.isEmpty() ? OverviewId : id;
}

} // namespace

bool IsMapGroupTag(const QString& tag)
{
    static const QStringList groups = {
        QStringLiteral("04000US"), QStringLiteral("05000US"), QStringLiteral("E6000US"), QStringLiteral("33000US"),
        QStringLiteral("30000US"), QStringLiteral("32000US"), QStringLiteral("31000US"), QStringLiteral("31400US"),
        QStringLiteral("70000US"), QStringLiteral("73000US"), QStringLiteral("72000US"), QStringLiteral("71000US"),
        QStringLiteral("71400US"), QStringLiteral("17000US"), QStringLiteral("02000US"), QStringLiteral("E2000US"),
        QStringLiteral("87000US"), QStringLiteral("86000US"), QStringLiteral("04000IA"), QStringLiteral("MSA")};
    return groups.contains(tag);
}

bool GetMapEnabled(const QString& tag, const QString& caption)
{
    if (tag.isEmpty() || IsMapGroupTag(tag))
        return false;
    const QString head = caption.left(5).toUpper();
    return head != QLatin1String("COUNT") && head != QLatin1String("PLACE") && head != QLatin1String("METRO");
}

QString MapPagePath(const QString& rawId)
{
    const QString id = overviewId(rawId);
    const AreaPages area = areaOf(id);
    QString path;
    if (!area.mapDef.isEmpty()) {
        path = definedPage(area.mapDef);
        ShowStatus(path, false);
    } else if (id.compare(OverviewId, Qt::CaseInsensitive) != 0) {
        path = standInPage(titledTopic(QStringLiteral("No map available for: "), area.title));
    } else {
        path = ResolvePath(MapsPath, OverviewId + QStringLiteral(".htm"));
    }
    if (!FileExists(path))
        path = standInPage(QStringLiteral("Map not yet available for : ") + area.title);
    // The notes lookup may write the not-found page again: the map pane keeps a copy of its own.
    const QString ownCopyFolder = UserTempFolder();
    if (BaseName(path).toUpper() == QLatin1String("NOTFOUND") && !ownCopyFolder.isEmpty()) {
        const QString copy = ownCopyFolder + QStringLiteral("notfound2.htm");
        CopyFileOver(path, copy);
        path = copy;
    }
    return path;
}

QString NotesPagePath(const QString& rawId)
{
    const AreaPages area = areaOf(overviewId(rawId));
    QString path = !area.textDef.isEmpty()
        ? definedPage(area.textDef)
        : standInPage(titledTopic(QStringLiteral("No Geographic Notes applicable for: "), area.title));
    if (!FileExists(path))
        path = standInPage(QStringLiteral("Geographic Notes not yet available for: ") + area.title);
    return path;
}

QString DetachedMapTitle(const QString& mapFile)
{
    const GeoRecRef record = GeoRecs.Item(MapFileGeoId(mapFile));
    return EditionTitle + QStringLiteral(" - ") + (record ? record->ID_Title1 : QString());
}

} // namespace nelbo
