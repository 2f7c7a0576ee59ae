#include "search/vkdpages.h"

#include "search/filedesc.h"

#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/sqltext.h"
#include "shell/helpservicespages.h"

namespace nelbo {

QString VkdDescPageName(const QString& filddesc, const QString& shortName)
{
    if (filddesc.isEmpty())
        return shortName;
    QString name = filddesc.mid(qMax(filddesc.lastIndexOf(QLatin1Char('\\')), filddesc.lastIndexOf(QLatin1Char('/'))) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

QString VkdFileDescPath(const QString& key)
{
    if (key.isEmpty())
        return {};
    const QString shortName = FileKeyShortName(key);
    const QString filddesc = CatalogueDescPointer(shortName);
    // A node that names no file (a programme of the hidden tree, a group of the file tree) has
    // no description: the pane stays blank rather than saying a page is missing.
    if (!filddesc.isEmpty() && filddesc == NotFoundPagePath())
        return AuxilFile(QStringLiteral("Blank.htm"));
    const QString page = VkdDescPageName(filddesc, shortName);
    return LookupFilePath(QLatin1String("Select dirname, filename from ") + TblHTMLFile +
                              QLatin1String(" where idxname = '") + SqlValue(page) + QLatin1Char('\''),
                          DbHelpFile, HtmlPath, QLatin1String("Can't find file description for: ") + page);
}

QString VkdTabPage(int tab)
{
    switch (tab) {
    case 0: return QStringLiteral("geographic1");
    case 1: return QStringLiteral("hazmat1");
    case 2: return QStringLiteral("exports");
    default: return {};
    }
}

} // namespace nelbo
