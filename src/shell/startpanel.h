#pragma once
// The start panel picMain: the picture that covers the main window's work area while no
// child window is in use. It paints its background picture, takes files dropped on it, and
// makes the pictures of the three main buttons.

#include <QImage>
#include <QStringList>
#include <QWidget>

class QIcon;

namespace nelbo {

class StartPanel : public QWidget {
    Q_OBJECT
public:
    explicit StartPanel(QWidget* parent = nullptr);

    // A picture that spans the panel below the main buttons (from pictureTop down), shown
    // whole; its edges (its sky) are drawn on outwards to cover the rest of the panel, behind
    // the buttons and their captions. Without a picture the panel draws its own background.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    void setPictureTop(int top);
    // Where the picture is drawn (empty when there is no room for it).
    QRect pictureRect() const;
    // A caption colour that reads on the panel's background at its top.
    QColor captionColor() const;

    // The picture of main button 0 (quick reports), 1 (search) or 2 (PDF maps).
    static QIcon buttonIcon(int index);
    // The largest font, at most the designed one, at which a caption (with its mnemonic
    // mark) wraps into `room` without cutting a word; smallest 8 points.
    static QFont fitCaptionFont(const QString& caption, const QFont& designed, const QSize& room);

signals:
    // Local files dropped on the panel, in the order of the drop.
    void filesDropped(const QStringList& paths);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void paintSky(QPainter& painter, const QImage& shown, const QRect& place);

    QImage m_picture;
    QImage m_scaled; // the picture at the size last drawn
    int m_pictureTop = 0;
};

} // namespace nelbo
