/*
 * Writes the disc's Help folder and the Auxil templates as files and returns every path it wrote.
 * writeHelpFolder goes through the HelpSet's pages, rendering map pages with drawMap and the rest
 * through document. It then adds a maps overview, two empty folders, three program help pages with
 * their per-topic pages and tab-separated help maps, and an executable updater script.
 * writeTemplates writes the not-found header and footer of each edition and a blank page. Program
 * pages take their topics from HelpSet::topics for one edition, so a help page, its topic pages
 * and its map list the same topics.
 */
#include "pages.h"

#include "files.h"
#include "maps.h"

#include <QDir>
#include <QFileInfo>

namespace nelbo::mkdisc {

namespace {

QString document(const QString& title, QChar mode, const QString& body)
{
    QString head;
    // Mode 't' gives a lower-case title element and 'T' an upper-case one; any other mode leaves
    // the head without a title. The title is escaped, but the body goes in as it is.
    if (mode == QLatin1Char('t'))
        head = QStringLiteral("<title>") + title.toHtmlEscaped() + QStringLiteral("</title>\n");
    else if (mode == QLatin1Char('T'))
        head = QStringLiteral("<TITLE>") + title.toHtmlEscaped() + QStringLiteral("</TITLE>\n");
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n") + head
        + QStringLiteral("<style>body { font-family: sans-serif; margin: 1.5em; } h1 { font-size: 1.4em; color: #1f3a68; }</style>\n"
                         "</head>\n<body>\n")
        + body + QStringLiteral("</body>\n</html>\n");
}

QString mapsOverview(const HelpSet& help)
{
    QString list;
    // Links are bare file names, resolved against the folder of maps.htm; only written map pages
    // are listed, in HelpSet order.
    for (const HelpPage& page : help.pages())
        if (page.kind == PageKind::Map && page.written())
            list += QStringLiteral("  <li><a href=\"%1\">%2</a></li>\n").arg(page.filename, page.title.toHtmlEscaped());
    return document(QStringLiteral("Reference Maps"), QLatin1Char('t'),
                    QStringLiteral("<h1>Reference Maps</h1>\n<p>Choose an area in the tree to see its map and its geographic notes.</p>\n<ul>\n")
                        + list + QStringLiteral("</ul>\n"));
}

// A program help page: one section per help topic, each anchored by its map id.
QString programHelp(const HelpSet& help, Edition edition, const QString& title, bool accessible)
{
    QString body = QStringLiteral("<h1>") + title.toHtmlEscaped() + QStringLiteral("</h1>\n");
    if (accessible)
        body += QStringLiteral("<p>This version of the help uses plain headings and lists that screen readers announce well.</p>\n");
    body += QStringLiteral("<h2>Contents</h2>\n<ul>\n");
    // One topic list feeds both the contents and the sections, so each contents link "#id" finds
    // its section's id and name anchor.
    const QList<HelpTopic> topics = help.topics(edition);
    for (const HelpTopic& topic : topics)
        body += QStringLiteral("  <li><a href=\"#%1\">%2</a></li>\n").arg(topic.mapId).arg(topic.title.toHtmlEscaped());
    body += QStringLiteral("</ul>\n");
    for (const HelpTopic& topic : topics) {
        body += QStringLiteral("<h2 id=\"%1\"><a name=\"%1\"></a>%2</h2>\n").arg(topic.mapId).arg(topic.title.toHtmlEscaped());
        body += QStringLiteral("<p>Help on %1 (window %2, help id %3).</p>\n")
                    .arg(topic.title.toHtmlEscaped(), topic.formname.toHtmlEscaped())
                    .arg(topic.mapId);
    }
    return document(title, QLatin1Char('t'), body);
}

// The help map beside a program help page: one line per topic ("map id<TAB>page<TAB>title"),
// each topic on a page of its own so that a pop-up shows just that topic.
QString helpMap(const HelpSet& help, Edition edition, const QString& helpFolder, const QString& programFolder,
                QStringList& written)
{
    QString map = QStringLiteral("# map id\tpage\ttitle\n");
    for (const HelpTopic& topic : help.topics(edition)) {
        // Each topic page is named by its map id inside a topics folder under the program page's
        // folder, so map id 12 of Program508 gives Program508/topics/12.htm.
        const QString page = QStringLiteral("topics/%1.htm").arg(topic.mapId);
        const QString body = QStringLiteral("<h2>%1</h2>\n<p>Help on %1 (window %2, help id %3).</p>\n")
                                 .arg(topic.title.toHtmlEscaped(), topic.formname.toHtmlEscaped())
                                 .arg(topic.mapId);
        const QString path = QDir(helpFolder).filePath(programFolder + QLatin1Char('/') + page);
        writeText(path, document(topic.title, QLatin1Char('t'), body));
        // The topic pages are added to the caller's list here, because only the map text is
        // returned.
        written.append(path);
        // Map lines give the page relative to the folder of the .helpmap file, which sits beside
        // its help page.
        map += QStringLiteral("%1\t%2\t%3\n").arg(topic.mapId).arg(page, topic.title);
    }
    return map;
}

} // namespace

QStringList writeHelpFolder(const DiscSources& sources, const HelpSet& help, const QString& helpFolder)
{
    QStringList written;
    const QDir folder(helpFolder);
    for (const HelpPage& page : help.pages()) {
        // Pages in mode x, u or i are never written, although x and i pages are still indexed.
        if (!page.written())
            continue;
        const QString path = folder.filePath(page.helpRelativePath());
        if (page.kind == PageKind::Map) {
            const Area* area = sources.geography.find(page.geoId);
            // A map page whose GEO_ID the geography does not have is skipped and left out of the
            // returned list.
            if (!area)
                continue;
            writeFile(path, drawMap(*area, sources.geography));
        } else {
            writeText(path, document(page.title, page.mode, page.body));
        }
        written.append(path);
    }
    writeText(folder.filePath(QStringLiteral("Html/Maps/maps.htm")), mapsOverview(help));
    written.append(folder.filePath(QStringLiteral("Html/Maps/maps.htm")));
    // Empty folders, inside the maps folder and beside it: the browser shows them without documents.
    for (const QString& empty : {QStringLiteral("Html/Maps/Archive"), QStringLiteral("Html/pub_text/Drafts")})
        QDir().mkpath(folder.filePath(empty));

    const QList<std::tuple<QString, Edition, QString, bool>> programPages = {
        {QStringLiteral("Program/Nelbo02_Program_Help.htm"), Edition::First, QStringLiteral("Nelbo02 Program Help"), false},
        {QStringLiteral("Program508/Nelbo02_Program_Help.htm"), Edition::First, QStringLiteral("Nelbo02 Accessible Program Help"), true},
        {QStringLiteral("Program/VKD2002_Program_Help.htm"), Edition::Second, QStringLiteral("VKD2002 Program Help"), false},
    };
    for (const auto& [relative, edition, title, accessible] : programPages) {
        // Each help page is written first, then helpMap writes its topic pages, then the map
        // itself is written; the returned list records them in that order.
        writeText(folder.filePath(relative), programHelp(help, edition, title, accessible));
        written.append(folder.filePath(relative));
        // Replacing ".htm" gives the map's name, for example Program/VKD2002_Program_Help.helpmap;
        // QFileInfo::path gives the folder, here Program.
        const QString mapPath = folder.filePath(QString(relative).replace(QStringLiteral(".htm"), QStringLiteral(".helpmap")));
        writeText(mapPath, helpMap(help, edition, helpFolder, QFileInfo(relative).path(), written));
        written.append(mapPath);
    }

    // The updater's stand-in: the online check may start it; it does nothing.
    const QString updater = folder.filePath(QStringLiteral("Update/nelbo02.zip/Nelbo02Update.exe"));
    writeText(updater, QStringLiteral("#!/bin/sh\n# Stand-in for the Nelbo02 updater on the sample disc: it changes nothing.\nexit 0\n"));
    // The owner gets read, write and execute, and group and others get read and execute, which is
    // 0755, so the script can be run.
    QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                       | QFile::ReadOther | QFile::ExeOther);
    written.append(updater);
    return written;
}

