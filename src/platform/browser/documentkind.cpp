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

QString withoutFragment(const QString& address)
{
    const int hash = address.indexOf(QLatin1Char('#'));
    return hash < 0 ? address : address.left(hash);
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
    const QString suffix = QFileInfo(withoutFragment(trimmed)).suffix().toLower();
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
    QString path = withoutFragment(address.trimmed());
    // LocationURL's own form carries the path as it is, neither encoded nor with a host.
    if (path.startsWith(QLatin1String("file:////")))
        path = path.mid(8);
    else if (schemeOf(path) == QLatin1String("file"))
        path = QUrl(path.replace(QLatin1Char('\\'), QLatin1Char('/'))).toLocalFile();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty())
        return {};
    if (QDir::isRelativePath(path))
        path = QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(path);
    path = QDir::cleanPath(path);
    const QString resolved = ResolvePath(QStringLiteral("/"), path.mid(1));
    return resolved.isEmpty() ? path : resolved;
}

QString fragmentOf(const QString& address)
{
    const int hash = address.indexOf(QLatin1Char('#'));
    return hash < 0 ? QString() : address.mid(hash + 1);
}

} // namespace nelbo
