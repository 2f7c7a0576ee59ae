#pragma once
// A report laid out into pages: positioned texts, lines and boxes in points from the top-left
// corner of the paper, the same for the screen, the printer and PDF. Page numbers are filled
// in when a page is drawn, once the number of pages is known.

#include "platform/report/reportstyle.h"

#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace nelbo::report {

enum class PageField { None, PageNumber, TotalPageCount, PageNofM };

struct PageItem {
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    QRectF rect;      // points; a line runs from the top-left to the top-right corner
    QString text;
    PageField pageField = PageField::None;
    Style style;
    bool wrap = false;      // grown to hold its wrapped text
    double lineWidth = 0.5; // Line and Box
    QColor fill;            // Box
};

struct ReportPage {
    QList<PageItem> items;
};

// Where a group starts, for the viewer's group tree.
struct GroupMark {
    int level = 1; // 1 the outermost
    QString label;
    int page = 0;  // 0-based
    double y = 0;  // points from the top of the page
};

struct ReportPages {
    QPageLayout pageLayout;
    QString fontFamily;
    QString title;
    QList<ReportPage> pages;
    QList<GroupMark> groups;
    // The detail lines as a table (column headings from the page header): the CSV export.
    QStringList columnHeadings;
    QList<QStringList> detailRows;

    int pageCount() const { return int(pages.size()); }
    QSizeF pageSize() const { return pageLayout.fullRect(QPageLayout::Point).size(); }
    // The text of an item on page `index` (0-based), page numbers filled in.
    QString itemText(const PageItem& item, int index) const;
};

} // namespace nelbo::report
