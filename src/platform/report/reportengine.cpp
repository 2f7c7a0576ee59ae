/*
 * Turns a design and its read records into paged output in two passes. buildSequence makes a flat
 * list of bands in record order: group headers from outer to inner, the detail, group footers from
 * inner to outer, then the report footer. Each band's items have paper x and a y relative to the
 * band. paginate then walks that list and starts a new page on a requested break or when a band's
 * room runs past the body. It places the report, page and repeated group headers, and the page
 * footers, and records a GroupMark for each group header. The constructor works out the page
 * geometry and the CSV columns, and each detail band adds its CSV row as it is made.
 */
#include "platform/report/reportengine.h"

#include "platform/report/reportdesign.h"
#include "platform/report/reportrun.h"
#include "platform/report/textmeasure.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace nelbo::report {

namespace {

// PageHeader bands never count as page content, and the group roles drive which groups are open.
enum class Role { PageHeader, Body, GroupHeader, GroupFooter, PageFooter };

struct Band {
    Role role = Role::Body;
    // The record index in the run, or -1 for none.
    int record = -1;
    int level = 0; // group bands: 1 the outermost
    double height = 0;
    bool newPageBefore = false;
    bool newPageAfter = false;
    QList<PageItem> items; // x on the paper, y from the top of the band
};

// Only the three page specials are left for later, because their text needs the final page
// numbers; other values are evaluated at once.
PageField pageFieldOf(const Value& value)
{
    if (value.kind() != Value::Kind::Special)
        return PageField::None;
    switch (value.specialField()) {
    case Special::PageNumber: return PageField::PageNumber;
    case Special::TotalPageCount: return PageField::TotalPageCount;
    case Special::PageNofM: return PageField::PageNofM;
    default: return PageField::None;
    }
}

class Layout {
public:
    // Example: Letter is 792pt tall; with 36pt margins and a 20pt page footer, m_bottom is 756 and
    // m_bodyBottom is 736.
    Layout(const ReportDesign& design, const ReportRun& run)
        : m_design(design), m_run(run), m_groups(design.groups())
    {
        m_out.pageLayout = design.pageLayout();
        m_out.fontFamily = design.fontFamily();
        m_out.title = run.title;
        const QRectF paper = m_out.pageLayout.fullRect(QPageLayout::Point);
        const QMarginsF margins = m_out.pageLayout.margins(QPageLayout::Point);
        m_left = margins.left();
        m_top = margins.top();
        m_bottom = paper.height() - margins.bottom();
        if (!design.pageFooter().suppress)
            m_bodyBottom = m_bottom - design.pageFooter().height;
        else
            m_bodyBottom = m_bottom;
        findColumns();
    }

