/*
 * Paints the start panel's picture whole at the panel's foot and stretches the picture's outer
 * pixels over the rest of the panel. It also draws the three main-button icons on transparent
 * pixmaps and shrinks caption fonts until they fit. setPicture and setPictureTop store state and
 * schedule a repaint. paintEvent derives pictureRect from both, rebuilds the scaled copy in
 * m_scaled only when the drawn size changes, and paints the sky before the picture. Drops pass
 * through localFiles, so only local file paths reach filesDropped.
 */
#include "shell/startpanel.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace nelbo {

namespace {

const QColor FrameBlue(192, 192, 255);
constexpr int IconSize = 64;

// Keeps only URLs that name local files; a drop of web links alone yields an empty list.
QStringList localFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

// The icon drawings use coordinates inside the IconSize square of 64 by 64 pixels. This one is a
// page with three rule lines and three coloured bars.
void drawReport(QPainter& p)
{
    p.setPen(QPen(QColor(40, 40, 90), 2));
    p.setBrush(Qt::white);
    p.drawRect(14, 6, 36, 50);
    p.setPen(QPen(QColor(90, 90, 140), 2));
    // Rule lines at y 16, 22 and 28.
    for (int y = 16; y <= 28; y += 6)
        p.drawLine(20, y, 44, y);
    p.setPen(Qt::NoPen);
    const QColor bars[] = {QColor(60, 110, 200), QColor(220, 120, 40), QColor(70, 160, 90)};
    const int heights[] = {10, 16, 7};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(bars[i]);
        // The bars stand 8 pixels apart with their bottoms at y 50; the first spans x 21 to 27 and
        // y 40 to 50.
        p.drawRect(21 + i * 8, 50 - heights[i], 6, heights[i]);
    }
}

// The handle is drawn first so that the filled lens covers its inner end.
void drawSearch(QPainter& p)
{
    p.setPen(QPen(QColor(40, 40, 90), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(38, 38, 56, 56);
    p.setPen(QPen(QColor(40, 40, 90), 4));
    p.setBrush(QColor(210, 230, 255));
    p.drawEllipse(QPoint(26, 26), 17, 17);
}

void drawMap(QPainter& p)
{
    QPainterPath land;
    land.moveTo(8, 20);
    land.lineTo(24, 12);
    land.lineTo(40, 18);
    land.lineTo(56, 12);
    land.lineTo(56, 48);
    land.lineTo(40, 54);
    land.lineTo(24, 48);
    land.lineTo(8, 54);
    land.closeSubpath();
    p.setPen(QPen(QColor(40, 40, 90), 2));
    p.setBrush(QColor(235, 225, 170));
    p.drawPath(land);
    // The two vertical lines mark the folds at the path's inner corners.
    p.drawLine(24, 12, 24, 48);
    p.drawLine(40, 18, 40, 54);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QPoint(32, 30), 5, 5);
}

} // namespace

StartPanel::StartPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picMain"));
    setAcceptDrops(true);
    // paintEvent paints the panel itself in every case, so Qt does not fill it first.
    setAutoFillBackground(false);
}

void StartPanel::setPicture(const QImage& picture)
{
    m_picture = picture;
    // Clearing the cached copy makes the next paint rescale from the new picture, even when the
    // drawn size is unchanged.
    m_scaled = QImage();
    update();
}

QIcon StartPanel::buttonIcon(int index)
{
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0: drawReport(painter); break;
    case 1: drawSearch(painter); break;
    // Any index other than 0 or 1, negatives included, draws the map.
    default: drawMap(painter); break;
    }
    return QIcon(pixmap);
}

QFont StartPanel::fitCaptionFont(const QString& caption, const QFont& designed, const QSize& room)
{
    constexpr qreal Smallest = 8;
    QFont font = designed;
    // Steps down one point at a time from the designed size and returns the first size that fits
    // both ways. For example, a designed size of 10.5 tries 10.5, 9.5 and 8.5, then falls back to
    // 8 points, which may still overflow. A designed size of 8 or less skips the loop and comes
    // back as 8 points.
    for (qreal points = designed.pointSizeF(); points > Smallest; points -= 1) {
        font.setPointSizeF(points);
        // The unlimited height lets the text wrap as far down as it needs, so the measured height
        // shows whether it fits.
        const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), QWIDGETSIZE_MAX),
                                                             Qt::TextWordWrap | Qt::TextShowMnemonic, caption);
        if (needed.width() <= room.width() && needed.height() <= room.height())
            return font;
    }
    font.setPointSizeF(Smallest);
    return font;
}

