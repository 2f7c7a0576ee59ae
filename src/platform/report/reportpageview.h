#pragma once
// The page area of the report viewer: one page as a sheet on a grey desk, scrolled when it
// is larger than the area, at a zoom in per cent or fitted to the area's width or to the
// whole page.

#include "platform/report/reportpages.h"

#include <QScrollArea>

#include <memory>

namespace nelbo::report {

class ReportPageView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int FitWidth = 1; // zoom codes besides per cent
    static constexpr int FitPage = 2;

    explicit ReportPageView(QWidget* parent = nullptr);

    void setPages(std::shared_ptr<const ReportPages> pages, int index);
    void setPage(int index);
    int page() const { return m_index; }
    const ReportPages* pages() const { return m_pages.get(); }

    void setZoom(int zoom); // per cent, FitWidth or FitPage
    int zoom() const { return m_zoom; }
    int effectiveZoom() const; // per cent, also while fitting
    // Scrolls so that `y` points from the top of the page stands at the top of the area.
    void scrollToPoint(double y);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    class Sheet;
    Sheet* m_sheet;
    std::shared_ptr<const ReportPages> m_pages;
    int m_index = 0;
    int m_zoom = 100;
    int m_rendered = 0; // the zoom of the picture shown
};

} // namespace nelbo::report