QStringList writeTemplates(const QString& auxil)
{
    QStringList written;
    const QDir folder(auxil);
    const QList<std::pair<QString, QString>> editions = {
        {QString(), QStringLiteral("2002 Tollaby")},
        {QStringLiteral("VKD"), QStringLiteral("Pellivane")},
        {QStringLiteral("ZIP"), QStringLiteral("2002 Zipcode Tollaby")},
    };
    // The not-found page is the header, the topic and the footer joined without separators.
    for (const auto& [suffix, title] : editions) {
        // The header ends inside an open <p><b> that the footer closes, so whatever is placed
        // between them shows in bold.
        const QString header = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1: page not found</title>\n"
                                              "</head>\n<body>\n<h1>%1</h1>\n<p>The page you asked for is not on this disc.</p>\n<p><b>")
                                   .arg(title);
        const QString footer = QStringLiteral("</b></p>\n<p>Choose another item, or see Help, Reference Materials.</p>\n</body>\n</html>\n");
        // The first edition has an empty suffix, giving errheader.htm and errfooter.htm; the other
        // editions give names such as errheaderVKD.htm.
        const QString headerPath = folder.filePath(QStringLiteral("errheader%1.htm").arg(suffix));
        const QString footerPath = folder.filePath(QStringLiteral("errfooter%1.htm").arg(suffix));
        writeText(headerPath, header);
        writeText(footerPath, footer);
        written << headerPath << footerPath;
    }
    // Blank.htm is shared by every edition, so it is written once, with an empty title.
    const QString blank = folder.filePath(QStringLiteral("Blank.htm"));
    writeText(blank, QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title></title>\n</head>\n<body>\n</body>\n</html>\n"));
    written << blank;
    return written;
}

} // namespace nelbo::mkdisc