    ReportPages run()
    {
        buildSequence();
        paginate();
        return std::move(m_out);
    }

private:
    std::optional<Band> makeBand(const Section& section, Role role, int record, int level = 0)
    {
        // suppressIf is asked about this band's record, and a hidden section yields no band at
        // all.
        if (section.suppress || (section.suppressIf && section.suppressIf(Row(m_run, record))))
            return std::nullopt;
        Band band;
        band.role = role;
        band.record = record;
        band.level = level;
        band.newPageBefore = section.newPageBefore;
        band.newPageAfter = section.newPageAfter;
        struct Growth {
            double below;
            double by;
        };
        QList<Growth> growths;
        for (const ReportObject& object : section.objects) {
            PageItem item;
            // x moves by the left margin, while y stays relative to the band until place adds m_y.
            item.rect = object.rect.translated(m_left, 0);
            item.style = object.style;
            item.lineWidth = object.lineWidth;
            item.fill = object.fill;
            switch (object.kind) {
            case ReportObject::Kind::Line: item.kind = PageItem::Kind::Line; break;
            case ReportObject::Kind::Box: item.kind = PageItem::Kind::Box; break;
            case ReportObject::Kind::Text: item.text = object.text; break;
            case ReportObject::Kind::Value:
                item.pageField = pageFieldOf(object.value);
                if (item.pageField == PageField::None)
                    item.text = formatValue(m_run.evaluate(object.value, record), object.format);
                break;
            }
            // Only text items grow, and values become text items here too.
            if (object.canGrow && item.kind == PageItem::Kind::Text) {
                item.wrap = true;
                // One point of slack is added under the wrapped text.
                const double needed = wrappedHeight(item.text, styleFont(item.style, m_out.fontFamily), item.rect.width()) + 1;
                if (needed > item.rect.height()) {
                    // Stores the object's original bottom edge and how much it grew.
                    growths.append({object.rect.bottom(), needed - item.rect.height()});
                    item.rect.setHeight(needed);
                }
            }
            band.items.append(item);
        }
        // Objects under a grown one move down with it; the section grows by the most.
        double grown = 0;
        // Each item moves down by the largest growth of any object whose original bottom is at or
        // above its top, within 0.01. Example: A at 0–14 grows to 40, so B at 14 moves 26 down,
        // while C at 0 beside A stays.
        for (int i = 0; i < band.items.size(); ++i) {
            const QRectF& original = section.objects.at(i).rect;
            double shift = 0;
            for (const Growth& g : growths)
                if (original.top() >= g.below - 0.01)
                    shift = std::max(shift, g.by);
            band.items[i].rect.translate(0, shift);
            grown = std::max(grown, shift);
        }
        // The section grows by the largest growth even when nothing sits below it.
        for (const Growth& g : growths)
            grown = std::max(grown, g.by);
        band.height = section.height + grown;
        // The report header and footer are also Body bands, so the section's identity picks out
        // detail rows for the CSV.
        if (role == Role::Body && &section == &m_design.detail())
            addDetailRow(band);
        return band;
    }

    // A group band even where its section is hidden: it marks where the group starts and ends.
    Band groupBand(const Section& section, Role role, int record, int level)
    {
        // A hidden section still gives a zero-height marker with its role, record and level, so
        // group tracking and the group tree still see it.
        if (auto band = makeBand(section, role, record, level))
            return *band;
        Band marker;
        marker.role = role;
        marker.record = record;
        marker.level = level;
        return marker;
    }

    void buildSequence()
    {
        const int n = m_run.recordCount();
        const int levels = int(m_groups.size());
        // Indexed by level with slot 0 unused: the sequence index of each level's current header,
        // used to pair it with its footer.
        QVector<int> openHeader(levels + 1, -1);
        for (int i = 0; i < n; ++i) {
            for (int level = 1; level <= levels; ++level) {
                // groupFirst returning i means record i starts a group at this level.
                if (m_run.groupFirst(level, i) == i) {
                    openHeader[level] = int(m_sequence.size());
                    m_sequence.append(groupBand(m_groups[level - 1].header, Role::GroupHeader, i, level));
                }
            }
            if (auto detail = makeBand(m_design.detail(), Role::Body, i))
                m_sequence.append(*detail);
            for (int level = levels; level >= 1; --level) {
                if (m_run.groupLast(level, i) == i) {
                    Band footer = groupBand(m_groups[level - 1].footer, Role::GroupFooter, i, level);
                    // After the last group the report footer follows on the same page.
                    footer.newPageAfter = (footer.newPageAfter || m_groups[level - 1].newPageAfter) && i < n - 1;
                    // Pairs the header index with the footer index for keepTogether.
                    m_groupEnd.insert(openHeader[level], int(m_sequence.size()));
                    m_sequence.append(footer);
                }
            }
        }
        // The report footer belongs to the last record, which is -1 when there are no records.
        if (auto footer = makeBand(m_design.reportFooter(), Role::Body, n - 1))
            m_sequence.append(*footer);
        // The last page needs no break after it.
        if (!m_sequence.isEmpty())
            m_sequence.last().newPageAfter = false;
    }

