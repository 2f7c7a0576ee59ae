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

    // A picture shown whole below the main buttons (from pictureTop down), on the drawn
    // background.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    void setPictureTop(int top);

    // The picture of main button 0 (quick reports), 1 (search) or 2 (PDF maps).
    static QIcon buttonIcon(int index);

signals:
    // Local files dropped on the panel, in the order of the drop.
    void filesDropped(const QStringList& paths);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QImage m_picture;
    int m_pictureTop = 0;
};

} // namespace nelbo
