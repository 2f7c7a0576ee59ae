/*
 * Gives the shown text of grid cells to writers that go through the rows in order, reading the
 * rows of the model's recordset a block of BlockRows at a time. The constructor makes one Plan per
 * column that decides how its text is found. A bound column under its format alone is plain and
 * needs no grid call. A bound column with FormatText or value items has its texts kept by stored
 * value in a table shared by threads. An unbound column is asked through its rule or the model.
 * append works on the owner's current block. blockTexts instead hands a block to another thread
 * with the grid's answers made in advance, and that thread runs findCodeTexts before calling
 * append or numberOrAppend. A block is reused only once no one else holds it.
 */
#include "platform/grid/gridblocktexts.h"

#include "platform/grid/gridmodel.h"
#include "platform/grid/numberformat.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/vbtext.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

namespace nelbo {

namespace {

// Text under a number format: a number formatted, anything else as it is.
void appendFormattedText(const std::optional<jet::NumberPattern>& pattern, QByteArrayView text, QByteArray& out)
{
    double number = 0;
    // With no pattern, or with text that does not parse as a number, the text is copied unchanged.
    if (pattern && IsNumeric(text, &number))
        pattern->append(number, out);
    else
        out += text;
}

// A number's bits (a Whole's or YesNo's whole, a Real's or Single's real) for its key.
std::array<char, 8> valueBits(const jet::RowBlock::Value& v)
{
    std::array<char, 8> bits;
    // Reals and singles give the bytes of their double, so 0.0 and -0.0 get different keys. All
    // other kinds give the bytes of their whole.
    if (v.kind == jet::Cell::Real || v.kind == jet::Cell::Single)
        std::memcpy(bits.data(), &v.real, sizeof v.real);
    else
        std::memcpy(bits.data(), &v.whole, sizeof v.whole);
    return bits;
}

} // namespace

std::optional<double> ShownWholeFigure(const std::optional<jet::NumberPattern>& pattern,
                                       const jet::RowBlock::Value& v)
{
    // Beyond 2^53 a whole number's digits may read back as a neighbouring double.
    constexpr qint64 MostExact = qint64(1) << 53;
    // A pattern that adds text of its own makes the shown text differ from the bare figure.
    if (pattern && !pattern->showsDigitsAlone())
        return std::nullopt;
    double figure = 0;
    // Whole 42 gives 42.0 and Real 3.5 gives nothing. A Single is rounded through float first, so
    // the check sees the value as float holds it.
    if (v.kind == jet::Cell::Whole && v.whole > -MostExact && v.whole < MostExact)
        figure = double(v.whole);
    else if (v.kind == jet::Cell::Real && jet::isWrittenWhole(v.real))
        figure = v.real;
    else if (v.kind == jet::Cell::Single && jet::isWrittenWhole(double(float(v.real))))
        figure = double(float(v.real));
    // Without a pattern a single shows 7 digits at most.
    if (v.kind == jet::Cell::Single && !pattern && std::fabs(figure) >= 1e7)
        return std::nullopt;
    // A figure of 0 is either a real zero, which a pattern may show empty, or a value that matched
    // no case above. Both leave the text to be made.
    if (figure == 0)
        return std::nullopt;
    return figure;
}

PlainColumnTexts::PlainColumnTexts(int field, const QString& numberFormat) : m_field(field), m_format(numberFormat)
{
    // An empty format leaves no pattern, and every cell then shows the field's own text.
    if (!numberFormat.isEmpty())
        m_pattern.emplace(numberFormat);
}

bool PlainColumnTexts::append(const jet::RowBlock& block, qsizetype row, QByteArray& out) const
{
    const jet::RowBlock::Value& v = block.at(row, m_field);
    const bool number = v.kind == jet::Cell::Whole || v.kind == jet::Cell::Real || v.kind == jet::Cell::Single;
    // In this branch a Whole, Real or Single still reports true, because number was worked out
    // from the kind before the branch.
    if (!m_pattern || v.kind == jet::Cell::Null || v.kind == jet::Cell::YesNo) {
        // Null shows empty and "True" and "False" read as no numbers, whatever the format.
        block.appendText(row, m_field, out);
        return number;
    }
    if (v.kind == jet::Cell::Whole) {
        // The whole is formatted from the integer itself and never passes through a double.
        m_pattern->appendWhole(v.whole, out);
        return true;
    }
    if (number) {
        m_pattern->append(v.kind == jet::Cell::Single ? double(float(v.real)) : v.real, out);
        return true;
    }
    if (v.kind == jet::Cell::Text) {
        // A text cell is formatted when it parses as a number, yet it reports false: it holds text
        // even when that text looks numeric.
        appendFormattedText(m_pattern, block.text(v), out);
        return false;
    }
    // Any other kind goes through QVariant and FormatCellValue, and IsNumberValue decides whether
    // it counts as a number.
    const QVariant value = block.value(row, m_field);
    out += FormatCellValue(value, m_format).toUtf8();
    return IsNumberValue(value);
}

GridBlockTexts::GridBlockTexts(const TDBGrid& grid) : m_model(*grid.gridModel()), m_source(m_model.source())
{
    if (!m_source)
        throw VbError(err::ObjectNotSet, QStringLiteral("The grid has no rows to save."));
    const Columns& columns = grid.Columns();
    // The vector is sized once and never grows, because KeptLookup holds a reference to a Plan and
    // BlockTexts holds a pointer to m_plans.
    m_plans = std::vector<Plan>(size_t(columns.Count())); // a plan's table stays where it is
    for (int c = 0; c < columns.Count(); ++c) {
        const Column& column = columns.Item(c);
        Plan& plan = m_plans[size_t(c)];
        plan.field = m_model.fieldOf(c);
        // Without value-list translation or the FormatText event, the text follows from the value
        // and the format alone.
        plan.byFormat = !column.ValueItems().Translate() && column.NumberFormat() != FormatTextEvent;
        if (plan.field >= 0 && plan.byFormat)
            plan.plain.emplace(plan.field, column.NumberFormat());
        if (plan.byFormat && !column.NumberFormat().isEmpty())
            plan.pattern.emplace(column.NumberFormat());
        if (plan.field < 0) {
            plan.rule = m_model.unboundRule(c);
            // An unbound column is made ruled on any thread only if it has a rule and its text
            // follows from the format.
            plan.ruledAnyThread = bool(plan.rule) && plan.byFormat;
            plan.numberFormat = column.NumberFormat();
        }
        if (plan.field >= 0 && column.ValueItems().Translate() && column.NumberFormat() != FormatTextEvent) {
            plan.items = column.ValueItems();
            // The plan's own list has its change handler cleared so it calls back into no column.
            plan.items->setChangeHandler({});
            plan.numberFormat = column.NumberFormat();
        }
    }
    // One empty lookup per column; keptPart makes each one the first time it is needed.
    m_keptLookups.resize(m_plans.size());
}

qsizetype GridBlockTexts::load(qsizetype row)
{
    // The block is reloaded when none is loaded or the row lies outside [m_first, m_first + rows).
    // The m_first < 0 test comes first, so a null m_block is never read.
    if (m_first < 0 || row < m_first || row >= m_first + m_block->rows()) {
        // m_first is reset before reading, so a read that throws leaves no stale range behind.
        m_first = -1;
        // A fresh or free block is used, so blocks handed out earlier keep their rows.
        m_block = freeBlock();
        // Rows that cannot be read fail the output: none is written empty.
        if (!m_readAhead || !m_readAhead->take(row, *m_block))
            m_source->readBlock(row, BlockRows, *m_block);
        // Zero rows means the row is past the end; m_first stays -1, so the next call tries again.
        if (m_block->rows() == 0)
            return -1;
        m_first = row;
    }
    // With m_first 1024, row 1100 is row 76 of the block.
    return row - m_first;
}

void GridBlockTexts::readAhead(qsizetype row)
{
    // Any earlier read-ahead is dropped first. If starting a new one throws, m_readAhead stays
    // null and load reads the rows itself.
    m_readAhead.reset();
    try {
        m_readAhead = m_source->readAhead(row, BlockRows);
    } catch (const VbError&) {
        // Read here, then.
    }
}

std::shared_ptr<jet::RowBlock> GridBlockTexts::freeBlock()
{
    // Our own hold on the current block goes first, so that block can be reused when nobody else
    // holds it.
    m_block.reset();
    // A block given out is read on other threads until they let it go.
    for (const std::shared_ptr<jet::RowBlock>& block : m_blocks)
        if (block.use_count() == 1) {
            // What the threads that let it go did with it comes before what is done with it here.
            std::atomic_thread_fence(std::memory_order_acquire);
            return block;
        }
    // Every block is held elsewhere, so m_blocks grows by one.
    m_blocks.push_back(std::make_shared<jet::RowBlock>());
    return m_blocks.back();
}

jet::Bookmark GridBlockTexts::bookmark(qsizetype row)
{
    const qsizetype r = load(row);
    // An unreadable row gives bookmark 0.
    return r < 0 ? 0 : m_block->bookmark(r);
}

std::shared_ptr<const jet::RowBlock> GridBlockTexts::block(qsizetype row, qsizetype& first)
{
    if (load(row) < 0)
        return nullptr;
    // first is written only when the load succeeds.
    first = m_first;
    return m_block;
}

std::shared_ptr<BlockTexts> GridBlockTexts::blockTexts(qsizetype row, qsizetype& first,
                                                       const std::vector<int>& columns)
{
    if (load(row) < 0)
        return nullptr;
    first = m_first;
    auto texts = std::make_shared<BlockTexts>();
    texts->m_block = m_block;
    texts->m_first = m_first;
    texts->m_plans = &m_plans;
    // Columns not asked for stay -1, and so do plain ones, whose text other threads make from the
    // stored values. The != -1 test skips columns listed twice.
    texts->m_partsOf.assign(m_plans.size(), -1);
    for (const int column : columns) {
        Plan& plan = m_plans[size_t(column)];
        if (plan.plain || texts->m_partsOf[size_t(column)] != -1)
            continue;
        // Shown now, the cells are the rule's, which the block's threads ask.
        if (plan.ruledAnyThread && m_model.unboundShown()) {
            // A Ruled column gets no parts: the thread that reads the block asks the rule for each
            // cell.
            texts->m_partsOf[size_t(column)] = BlockTexts::Ruled;
            continue;
        }
        texts->m_partsOf[size_t(column)] = int(texts->m_parts.size());
        std::vector<GridPart>& parts = texts->m_parts.emplace_back();
        if (plan.items) {
            // A code column gets an empty parts vector for now, which findCodeTexts fills on the
            // consuming thread.
            texts->m_codeColumns.emplace_back(column, int(texts->m_parts.size() - 1));
            continue;
        }
        // Every other column's parts are made here on this thread, one per row, because they call
        // into the grid model.
        parts.reserve(size_t(m_block->rows()));
        for (qsizetype r = 0; r < m_block->rows(); ++r)
            parts.push_back(gridPart(plan, column, r));
    }
    return texts;
}

std::optional<double> BlockTexts::numberOrAppend(qsizetype r, int column, QByteArray& out) const
{
    const GridBlockTexts::Plan& plan = (*m_plans)[size_t(column)];
    const int parts = m_partsOf[size_t(column)];
    if (plan.plain || parts == -1) {
        append(r, column, out);
        return std::nullopt;
    }
    const auto fromPart = [&](const GridPart& part) -> std::optional<double> {
        // Only a FieldText part can give a figure without its text being made. Every other part is
        // appended.
        if (part.kind == GridPart::FieldText)
            if (const std::optional<double> figure = ShownWholeFigure(plan.pattern, m_block->at(r, part.field)))
                return figure;
        GridBlockTexts::appendPart(plan, *m_block, r, part, out);
        return std::nullopt;
    };
    // For a Ruled column the rule is asked now, on this thread.
    if (parts == Ruled)
        return fromPart(GridBlockTexts::ruledPart(plan, *m_block, m_first, r));
    return fromPart(m_parts[size_t(parts)][size_t(r)]);
}

void BlockTexts::findCodeTexts()
{
    for (const auto& [column, index] : m_codeColumns) {
        const GridBlockTexts::Plan& plan = (*m_plans)[size_t(column)];
        // Each call uses its own lookup, which shares the plan's kept table with other threads.
        GridBlockTexts::KeptLookup lookup(plan);
        std::vector<GridPart>& parts = m_parts[size_t(index)];
        // The vector is cleared so that a second call does not append rows twice.
        parts.clear();
        parts.reserve(size_t(m_block->rows()));
        for (qsizetype r = 0; r < m_block->rows(); ++r)
            parts.push_back(lookup.part(*m_block, r, [&plan](const QVariant& value) {
                return GridBlockTexts::codeText(plan, value);
            }));
    }
}

template <class Tell>
GridPart GridBlockTexts::KeptLookup::part(const jet::RowBlock& block, qsizetype r, Tell&& tell)
{
    const jet::RowBlock::Value& v = block.at(r, m_plan.field);
    // When the row repeats the last value, m_last is reused and no key is built.
    if (!m_last || !isKeyOf(m_lastKey, block, v)) {
        // A value of kind Other is never kept, and its text is made for every row.
        if (!makeKey(block, v, m_key)) {
            const Shown shown = tell(block.value(r, m_plan.field));
            return {GridPart::Text, shown.text, shown.number};
        }
        const Shown* found = m_texts.find(m_key);
        if (!found) {
            const Shown shown = tell(block.value(r, m_plan.field));
            // add gives null once the table holds MostTextsKept (65536) texts. The text is then
            // used once, and m_last is cleared so the next row does a full lookup.
            found = m_plan.kept.add(m_key, shown, size_t(MostTextsKept));
            if (!found) {
                m_last = nullptr;
                return {GridPart::Text, shown.text, shown.number};
            }
            // The view is refreshed so it also sees texts that other threads kept meanwhile.
            m_texts = m_plan.kept.view(); // with what others kept meanwhile
        }
        m_last = found;
        // The swap keeps the new key as m_lastKey, and the old buffer is reused for the next key.
        std::swap(m_key, m_lastKey);
    }
    // The part points at the table's text rather than holding a copy of it.
    return {GridPart::KeptText, {}, m_last->number, -1, &m_last->text};
}

GridBlockTexts::Shown GridBlockTexts::codeText(const Plan& plan, const QVariant& value)
{
    // Whether the cell counts as a number depends on the value, not on the text the list gives.
    return {ShownCellText(*plan.items, plan.numberFormat, value).toUtf8(), IsNumberValue(value)};
}

void GridBlockTexts::appendStoredText(qsizetype row, int field, QByteArray& out)
{
    const qsizetype r = load(row);
    // An unreadable row appends nothing.
    if (r >= 0)
        m_block->appendText(r, field, out);
}

bool GridBlockTexts::append(qsizetype row, int column, QByteArray& out)
{
    const qsizetype r = load(row);
    Plan& plan = m_plans[size_t(column)];
    if (r < 0) {
        // An unreadable row shows what the grid shows for an empty value.
        const Shown shown = shownText(column, QVariant());
        out += shown.text;
        return shown.number;
    }
    if (plan.plain)
        return plan.plain->append(*m_block, r, out);
    return appendPart(plan, *m_block, r, gridPart(plan, column, r), out);
}

bool BlockTexts::append(qsizetype r, int column, QByteArray& out) const
{
    const GridBlockTexts::Plan& plan = (*m_plans)[size_t(column)];
    if (plan.plain)
        return plan.plain->append(*m_block, r, out);
    const int parts = m_partsOf[size_t(column)];
    if (parts == Ruled)
        return GridBlockTexts::appendPart(plan, *m_block, r, GridBlockTexts::ruledPart(plan, *m_block, m_first, r), out);
    return GridBlockTexts::appendPart(plan, *m_block, r, m_parts[size_t(parts)][size_t(r)], out);
}

GridPart GridBlockTexts::gridPart(Plan& plan, int column, qsizetype r)
{
    if (plan.field >= 0)
        return keptPart(column, r);
    // The third value is the model row counted from 1: with m_first 512 and r 3 it is 516.
    const UnboundRow row{*m_block, r, m_first + r + 1};
    const UnboundCell cell = m_model.unboundCell(column, plan.rule, *m_block, m_first, r);
    // Otherwise the model's shown text is used for the value of the cell the rule gave.
    if (plan.byFormat)
        return formattedPart(plan, row, cell);
    const Shown shown = shownText(column, row.valueOf(cell));
    return {GridPart::Text, shown.text, shown.number};
}

GridPart GridBlockTexts::ruledPart(const Plan& plan, const jet::RowBlock& block, qsizetype first, qsizetype r)
{
    const UnboundRow row{block, r, first + r + 1};
    return formattedPart(plan, row, plan.rule(row));
}

GridPart GridBlockTexts::formattedPart(const Plan& plan, const UnboundRow& row, const UnboundCell& cell)
{
    // A cell that names a field becomes FieldText, and appendPart later formats it from the stored
    // value.
    if (cell.fieldText >= 0)
        return {GridPart::FieldText, {}, false, cell.fieldText};
    const QVariant value = row.valueOf(cell);
    // A string is kept as FormattedString, so appendPart formats it only if it parses as a number;
    // it counts as text.
    if (value.typeId() == QMetaType::QString)
        return {GridPart::FormattedString, static_cast<const QString*>(value.constData())->toUtf8()};
    // Any other value is formatted now, and IsNumberValue sets its number flag.
    return {GridPart::Text, FormatCellValue(value, plan.numberFormat).toUtf8(), IsNumberValue(value)};
}

bool GridBlockTexts::appendPart(const Plan& plan, const jet::RowBlock& block, qsizetype r, const GridPart& part,
                                QByteArray& out)
{
    switch (part.kind) {
    case GridPart::Text:
        out += part.text;
        return part.number;
    case GridPart::KeptText:
        out.append(QByteArrayView(*part.kept));
        return part.number;
    case GridPart::FormattedString:
        appendFormattedText(plan.pattern, part.text, out);
        return false;
    case GridPart::FieldText:
        // FieldText falls through to the formatting below the switch.
        break;
    }
    // The text of a field as an unbound cell's value, under the column's number format: text,
    // whatever it reads as.
    const jet::RowBlock::Value& v = block.at(r, part.field);
    if (!plan.pattern || v.kind == jet::Cell::Null || v.kind == jet::Cell::YesNo) {
        block.appendText(r, part.field, out);
    } else if (v.kind == jet::Cell::Whole) {
        // Its digits read back as this very number.
        plan.pattern->appendWhole(v.whole, out);
    } else if (v.kind == jet::Cell::Text) {
        appendFormattedText(plan.pattern, block.text(v), out);
    } else if (const double real = v.kind == jet::Cell::Single ? double(float(v.real)) : v.real;
               (v.kind == jet::Cell::Real || v.kind == jet::Cell::Single) && jet::isWrittenWhole(real)) {
        // Census figures are mostly whole: their text would read back as this very number.
        plan.pattern->append(real, out);
    } else {
        // Any other value, such as a real that is not whole, is written as the field's own text
        // and then formatted if that text parses as a number.
        QByteArray text;
        block.appendText(r, part.field, text);
        appendFormattedText(plan.pattern, text, out);
    }
    // A FieldText cell always counts as text, whatever kind of value the field holds.
    return false;
}

GridBlockTexts::Shown GridBlockTexts::shownText(int column, const QVariant& value) const
{
    return {m_model.shownText(column, value).toUtf8(), IsNumberValue(value)};
}

GridPart GridBlockTexts::keptPart(int column, qsizetype r)
{
    std::optional<KeptLookup>& lookup = m_keptLookups[size_t(column)];
    if (!lookup)
        lookup.emplace(m_plans[size_t(column)]);
    // A value not kept yet gets the model's shown text, the same text the grid displays.
    return lookup->part(*m_block, r, [this, column](const QVariant& value) { return shownText(column, value); });
}

bool GridBlockTexts::makeKey(const jet::RowBlock& block, const jet::RowBlock::Value& v, QByteArray& key)
{
    // The stored value as a key: its kind and its bytes (a number's to its last bit).
    if (v.kind == jet::Cell::Other)
        return false;
    // resize(0) keeps the buffer's capacity. The key is one kind byte followed by the text bytes
    // or 8 value bytes, or by nothing for Null.
    key.resize(0);
    key.append(char(v.kind));
    if (v.kind == jet::Cell::Text)
        key.append(block.text(v));
    else if (v.kind != jet::Cell::Null)
        key.append(QByteArrayView(valueBits(v)));
    return true;
}

// Rows in order mostly repeat the last code: this is asked of every cell, the key made only
// when it says no.
bool GridBlockTexts::isKeyOf(const QByteArray& key, const jet::RowBlock& block, const jet::RowBlock::Value& v)
{
    // An empty key, meaning none has been made yet, or a key of another kind never matches.
    if (key.isEmpty() || key.front() != char(v.kind))
        return false;
    const QByteArrayView bytes = QByteArrayView(key).sliced(1);
    if (v.kind == jet::Cell::Null)
        return bytes.isEmpty();
    if (v.kind == jet::Cell::Text)
        return bytes == block.text(v);
    const std::array<char, 8> bits = valueBits(v);
    // The size is checked first so memcmp never reads past the end of a shorter key.
    return bytes.size() == qsizetype(bits.size()) && std::memcmp(bytes.data(), bits.data(), bits.size()) == 0;
}

} // namespace nelbo
