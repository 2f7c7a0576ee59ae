#pragma once
// The progress bar of the status bar: a row of separate blocks painted on a hidden drawing
// surface whose picture a status-bar panel shows. The block layout is plain arithmetic
// (progressLayout, fitBlockCount) that tests call without widgets.

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace nelbo {

class StatusBar;

// A drawing surface that keeps what is drawn on it (a persistent image), without border.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    QColor foreColor;
    QColor backColor;

    int innerWidth() const { return width(); }
    int innerHeight() const { return height(); }
    // Fills the surface with the back colour.
    void clear();
    // A filled rectangle in the fore colour, corners included.
    void fillBox(int left, int top, int right, int bottom);
    // The picture drawn so far.
    const QImage& picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The image follows the surface's size, also while the surface is hidden.
    QImage& image() const;

    mutable QImage m_image;
};

struct ProgressLayout {
    int margin = 2;
    int gap = 3;
    int blockWidth = 0;
    int blockHeight = 0;
    int blockCount = 0;
};

// The blocks that fit a surface of that inner size: height less the margins, two thirds as
// wide, and as many as the width holds plus one.
ProgressLayout progressLayout(double innerWidth, double innerHeight);
// The width of `count` blocks with their gaps.
int blocksWidth(const ProgressLayout& layout, int count);
// The block count whose total width lies nearer to innerWidth: the layout's count or one
// less, the smaller on a tie.
int fitBlockCount(const ProgressLayout& layout, double innerWidth);

class CProgres {
public:
    CProgres();

    // The drawing surface; anything but a PictureBox raises 13.
    QWidget* Client() const { return m_client; }
    void setClient(QWidget* client);
    // The status bar that shows the bar; anything but a StatusBar raises 13.
    QWidget* Host() const;
    void setHost(QWidget* host);
    void setPanelKey(const QString& key) { m_panelKey = key; }

    long Value() const { return m_value; }
    void setValue(long value);
    long min() const { return m_min; }
    void setMin(long value);
    long max() const { return m_max; }
    void setMax(long value);
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor& colour);
    QColor BackColor() const { return m_backColor; }

    void Refresh(bool clearFirst = false);
    // Recomputes the blocks for the surface's present size and redraws.
    void Resize();
    // Fits the surface to the host's panel, trims it to whole blocks and redraws.
    void ResizeEx();

    const ProgressLayout& layout() const { return m_layout; }
    int litCount() const { return m_litCount; }

private:
    void applyColours();
    void draw();

    QPointer<PictureBox> m_client;
    QPointer<StatusBar> m_host;
    QString m_panelKey;
    long m_value = 0;
    long m_min = 0;
    long m_max = 100;
    QColor m_foreColor;
    QColor m_backColor;
    ProgressLayout m_layout;
    int m_litCount = 0;
};

} // namespace nelbo
