#pragma once
// The text browser that shows HTML pages, text files and pictures. It loads the images and
// style sheets of a page from the page's own folder (read from disc only, never from the
// network) and leaves link clicks to its owner.

#include <QTextBrowser>

namespace nelbo {

class PageCanvas : public QTextBrowser {
    Q_OBJECT
public:
    explicit PageCanvas(QWidget* parent = nullptr);

    // Shows HTML whose relative links and images resolve against folder.
    void showHtml(const QString& html, const QString& folder);
    void showText(const QString& text);
    void showBlank();

    // The local file a link or resource names, resolved against the page's folder; empty for
    // links that are not local files.
    QString localFileOf(const QUrl& link) const;

    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString m_folder;
};

} // namespace nelbo
