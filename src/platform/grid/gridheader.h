#pragma once
// The column headings of a split. With the filter bar on, each heading carries a small filter
// button at its right edge; a click on it is reported instead of a heading click.

#include <QHeaderView>

namespace nelbo {

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget* parent = nullptr);

    bool filterBar() const { return m_filterBar; }
    void setFilterBar(bool on);
    // Where a section's filter button is drawn, in the header's viewport.
    QRect filterButtonRect(int logicalIndex) const;

signals:
    void filterButtonClicked(int logicalIndex);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    QRect buttonIn(const QRect& section) const;

    bool m_filterBar = false;
};

} // namespace nelbo