    // How much room a band needs where it stands: a group header takes the headers after it
    // and the first line of its group along; a group kept together takes all of it, when it fits a page.
    double roomFor(int index) const
    {
        const Band& band = m_sequence.at(index);
        if (band.role != Role::GroupHeader)
            return band.height;
        double room = 0;
        int i = index;
        // Consecutive headers, such as nested groups starting on the same record, plus the next
        // band. Headers of 18 and 16 over a 14pt detail need 48, so a header never ends a page
        // alone.
        for (; i < m_sequence.size() && m_sequence.at(i).role == Role::GroupHeader; ++i)
            room += m_sequence.at(i).height;
        if (i < m_sequence.size())
            room += m_sequence.at(i).height;
        if (m_groups[band.level - 1].keepTogether) {
            double whole = 0;
            // A group with no recorded footer counts only its header.
            const int end = m_groupEnd.value(index, index);
            for (int j = index; j <= end; ++j)
                whole += m_sequence.at(j).height;
            // A group is kept whole only when it fits a fresh page's body; a longer group is split
            // as usual.
            if (whole <= m_bodyBottom - m_freshTop)
                room = std::max(room, whole);
        }
        return room;
    }

    void place(const Band& band)
    {
        ReportPage& page = m_out.pages.last();
        for (PageItem item : band.items) {
            item.rect.translate(0, m_y);
            page.items.append(item);
        }
        m_y += band.height;
        // Zero-height markers and page headers leave the page counted as empty.
        if (band.role != Role::PageHeader && band.height > 0)
            m_content = true;
        // The page footer is evaluated with the highest record placed on the page.
        m_lastRecord = std::max(m_lastRecord, band.record);
    }

    void startPage(int record, int nextIndex)
    {
        m_out.pages.append(ReportPage());
        m_y = m_top;
        m_content = false;
        // The report header comes only on page 1, above the page header.
        if (m_out.pages.size() == 1) {
            if (auto header = makeBand(m_design.reportHeader(), Role::Body, m_run.recordCount() > 0 ? 0 : -1))
                place(*header);
        }
        if (auto header = makeBand(m_design.pageHeader(), Role::PageHeader, record)) {
            place(*header);
        }
        // Headers of the groups this page continues.
        for (int level = 1; level < m_openHeader.size(); ++level) {
            const int open = m_openHeader[level];
            // The header that is about to be placed is skipped here, so it is not printed twice.
            if (open >= 0 && open != nextIndex && m_groups[level - 1].repeatHeader) {
                Band repeat = m_sequence.at(open);
                repeat.role = Role::PageHeader; // not content: a page of repeated headers alone still takes the next band
                place(repeat);
            }
        }
    }

    void finishPage()
    {
        if (auto footer = makeBand(m_design.pageFooter(), Role::PageFooter, m_lastRecord)) {
            // The footer is pinned to the bottom margin wherever the body ended.
            m_y = m_bottom - m_design.pageFooter().height;
            place(*footer);
        }
    }

    void paginate()
    {
        m_openHeader.fill(-1, int(m_groups.size()) + 1);
        // Where the body of a fresh page starts, for keeping groups together.
        m_freshTop = m_top + (m_design.pageHeader().suppress ? 0 : m_design.pageHeader().height);
        startPage(m_sequence.isEmpty() ? (m_run.recordCount() > 0 ? 0 : -1) : m_sequence.first().record, 0);
        bool pendingBreak = false;
        for (int i = 0; i < m_sequence.size(); ++i) {
            const Band& band = m_sequence.at(i);
            // The header is recorded as open before the break check, and startPage skips it by
            // nextIndex.
            if (band.role == Role::GroupHeader)
                m_openHeader[band.level] = i;
            const bool wantBreak = pendingBreak || band.newPageBefore;
            // A break only happens on a page that already has content, so a band taller than a
            // page is placed on it instead of starting empty pages over and over.
            if (m_content && (wantBreak || m_y + roomFor(i) > m_bodyBottom + 0.01)) {
                finishPage();
                startPage(band.record, i);
            }
            pendingBreak = false;
            if (band.role == Role::GroupHeader) {
                const Group& group = m_groups[band.level - 1];
                // The label falls back to the group key when none is set.
                const Value& label = group.label.kind() == Value::Kind::None ? group.key : group.label;
                GroupMark mark;
                mark.level = band.level;
                mark.label = formatValue(m_run.evaluate(label, band.record), group.labelFormat);
                mark.page = int(m_out.pages.size()) - 1;
                // m_y is taken after any break, so the viewer scrolls to the header itself.
                mark.y = m_y;
                m_out.groups.append(mark);
            }
            place(band);
            // Closing the group stops later pages from repeating its header.
            if (band.role == Role::GroupFooter)
                m_openHeader[band.level] = -1;
            // A break asked for after this band takes effect before the next one.
            pendingBreak = band.newPageAfter;
        }
        finishPage();
    }

