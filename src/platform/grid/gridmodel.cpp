/*
 * Serves a grid's records to Qt views as a table model, reading a recordset clone in pages of
 * PageRows rows. At most MaxPages pages are kept, and the least recently used one is replaced. A
 * page's cells are worked out the first time they are asked for. The value comes from the bound
 * field, an unbound rule or the UnboundColumnFetch event; the text comes from the number format or
 * the FormatText event; the style comes from FetchCellStyle. A cell is reused while its generation
 * equals m_generation, so invalidateCells only bumps that counter and queues one repaint. rebind,
 * insertColumn and removeColumn run the caller's change, resolveFields and dropPages between the
 * model's begin and end notices. reorder keeps persistent indexes by bookmark.
 */
#include "platform/grid/gridmodel.h"

#include "platform/grid/numberformat.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/vbtext.h"
#include "platform/win/vberror.h"

#include <QApplication>
#include <QPalette>
#include <utility>

namespace nelbo {

// A cell whose generation differs from m_generation is worked out again on its next read.
struct GridModel::Cell {
    quint64 generation = 0; // worked out for this generation of the columns' settings
    QVariant value;
    QString text;
    std::shared_ptr<const Style> style; // what FetchCellStyle gave, if it was asked
};

// The cached rows from first to first plus rows; used is the m_tick value at the last access and
// decides which page is replaced.
struct GridModel::Page {
    qsizetype first = 0;
    int rows = 0;
    qint64 used = 0;
    jet::RowBlock block; // no rows when they cannot be read
    std::optional<VbError> failure; // why they cannot be read
    std::vector<jet::Bookmark> unread; // their bookmarks, which the keys alone give
    // The bookmark of row r of the page.
    jet::Bookmark bookmark(qsizetype r) const
    {
        // Rows come from the block when it was read. The unread list is filled only after a failed
        // read. A result of 0 means no bookmark.
        return r < block.rows() ? block.bookmark(r) : r < qsizetype(unread.size()) ? unread[size_t(r)] : 0;
    }
    std::vector<Cell> cells; // rows x columns, worked out when first asked for
};

GridModel::GridModel(TDBGrid* grid) : QAbstractTableModel(grid), m_grid(grid)
{
}

GridModel::~GridModel() = default;

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Views count rows in int, so a larger record count is clamped to the int maximum.
    return int(qMin<qsizetype>(m_rows, std::numeric_limits<int>::max()));
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_grid->Columns().Count();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Record selectors carry no numbers.
        return QVariant();
    }
    if (section < 0 || section >= columnCount())
        return QVariant();
    if (role == Qt::DisplayRole)
        return QString(m_grid->Columns().Item(section).Caption()).remove(QLatin1Char('\r'));
    if (role == Qt::FontRole)
        return m_grid->HeadFont();
    return QVariant();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= columnCount())
        return QVariant();
    const qsizetype row = index.row();
    const int column = index.column();
    // The page is held while its cell is read: the events that work a cell out may read
    // other pages and drop this one from the cache.
    const std::shared_ptr<Page> p = page(row);
    const Cell& c = work(*p, row, column);
    switch (role) {
    case Qt::DisplayRole:
        return c.text;
    case Qt::TextAlignmentRole: {
        const Column& col = m_grid->Columns().Item(column);
        Qt::Alignment horizontal = Qt::AlignLeft;
        switch (col.Alignment()) {
        case CellAlignment::Right:
            horizontal = Qt::AlignRight;
            break;
        case CellAlignment::Center:
            horizontal = Qt::AlignHCenter;
            break;
        case CellAlignment::General:
            // A number shown as a title (a code's meaning) is text on the screen.
            horizontal = IsNumberValue(c.value) && IsNumeric(c.text) ? Qt::AlignRight : Qt::AlignLeft;
            break;
        case CellAlignment::Left:
            break;
        }
        Qt::Alignment vertical = Qt::AlignTop;
        if (col.VerticalAlignment() == CellVerticalAlignment::Center)
            vertical = Qt::AlignVCenter;
        else if (col.VerticalAlignment() == CellVerticalAlignment::Bottom)
            vertical = Qt::AlignBottom;
        return QVariant::fromValue(horizontal | vertical);
    }
    case Qt::BackgroundRole: {
        // Selection is kept by bookmark, not by row, and it overrides the cell's style.
        // Alternating row styles count from absolute row 0, which is even.
        if (m_grid->SelBookmarks().contains(p->bookmark(row - p->first)))
            return QApplication::palette().brush(QPalette::Highlight);
        if (c.style && c.style->BackColor.isValid())
            return c.style->BackColor;
        if (m_grid->AlternatingRowStyle()) {
            const Style& rowStyle = row % 2 == 0 ? m_grid->EvenRowStyle() : m_grid->OddRowStyle();
            if (rowStyle.BackColor.isValid())
                return rowStyle.BackColor;
        }
        return QVariant();
    }
    case Qt::ForegroundRole: {
        if (m_grid->SelBookmarks().contains(p->bookmark(row - p->first)))
            return QApplication::palette().brush(QPalette::HighlightedText);
        if (c.style && c.style->ForeColor.isValid())
            return c.style->ForeColor;
        if (m_grid->AlternatingRowStyle()) {
            const Style& rowStyle = row % 2 == 0 ? m_grid->EvenRowStyle() : m_grid->OddRowStyle();
            if (rowStyle.ForeColor.isValid())
                return rowStyle.ForeColor;
        }
        return QVariant();
    }
    case Qt::FontRole: {
        // The model returns a font only when the style asks for bold or a positive size; otherwise
        // the view's own font applies.
        if (!c.style || (!c.style->Bold && c.style->FontSize <= 0))
            return QVariant();
        QFont font = m_grid->font();
        if (c.style->Bold)
            font.setBold(true);
        if (c.style->FontSize > 0)
            font.setPointSizeF(c.style->FontSize);
        return font;
    }
    default:
        return QVariant();
    }
}

