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

void drawReport(QPainter& p)
{
    p.setPen(QPen(QColor(40, 40, 90), 2));
    p.setBrush(Qt::white);
    p.drawRect(14, 6, 36, 50);
    p.setPen(QPen(QColor(90, 90, 140), 2));
    for (int y = 16; y <= 28; y += 6)
        p.drawLine(20, y, 44, y);
    p.setPen(Qt::NoPen);
    const QColor bars[] = {QColor(60, 110, 200), QColor(220, 120, 40), QColor(70, 160, 90)};
    const int heights[] = {10, 16, 7};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(bars[i]);
        p.drawRect(21 + i * 8, 50 - heights[i], 6, heights[i]);
    }
}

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
    setAutoFillBackground(false);
}

void StartPanel::setPicture(const QImage& picture)
{
    m_picture = picture;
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
    default: drawMap(painter); break;
    }
    return QIcon(pixmap);
}

void StartPanel::setPictureTop(int top)
{
    if (top == m_pictureTop)
        return;
    m_pictureTop = top;
    update();
}

void StartPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, Qt::white);
    shade.setColorAt(1, FrameBlue);
    painter.fillRect(rect(), shade);
    if (m_picture.isNull())
        return;
    constexpr int margin = 12;
    const QRect room(margin, m_pictureTop + margin, width() - 2 * margin, height() - m_pictureTop - 2 * margin);
    if (room.width() < 40 || room.height() < 40)
        return;
    const QImage scaled = m_picture.scaled(room.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(room.left() + (room.width() - scaled.width()) / 2, room.top() + (room.height() - scaled.height()) / 2,
                      scaled);
}

void StartPanel::dragEnterEvent(QDragEnterEvent* event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void StartPanel::dropEvent(QDropEvent* event)
{
    const QStringList paths = localFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    emit filesDropped(paths);
}

} // namespace nelbo
