/*
 * Shows HTML or plain text in a QTextBrowser and reads a page's resources from disk. showHtml
 * records the page's folder in m_folder and sets the base URL, and showText clears both.
 * loadResource asks localFileOf, which resolves names against m_folder, and returns an empty value
 * for any name that is not a local file.
 */
#include "platform/browser/pagecanvas.h"

#include "platform/browser/documentkind.h"

#include <QFile>
#include <QUrl>

namespace nelbo {

PageCanvas::PageCanvas(QWidget* parent)
    : QTextBrowser(parent)
{
    // Clicks are not followed here, so the owner decides what a link opens.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void PageCanvas::showHtml(const QString& html, const QString& folder)
{
    m_folder = folder;
    document()->clear();
    // Resources are cached by their resolved address, so two pages' "logo.gif" stay apart.
    document()->setBaseUrl(QUrl::fromLocalFile(folder + QLatin1Char('/')));
    setHtml(html);
}

void PageCanvas::showText(const QString& text)
{
    m_folder.clear();
    document()->clear();
    document()->setBaseUrl({});
    setPlainText(text);
}

void PageCanvas::showBlank()
{
    showText({});
}

QString PageCanvas::localFileOf(const QUrl& link) const
{
    // An http or other non-file scheme gives an empty path, so loadResource never fetches it.
    if (!link.scheme().isEmpty() && link.scheme() != QLatin1String("file"))
        return {};
    const QString path = link.isLocalFile() ? link.toLocalFile() : link.path(QUrl::FullyDecoded);
    if (path.isEmpty())
        return {};
    return localPathOf(path, m_folder);
}

QVariant PageCanvas::loadResource(int type, const QUrl& name)
{
    Q_UNUSED(type);
    const QString path = localFileOf(name);
    if (path.isEmpty())
        return {};
    QFile file(path);
    // A missing or unreadable file gives a null QVariant, and the resource is left out.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace nelbo