void GridModel::rebind(const jet::RecordsetPtr& clone, const std::function<void()>& change)
{
    beginResetModel();
    m_clone = clone;
    m_rows = 0;
    m_fieldCount = 0;
    if (m_clone) {
        try {
            m_rows = m_clone->RecordCount();
            m_fieldCount = m_clone->fieldCount();
        } catch (const VbError&) {
            m_clone.reset();
            m_rows = 0;
            m_fieldCount = 0;
        }
    }
    m_pageReads = 0;
    // The caller's change runs inside the reset, so the views never see the columns and the field
    // map out of step.
    if (change)
        change();
    resolveFields();
    dropPages();
    endResetModel();
}

bool GridModel::reorder(const jet::RecordsetPtr& clone)
{
    // A missing clone or a failed count gives -1, which makes this return false. The caller must
    // then fall back to rebind.
    qsizetype rows = -1;
    try {
        rows = clone ? clone->RecordCount() : -1;
    } catch (const VbError&) {
    }
    if (!m_clone || rows != m_rows)
        return false;
    // A layout change, not a reset: a reset would cost the views their place, the current
    // cell and the columns' widths, and make them measure every row again.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // The bookmarks are taken before the clone is swapped, while bookmarkAt still reads the old
    // order.
    std::vector<jet::Bookmark> marks;
    marks.reserve(size_t(before.size()));
    for (const QModelIndex& held : before)
        marks.push_back(bookmarkAt(held.row()));
    m_clone = clone;
    m_pageReads = 0;
    dropPages();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const qsizetype row = rowOf(marks[size_t(i)]);
        // A record that is no longer found in the new order leaves its persistent index invalid.
        after.append(row >= 0 ? index(int(row), before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

void GridModel::insertColumn(int index, const std::function<void()>& change)
{
    beginInsertColumns(QModelIndex(), index, index);
    change();
    resolveFields();
    dropPages();
    endInsertColumns();
}

void GridModel::removeColumn(int index, const std::function<void()>& change)
{
    beginRemoveColumns(QModelIndex(), index, index);
    change();
    resolveFields();
    dropPages();
    endRemoveColumns();
}

void GridModel::refreshColumns()
{
    resolveFields();
    invalidateCells();
}

void GridModel::invalidateCells()
{
    // Bumping the generation makes every cached cell stale without rereading any page. Forgetting
    // the rules makes work ask for them again.
    ++m_generation;
    forgetUnboundRules();
    repaint();
}

void GridModel::repaint()
{
    // Many invalidations within one turn of the event loop give a single dataChanged over the
    // whole table.
    if (m_repaintPending)
        return;
    m_repaintPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_repaintPending = false;
            // The row and column counts are checked when the queued call runs, since they may have
            // changed since it was queued.
            if (m_rows > 0 && columnCount() > 0)
                emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        },
        Qt::QueuedConnection);
}

void GridModel::setUnboundRules(UnboundRules rules, UnboundShown shown)
{
    m_unboundRules = std::move(rules);
    m_unboundShown = std::move(shown);
    invalidateCells();
}

void GridModel::resolveFields()
{
    forgetUnboundRules();
    const Columns& columns = m_grid->Columns();
    // A value of -1 marks a column as unbound. It stays -1 when no field matches or when there is
    // no clone.
    m_fieldOfColumn.assign(size_t(columns.Count()), -1);
    if (!m_clone)
        return;
    for (int c = 0; c < columns.Count(); ++c) {
        const QString field = columns.Item(c).DataField();
        if (field.isEmpty())
            continue;
        for (int f = 0; f < m_fieldCount; ++f)
            if (m_clone->field(f).Name().compare(field.trimmed(), Qt::CaseInsensitive) == 0) {
                m_fieldOfColumn[size_t(c)] = f;
                break;
            }
    }
}

void GridModel::dropPages()
{
    m_pages.clear();
}

std::shared_ptr<GridModel::Page> GridModel::page(qsizetype row) const
{
    // The row is rounded down to a page boundary. For example, if PageRows were 100, row 250 would
    // belong to the page that starts at 200.
    const qsizetype first = row / PageRows * PageRows;
    for (const auto& p : m_pages)
        if (p->first == first) {
            p->used = ++m_tick;
            return p;
        }
    auto p = std::make_shared<Page>();
    p->first = first;
    // The last page holds only the remaining rows, m_rows minus first.
    p->rows = int(qMin<qsizetype>(PageRows, m_rows - first));
    p->used = ++m_tick;
    p->cells.assign(size_t(p->rows) * size_t(columnCount()), Cell());
    ++m_pageReads;
    try {
        m_clone->readBlock(first, p->rows, p->block);
    } catch (const VbError& e) {
        // Rows that cannot be read are never shown empty: the grid says why, once, when the
        // painting that found them is done.
        p->block = jet::RowBlock();
        p->failure = e;
        try {
            // Bookmarks are still gathered for unread rows, so selection highlighting and the
            // style event keep working. If gathering them fails as well, the page has none.
            for (int r = 0; r < p->rows; ++r)
                p->unread.push_back(m_clone->bookmarkAt(first + r));
        } catch (const VbError&) {
            p->unread.clear();
        }
        // std::exchange reports only while m_failureTold is false and then sets it, which keeps
        // later failures quiet. The queued call fires once the current painting is done.
        if (!std::exchange(m_failureTold, true))
            QMetaObject::invokeMethod(
                m_grid, [grid = m_grid, e] { emit grid->ReadError(e.number(), e.description()); }, Qt::QueuedConnection);
    }
    // Callers that still hold the replaced page through its shared_ptr keep it alive until they
    // let go.
    if (int(m_pages.size()) >= MaxPages) {
        auto oldest = std::min_element(m_pages.begin(), m_pages.end(),
                                       [](const auto& a, const auto& b) { return a->used < b->used; });
        *oldest = p;
    } else {
        m_pages.push_back(p);
    }
    return p;
}

const GridModel::Cell& GridModel::work(Page& p, qsizetype row, int column) const
{
    const int r = int(row - p.first);
    // Cells are stored row by row, columnCount() per row.
    Cell& c = p.cells[size_t(r) * size_t(columnCount()) + size_t(column)];
    if (c.generation == m_generation)
        return c;
    c = Cell();
    c.generation = m_generation;
    // A page whose read failed gives every cell the UnreadableText, with no value or style.
    if (p.failure) {
        c.text = UnreadableText;
        return c;
    }
    const Column& col = m_grid->Columns().Item(column);
    const jet::Bookmark mark = p.bookmark(r);
    const int field = m_fieldOfColumn[size_t(column)];
    // Rows that lie beyond the block's rows keep an empty value.
    if (r < p.block.rows()) {
        if (field >= 0) {
            c.value = p.block.value(r, field);
        } else {
            if (m_rules.empty())
                m_rules.resize(size_t(columnCount()));
            std::optional<UnboundRule>& rule = m_rules[size_t(column)];
            // A column's rule is built once and reused for every row until the rules are
            // forgotten.
            if (!rule)
                rule = unboundRule(column);
            c.value = UnboundRow{p.block, r, p.first + r + 1}.valueOf(unboundCell(column, *rule, p.block, p.first, r));
        }
    }
    c.text = shownText(column, c.value);
    // The style event is sent only for rows that have a bookmark. What it fills in is kept as a
    // shared, immutable copy.
    if (col.FetchStyle() && mark > 0) {
        Style style;
        emit m_grid->FetchCellStyle(column, mark, style);
        c.style = std::make_shared<const Style>(style);
    }
    return c;
}

UnboundRule GridModel::unboundRule(int column) const
{
    // A rule is given only to a column that has no DataField and no matching field; every other
    // column gets an empty rule.
    if (!m_unboundRules || !m_clone || m_fieldOfColumn[size_t(column)] >= 0 ||
        !m_grid->Columns().Item(column).DataField().isEmpty())
        return {};
    return m_unboundRules(column, *m_clone);
}

UnboundCell GridModel::unboundCell(int column, const UnboundRule& rule, const jet::RowBlock& block, qsizetype first,
                                   qsizetype r) const
{
    if (m_fieldOfColumn[size_t(column)] >= 0 || !m_grid->Columns().Item(column).DataField().isEmpty())
        return {};
    // With a rule, the cell is worked out only while unboundShown() holds. Without a rule, the
    // UnboundColumnFetch event fills in the value for rows that have a bookmark.
    if (rule)
        return unboundShown() ? rule(UnboundRow{block, r, first + r + 1}) : UnboundCell();
    UnboundCell cell;
    if (const jet::Bookmark mark = block.bookmark(r); mark > 0)
        emit m_grid->UnboundColumnFetch(mark, column, cell.value);
    return cell;
}

QString GridModel::shownText(int column, const QVariant& value) const
{
    const Column& col = m_grid->Columns().Item(column);
    if (col.NumberFormat() != FormatTextEvent)
        return ShownCellText(col.ValueItems(), col.NumberFormat(), value);
    // A value item that translates the value wins over the FormatText event.
    if (const std::optional<QString> shown = col.ValueItems().translate(jet::vbText(value)))
        return *shown;
    QString text = jet::vbText(value);
    emit m_grid->FormatText(column, text);
    return text;
}

jet::Bookmark GridModel::bookmarkAt(qsizetype row) const
{
    // An out-of-range row gives 0, meaning no bookmark.
    if (row < 0 || row >= m_rows)
        return 0;
    const std::shared_ptr<Page> p = page(row);
    return p->bookmark(row - p->first);
}

qsizetype GridModel::rowOf(jet::Bookmark bookmark) const
{
    if (!m_clone || bookmark < 1)
        return -1;
    try {
        // This moves the clone's current record. AbsolutePosition counts from 1, so the result is
        // a 0-based row. A bookmark that cannot be found gives -1.
        m_clone->setBookmark(bookmark);
        return m_clone->AbsolutePosition() - 1;
    } catch (const VbError&) {
        return -1;
    }
}

std::shared_ptr<GridModel::Page> GridModel::readPage(qsizetype row) const
{
    std::shared_ptr<Page> p = page(row);
    // Callers of cellValue and cellText get the read failure as an exception rather than the
    // UnreadableText that views are shown.
    if (p->failure)
        throw *p->failure;
    return p;
}

QVariant GridModel::cellValue(qsizetype row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return QVariant();
    const std::shared_ptr<Page> p = readPage(row);
    return work(*p, row, column).value;
}

QString GridModel::cellText(qsizetype row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return QString();
    const std::shared_ptr<Page> p = readPage(row);
    return work(*p, row, column).text;
}

Style GridModel::cellStyle(qsizetype row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return Style();
    // page is used here rather than readPage, so an unreadable row gives a default Style and never
    // throws.
    const std::shared_ptr<Page> p = page(row);
    const Cell& c = work(*p, row, column);
    return c.style ? *c.style : Style();
}

} // namespace nelbo
