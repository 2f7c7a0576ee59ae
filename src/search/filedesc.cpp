#include "search/filedesc.h"

#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/sqltext.h"
#include "shell/helpservicespages.h"

#include <QFileInfo>

namespace nelbo {

namespace {

QString pageQuery(const QString& pageName)
{
    return QLatin1String("Select dirname, filename from ") + TblHTMLFile + QLatin1String(" where idxname = '") +
           SqlValue(pageName) + QLatin1Char('\'');
}

// The base name of a catalogue page name, with either kind of folder separator.
QString baseNameOf(const QString& path)
{
    QString name = path;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(name).completeBaseName();
}

} // namespace

QString DataFilePath(const QString& dataPath, const QString& tag, const QString& key)
{
    QString folder = tag;
    while (folder.startsWith(QLatin1Char(' ')))
        folder.remove(0, 1);
    QString path = dataPath + folder + QLatin1Char('/') + key.trimmed() + QLatin1String(".mdb");
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

QString FileKeyShortName(const QString& key)
{
    const qsizetype slash = key.indexOf(QLatin1Char('\\'));
    return slash < 0 ? key : key.mid(slash + 1);
}

QString CatalogueDescPointer(const QString& shortName)
{
    return LookupFilePath(QLatin1String("Select filddesc from ") + TblCDAFFFILE + QLatin1String(" where cshrtname = '") +
                              SqlValue(shortName) + QLatin1Char('\''),
                          DbCDAFFFILE, QString(), QString());
}

QString FileDescriptionPage(const QString& key)
{
    if (key.isEmpty())
        return {};
    const QString shortName = FileKeyShortName(key);
    const QString filddesc = CatalogueDescPointer(shortName);
    // A key without a catalogue row (a programme or sector of the tree) has its page indexed
    // under the key itself; without one the answer is the not-found page for an empty topic.
    if (filddesc == NotFoundPagePath())
        return LookupFilePath(pageQuery(shortName), DbHelpFile, HtmlPath, QString());
    QString pageName = shortName;
    QString topic = QLatin1String("No description available for: ") + shortName;
    if (!filddesc.isEmpty()) {
        pageName = baseNameOf(filddesc);
        topic = QLatin1String("Description not yet available for: ") + filddesc;
    }
    const QString page = LookupFilePath(pageQuery(pageName), DbHelpFile, HtmlPath, topic);
    if (QFileInfo::exists(page))
        return page;
    return LookupFilePath(pageQuery(QStringLiteral("ish")), DbHelpFile, HtmlPath,
                          QLatin1String("File not found: ") + pageName);
}

} // namespace nelbo
