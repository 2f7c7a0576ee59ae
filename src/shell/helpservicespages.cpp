#include "shell/helpservicespages.h"

#include "platform/jet/recordset.h"
#include "platform/win/ansi.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/vberror.h"
#include "refdata/damageddisc.h"
#include "refdata/datalocation.h"
#include "refdata/dictionaries.h"
#include "refdata/dictquery.h"
#include "refdata/shellhooks.h"

#include <QFile>
#include <QSaveFile>

namespace nelbo {

namespace {

// A page lives in the ANSI code page; characters it lacks go in as character references.
QString htmlText(const QString& text)
{
    const QString escaped = text.toHtmlEscaped();
    QString out;
    out.reserve(escaped.size());
    for (const QChar c : escaped) {
        if (c.unicode() < 0x80 || toAnsi(QString(c)) != "?")
            out += c;
        else
            out += QStringLiteral("&#%1;").arg(c.unicode());
    }
    return out;
}

QString templateText(const QString& name)
{
    const QString path = AuxilFile(name);
    try {
        return FileExists(path) ? ReadTextFile(path) : QString();
    } catch (const VbError&) {
        return {};
    }
}

// The part of a page path that comes from the help database: "a\\b" and "a//b" are one
// separator, and a leading one joins the base folder (it does not start at the root).
QString relativePart(const QString& dirName, const QString& fileName)
{
    QString rel = dirName.isEmpty() ? fileName : dirName + QLatin1Char('/') + fileName;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rel.contains(QLatin1String("//")))
        rel.replace(QLatin1String("//"), QLatin1String("/"));
    if (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    return rel;
}

QString notFoundResult(const QString& topic)
{
    if (topic.right(4) == QLatin1String("TL00"))
        return AuxilFile(QStringLiteral("Blank.htm"));
    MakeNotFoundPage(topic);
    return NotFoundPagePath();
}

} // namespace

QString NotFoundPagePath()
{
    return UserTempFolder() + QStringLiteral("notfound.htm");
}

void MakeNotFoundPage(const QString& topic)
{
    QString suffix;
    if (VKDFlag)
        suffix = QStringLiteral("VKD");
    if (ZIPFlag)
        suffix = QStringLiteral("ZIP");
    if (UserTempFolder().isEmpty())
        return;
    const QString page = templateText(QStringLiteral("errheader") + suffix + QStringLiteral(".htm")) + htmlText(topic)
        + templateText(QStringLiteral("errfooter") + suffix + QStringLiteral(".htm"));
    // Only a page for the browser, made again each time it is asked for: one that cannot be
    // written loses nothing.
    QSaveFile file(NotFoundPagePath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(toAnsi(page));
        file.commit();
    }
}

bool HelpPagesUsable(const QString& what)
{
    return DictionariesUsable(what, {&DbHelpFile});
}

QString LookupFilePath(const QString& sql, const jet::ConnectionPtr& connection, const QString& baseFolder,
                       const QString& topic)
{
    QString result;
    try {
        const jet::RecordsetPtr rs = OpenDictionaryQuery(connection, sql);
        if (rs->RecordCount() < 1) {
            result = notFoundResult(topic);
        } else if (!sql.contains(QLatin1Char(',')) || rs->fieldCount() < 2) {
            // A comma inside a quoted value does not make a one-column query a page query.
            result = rs->text(0);
        } else {
            const QString rel = relativePart(rs->text(0), rs->text(1));
            if (baseFolder.isEmpty()) {
                result = rel;
            } else {
                result = ResolvePath(baseFolder, rel);
                if (result.isEmpty())
                    result = notFoundResult(topic);
            }
        }
        rs->Close();
    } catch (const VbError& error) {
        // A dictionary that could not be read is said where its pages are used, not at each look-up.
        if (!FollowsFromDamage(error))
            ShowError(error);
    }
    return result;
}

} // namespace nelbo
