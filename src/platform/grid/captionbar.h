#pragma once
// The bar that shows the grid's caption or a split's caption in its caption style: a
// background picture (centred, tiled or stretched) or colour, and the text centred over it.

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    Style m_style;
};

} // namespace nelbo
