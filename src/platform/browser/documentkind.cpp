#include "platform/browser/documentkind.h"

#include "platform/win/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace nelbo {

namespace {

QString schemeOf(const QString& address)
{
    const int colon = address.indexOf(QLatin1Char(':'));
    // One letter before the colon would be a drive, which Linux does not have; treat it as a path.
    if (colon < 2)
        return {};
    const QString scheme = address.left(colon);
    for (const QChar c : scheme)
        if (!c.isLetterOrNumber() && c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return {};
    return scheme.toLower();
}

// A path as the address writes it: "\" read as "/", a relative path under folder, found
// without regard to case where it does not exist as written.
QString resolvedPath(QString path, const QString& folder)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty())
        return {};
    if (QDir::isRelativePath(path))
        path = QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(path);
    path = QDir::cleanPath(path);
    const QString resolved = ResolvePath(QStringLiteral("/"), path.mid(1));
    return resolved.isEmpty() ? path : resolved;
}

struct PageAddress {
    QString path;
    QString fragment;
};

// A file: URL is read as a URL, its "#" and "%" encoded. A plain path (and LocationURL's
// form, which carries one) may hold "#" in a folder or file name, as a disc copied to
// "Disc #2" does: the text after its last "#" is an anchor only when the path without it is
// a page that is there, or when neither is there and that text names no folder.
PageAddress parseAddress(const QString& address, const QString& folder)
{
    QString text = address.trimmed();
    if (text.startsWith(QLatin1String("file:////"))) {
        text = text.mid(8);
    } else if (schemeOf(text) == QLatin1String("file")) {
        const QUrl url(QString(text).replace(QLatin1Char('\\'), QLatin1Char('/')));
        return {resolvedPath(url.toLocalFile(), folder), url.fragment()};
    }
    const QString whole = resolvedPath(text, folder);
    const int hash = text.lastIndexOf(QLatin1Char('#'));
    if (hash < 0 || QFileInfo(whole).isFile())
        return {whole, {}};
    const QString anchor = text.mid(hash + 1);
    const QString page = resolvedPath(text.left(hash), folder);
    if (QFileInfo(page).isFile() || (!anchor.contains(QLatin1Char('/')) && !anchor.contains(QLatin1Char('\\'))))
        return {page, anchor};
    return {whole, {}};
}

} // namespace

DocumentKind documentKindOf(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0)
        return DocumentKind::Blank;
    const QString scheme = schemeOf(trimmed);
    if (!scheme.isEmpty() && scheme != QLatin1String("file"))
        return DocumentKind::External;
    const QString suffix = QFileInfo(parseAddress(trimmed, {}).path).suffix().toLower();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return DocumentKind::Html;
    if (suffix == QLatin1String("pdf"))
        return DocumentKind::Pdf;
    if (suffix == QLatin1String("gif") || suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")
        || suffix == QLatin1String("png") || suffix == QLatin1String("bmp"))
        return DocumentKind::Image;
    return DocumentKind::Text;
}

QString localPathOf(const QString& address, const QString& folder)
{
    return parseAddress(address, folder).path;
}

QString fragmentOf(const QString& address, const QString& folder)
{
    return parseAddress(address, folder).fragment;
}

QString FileAddress(const QString& path, const QString& fragment)
{
    QUrl url = QUrl::fromLocalFile(path);
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace nelbo