void StartPanel::setPictureTop(int top)
{
    if (top == m_pictureTop)
        return;
    m_pictureTop = top;
    update();
}

QRect StartPanel::pictureRect() const
{
    constexpr int margin = 12;
    // The room starts 12 pixels below pictureTop. Example: a 800x600 picture in a 1000x300 room
    // scales to 400x300 and is placed 300 pixels from the left.
    const QRect room(0, m_pictureTop + margin, width(), height() - m_pictureTop - margin);
    if (m_picture.isNull() || room.width() < 40 || room.height() < 40)
        return {};
    // Whole, as large as the room allows, at the foot of the panel.
    const QSize size = m_picture.size().scaled(room.size(), Qt::KeepAspectRatio);
    // room.bottom() + 1 is the first row below the room, so the picture's last row lands on the
    // room's last row; horizontal centring rounds down.
    return {room.left() + (room.width() - size.width()) / 2, room.bottom() + 1 - size.height(), size.width(), size.height()};
}

QColor StartPanel::captionColor() const
{
    if (m_picture.isNull())
        return Qt::black;
    // Samples the middle pixel of the top row, the colour that the sky stretches behind the
    // captions; below half lightness the text turns white.
    const QColor sky = m_picture.pixelColor(m_picture.width() / 2, 0);
    return sky.lightnessF() < 0.5 ? Qt::white : Qt::black;
}

void StartPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_picture.isNull()) {
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, Qt::white);
        shade.setColorAt(1, FrameBlue);
        painter.fillRect(rect(), shade);
        return;
    }
    // Without room for the picture, its sky alone. The picture is scaled for the screen's
    // pixels, so that it stays sharp on a scaled screen.
    const QRect place = pictureRect();
    const qreal ratio = devicePixelRatioF();
    // m_scaled starts empty, so the first paint with room always scales. The size is in device
    // pixels.
    if (!place.isEmpty() && m_scaled.size() != place.size() * ratio) {
        m_scaled = m_picture.scaled(place.size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(ratio);
    }
    const QImage& shown = place.isEmpty() ? m_picture : m_scaled;
    paintSky(painter, shown, place);
    if (!place.isEmpty())
        painter.drawImage(place.topLeft(), shown);
}

// The picture's outer rows and columns drawn on to the panel's edges: its left and right
// columns sideways, its top row upwards, its top corners into the corners above. Each
// reaches a pixel under the picture, so that no seam shows on a scaled screen.
void StartPanel::paintSky(QPainter& painter, const QImage& shown, const QRect& place)
{
    // w and h are the size of the image actually drawn, so the source rectangles take the edge
    // pixels of the scaled copy.
    const int w = shown.width();
    const int h = shown.height();
    if (place.isEmpty()) {
        // With no room, the picture's top row alone is stretched over the whole panel.
        painter.drawImage(rect(), shown, QRect(0, 0, w, 1));
        return;
    }
    painter.fillRect(QRect(0, 0, place.left() + 1, place.top() + 1), shown.pixelColor(0, 0));
    // The right band starts at the picture's last column and runs to the panel's right edge.
    painter.fillRect(QRect(place.right(), 0, width() - place.right(), place.top() + 1), shown.pixelColor(w - 1, 0));
    painter.drawImage(QRect(0, place.top(), place.left() + 1, place.height()), shown, QRect(0, 0, 1, h));
    painter.drawImage(QRect(place.right(), place.top(), width() - place.right(), place.height()), shown, QRect(w - 1, 0, 1, h));
    painter.drawImage(QRect(place.left(), 0, place.width(), place.top() + 1), shown, QRect(0, 0, w, 1));
}

void StartPanel::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag that carries no local file is ignored, so no drop is offered.
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void StartPanel::dropEvent(QDropEvent* event)
{
    // The data is checked again at the drop, and the drop is accepted only if paths remain.
    const QStringList paths = localFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    emit filesDropped(paths);
}

} // namespace nelbo