    // The detail objects that make the columns of the CSV export, left to right, and their
    // headings: the page header's texts standing over them.
    void findColumns()
    {
        const auto& objects = m_design.detail().objects;
        // addDetailRow reads band.items at these indices; this works because makeBand adds exactly
        // one item per object, in order.
        for (int i = 0; i < int(objects.size()); ++i)
            if (objects[i].kind == ReportObject::Kind::Value)
                m_columns.append(i);
        // A stable sort, so columns with the same left edge keep their declaration order.
        std::stable_sort(m_columns.begin(), m_columns.end(),
                         [&](int a, int b) { return objects[a].rect.left() < objects[b].rect.left(); });
        for (int i : m_columns) {
            const QRectF column = objects[i].rect;
            QList<const ReportObject*> over;
            for (const ReportObject& heading : m_design.pageHeader().objects) {
                if (heading.kind != ReportObject::Kind::Text)
                    continue;
                const double overlap = std::min(column.right(), heading.rect.right()) - std::max(column.left(), heading.rect.left());
                // A heading belongs to the column when they overlap by more than half the narrower
                // width: a 100–160 column and a 90–170 heading overlap by 60, which is more than
                // 30.
                if (overlap > 0.5 * std::min(column.width(), heading.rect.width()))
                    over.append(&heading);
            }
            // Sorted top to bottom, so stacked heading lines read in order.
            std::stable_sort(over.begin(), over.end(), [](const ReportObject* a, const ReportObject* b) {
                return a->rect.top() < b->rect.top();
            });
            QStringList words;
            for (const ReportObject* heading : over)
                words.append(QString(heading->text).replace(QStringLiteral("-\n"), QStringLiteral("-")).simplified());
            m_out.columnHeadings.append(words.join(QLatin1Char(' ')));
        }
    }

    void addDetailRow(const Band& band)
    {
        QStringList row;
        for (int i : m_columns)
            row.append(band.items.at(i).text);
        m_out.detailRows.append(row);
    }

    const ReportDesign& m_design;
    const ReportRun& m_run;
    const std::deque<Group>& m_groups;
    ReportPages m_out;
    QList<Band> m_sequence;
    QHash<int, int> m_groupEnd; // group header band -> its footer band
    QVector<int> m_openHeader;  // by level: the header band of the group being laid out
    QList<int> m_columns;
    double m_left = 0, m_top = 0, m_bottom = 0, m_bodyBottom = 0, m_freshTop = 0;
    double m_y = 0;
    bool m_content = false;
    int m_lastRecord = -1;
};

} // namespace

ReportPages ReportEngine::layout(const ReportDesign& design, const ReportRun& run)
{
    return Layout(design, run).run();
}

QString ReportPages::itemText(const PageItem& item, int index) const
{
    switch (item.pageField) {
    case PageField::None: return item.text;
    // index counts pages from 0.
    case PageField::PageNumber: return QString::number(index + 1);
    case PageField::TotalPageCount: return QString::number(pageCount());
    case PageField::PageNofM: return QStringLiteral("Page %1 of %2").arg(index + 1).arg(pageCount());
    }
    return item.text;
}

} // namespace nelbo::report
