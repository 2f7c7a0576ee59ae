#include "platform/grid/gridblocktexts.h"

#include "platform/grid/gridmodel.h"
#include "platform/grid/numberformat.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/vberror.h"

#include <atomic>

namespace nelbo {

namespace {

// Text under a number format: a number formatted, anything else as it is.
void appendFormattedText(const std::optional<jet::NumberPattern>& pattern, QByteArrayView text, QByteArray& out)
{
    double number = 0;
    if (pattern && IsNumeric(text, &number))
        pattern->append(number, out);
    else
        out += text;
}

} // namespace

PlainColumnTexts::PlainColumnTexts(int field, const QString& numberFormat) : m_field(field), m_format(numberFormat)
{
    if (!numberFormat.isEmpty())
        m_pattern.emplace(numberFormat);
}

bool PlainColumnTexts::append(const jet::RowBlock& block, qsizetype row, QByteArray& out) const
{
    const jet::RowBlock::Value& v = block.at(row, m_field);
    const bool number = v.kind == jet::Cell::Whole || v.kind == jet::Cell::Real || v.kind == jet::Cell::Single;
    if (!m_pattern || v.kind == jet::Cell::Null || v.kind == jet::Cell::YesNo) {
        // Null shows empty and "True" and "False" read as no numbers, whatever the format.
        block.appendText(row, m_field, out);
        return number;
    }
    if (v.kind == jet::Cell::Whole) {
        m_pattern->appendWhole(v.whole, out);
        return true;
    }
    if (number) {
        m_pattern->append(v.kind == jet::Cell::Single ? double(float(v.real)) : v.real, out);
        return true;
    }
    if (v.kind == jet::Cell::Text) {
        appendFormattedText(m_pattern, block.text(v), out);
        return false;
    }
    const QVariant value = block.value(row, m_field);
    out += FormatCellValue(value, m_format).toUtf8();
    return IsNumberValue(value);
}

GridBlockTexts::GridBlockTexts(const TDBGrid& grid) : m_model(*grid.gridModel())
{
    const Columns& columns = grid.Columns();
    m_plans.resize(size_t(columns.Count()));
    for (int c = 0; c < columns.Count(); ++c) {
        const Column& column = columns.Item(c);
        Plan& plan = m_plans[size_t(c)];
        plan.field = m_model.fieldOf(c);
        plan.byFormat = !column.ValueItems().Translate() && column.NumberFormat() != FormatTextEvent;
        if (plan.field >= 0 && plan.byFormat)
            plan.plain.emplace(plan.field, column.NumberFormat());
        plan.byText = plan.field >= 0 && column.NumberFormat() == FormatTextEvent;
        if (plan.byFormat && !column.NumberFormat().isEmpty())
            plan.pattern.emplace(column.NumberFormat());
        if (plan.field < 0)
            plan.rule = m_model.unboundRule(c);
    }
}

qsizetype GridBlockTexts::load(qsizetype row)
{
    if (m_first < 0 || row < m_first || row >= m_first + m_block->rows()) {
        m_first = row;
        m_block = freeBlock();
        try {
            m_model.source()->readBlock(row, BlockRows, *m_block);
        } catch (const VbError&) {
            // Rows that cannot be read show empty, as on the screen.
            *m_block = jet::RowBlock();
        }
        if (m_block->rows() == 0) {
            m_first = -1;
            return -1;
        }
    }
    return row - m_first;
}

std::shared_ptr<jet::RowBlock> GridBlockTexts::freeBlock()
{
    m_block.reset();
    // A block given out is read on other threads until they let it go.
    for (const std::shared_ptr<jet::RowBlock>& block : m_blocks)
        if (block.use_count() == 1) {
            // What the threads that let it go did with it comes before what is done with it here.
            std::atomic_thread_fence(std::memory_order_acquire);
            return block;
        }
    m_blocks.push_back(std::make_shared<jet::RowBlock>());
    return m_blocks.back();
}

jet::Bookmark GridBlockTexts::bookmark(qsizetype row)
{
    const qsizetype r = load(row);
    return r < 0 ? 0 : m_block->bookmark(r);
}

std::shared_ptr<const jet::RowBlock> GridBlockTexts::block(qsizetype row, qsizetype& first)
{
    if (load(row) < 0)
        return nullptr;
    first = m_first;
    return m_block;
}

const PlainColumnTexts* GridBlockTexts::plainTexts(int column) const
{
    const Plan& plan = m_plans[size_t(column)];
    return plan.plain ? &*plan.plain : nullptr;
}

void GridBlockTexts::appendStoredText(qsizetype row, int field, QByteArray& out)
{
    const qsizetype r = load(row);
    if (r >= 0)
        m_block->appendText(r, field, out);
}

bool GridBlockTexts::append(qsizetype row, int column, QByteArray& out)
{
    const qsizetype r = load(row);
    Plan& plan = m_plans[size_t(column)];
    if (r < 0)
        return appendShown(column, QVariant(), out);
    if (plan.plain)
        return plan.plain->append(*m_block, r, out);
    if (plan.byText)
        return appendByText(plan, column, r, out);
    if (plan.field >= 0)
        return appendShown(column, m_block->value(r, plan.field), out);
    const UnboundCell cell = m_model.unboundCell(column, plan.rule, *m_block, m_first, r);
    if (cell.fieldText >= 0 && plan.byFormat) {
        appendFieldText(plan, r, cell.fieldText, out);
        return false; // text, whatever it reads as
    }
    const QVariant value = UnboundRow{*m_block, r, m_first + r + 1}.valueOf(cell);
    if (plan.byFormat && value.typeId() == QMetaType::QString) {
        appendFormattedText(plan.pattern, static_cast<const QString*>(value.constData())->toUtf8(), out);
        return false;
    }
    return appendShown(column, value, out);
}

void GridBlockTexts::appendFieldText(const Plan& plan, qsizetype r, int field, QByteArray& out)
{
    const jet::RowBlock::Value& v = m_block->at(r, field);
    if (!plan.pattern || v.kind == jet::Cell::Null || v.kind == jet::Cell::YesNo) {
        m_block->appendText(r, field, out);
    } else if (v.kind == jet::Cell::Whole) {
        // Its digits read back as this very number.
        plan.pattern->appendWhole(v.whole, out);
    } else if (v.kind == jet::Cell::Text) {
        appendFormattedText(plan.pattern, m_block->text(v), out);
    } else {
        m_text.resize(0);
        m_block->appendText(r, field, m_text);
        appendFormattedText(plan.pattern, m_text, out);
    }
}

bool GridBlockTexts::appendShown(int column, const QVariant& value, QByteArray& out) const
{
    out += m_model.shownText(column, value).toUtf8();
    return IsNumberValue(value);
}

bool GridBlockTexts::appendByText(Plan& plan, int column, qsizetype r, QByteArray& out)
{
    QByteArray key(1, char(m_block->at(r, plan.field).kind));
    m_block->appendText(r, plan.field, key);
    if (const auto known = plan.shown.constFind(key); known != plan.shown.constEnd()) {
        out += known->text;
        return known->number;
    }
    const QVariant value = m_block->value(r, plan.field);
    Shown shown{m_model.shownText(column, value).toUtf8(), IsNumberValue(value)};
    out += shown.text;
    if (plan.shown.size() < MostTextsKept)
        plan.shown.insert(key, shown);
    return shown.number;
}

} // namespace nelbo
