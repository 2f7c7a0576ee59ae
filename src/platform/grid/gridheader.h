#pragma once
// The column headings of a split. A heading is never cut: its words wrap onto as many lines
// as its column's width needs, and the heading row is as tall as the tallest heading. With
// the filter bar on, each heading carries a small filter button at its right edge; a click on
// it is reported instead of a heading click.

#include <QHeaderView>

namespace nelbo {

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget* parent = nullptr);

    static constexpr int HeadingFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

    void setFilterBar(bool on);
    // Where a section's filter button is drawn, in the header's viewport.
    QRect filterButtonRect(int logicalIndex) const;
    // Where a section's heading text is drawn, given the section's rectangle.
    QRect textRect(const QRect& section) const;
    // The least width a section shows its heading in without breaking a word.
    int leastWidth(const QString& heading) const;
    // The height that shows every shown heading whole at the sections' present widths.
    int headingHeight() const;

    QSize sizeHint() const override;
    void setModel(QAbstractItemModel* model) override;

signals:
    void filterButtonClicked(int logicalIndex);

protected:
    void changeEvent(QEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    QRect buttonIn(const QRect& section) const;
    int margin() const;
    QString heading(int logicalIndex) const;
    QFont headingFont(int logicalIndex) const;

    void forgetHeight() { m_hint = QSize(); }

    bool m_filterBar = false;
    // The widest and the tallest shown heading (at least a line of the header's font), invalid
    // until measured: every column added asks for it, and each heading is measured by laying
    // out its text.
    mutable QSize m_hint;
};

} // namespace nelbo
