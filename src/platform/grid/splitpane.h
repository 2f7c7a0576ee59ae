#pragma once
// What one split shows: its caption bar over a table view of the grid's model.

#include <QTableView>
#include <QWidget>

namespace nelbo {

class CaptionBar;
class GridHeader;

class SplitPane : public QWidget {
    Q_OBJECT
public:
    explicit SplitPane(QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }
    CaptionBar* captionBar() const { return m_captionBar; }
    GridHeader* header() const;

private:
    CaptionBar* m_captionBar;
    QTableView* m_view;
};

} // namespace nelbo
