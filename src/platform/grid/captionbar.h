#pragma once
// The bar that shows the grid's caption or a split's caption in its caption style: a
// background picture (centred, tiled or stretched) or colour, and the text centred over it,
// wrapped onto more lines where the bar is too narrow for it.

#include "platform/grid/style.h"

#include <QWidget>

namespace nelbo {

class CaptionBar : public QWidget {
    Q_OBJECT
public:
    explicit CaptionBar(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    void setCaptionStyle(const Style& style);
    // The font of the text before the caption style's boldness and size.
    QFont captionFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Where the text is drawn in a bar of the given size.
    static QRect textRect(const QRect& bar) { return bar.adjusted(4, 3, -4, -3); }
    static constexpr int TextFlags = Qt::AlignCenter | Qt::TextWordWrap;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text() const { return QString(m_caption).remove(QLatin1Char('\r')); }

    QString m_caption;
    Style m_style;
};

} // namespace nelbo
