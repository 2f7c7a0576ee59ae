#include "platform/grid/gridblocktexts.h"

#include "platform/grid/gridmodel.h"
#include "platform/grid/numberformat.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/vberror.h"

namespace nelbo {

GridBlockTexts::GridBlockTexts(const TDBGrid& grid) : m_model(*grid.gridModel())
{
    const Columns& columns = grid.Columns();
    m_plans.resize(size_t(columns.Count()));
    for (int c = 0; c < columns.Count(); ++c) {
        const Column& column = columns.Item(c);
        Plan& plan = m_plans[size_t(c)];
        plan.field = m_model.fieldOf(c);
        plan.plain = plan.field >= 0 && !column.ValueItems().Translate() && column.NumberFormat() != FormatTextEvent;
        if (plan.plain && !column.NumberFormat().isEmpty())
            plan.pattern.emplace(column.NumberFormat());
        if (plan.field < 0)
            plan.rule = m_model.unboundRule(c);
    }
}

qsizetype GridBlockTexts::load(qsizetype row)
{
    if (m_first < 0 || row < m_first || row >= m_first + m_block.rows()) {
        m_first = row;
        try {
            m_model.source()->readBlock(row, BlockRows, m_block);
        } catch (const VbError&) {
            // Rows that cannot be read show empty, as on the screen.
            m_block = jet::RowBlock();
        }
        if (m_block.rows() == 0) {
            m_first = -1;
            return -1;
        }
    }
    return row - m_first;
}

bool GridBlockTexts::append(qsizetype row, int column, QByteArray& out)
{
    const qsizetype r = load(row);
    const Plan& plan = m_plans[size_t(column)];
    if (r >= 0 && plan.plain) {
        const jet::RowBlock::Value& v = m_block.at(r, plan.field);
        const bool number = v.kind == jet::Cell::Whole || v.kind == jet::Cell::Real || v.kind == jet::Cell::Single;
        if (!plan.pattern || v.kind == jet::Cell::Null || v.kind == jet::Cell::YesNo) {
            // Null shows empty and "True" and "False" read as no numbers, whatever the format.
            m_block.appendText(r, plan.field, out);
            return number;
        }
        if (number) {
            plan.pattern->append(v.kind == jet::Cell::Whole    ? double(v.whole)
                                 : v.kind == jet::Cell::Single ? double(float(v.real))
                                                               : v.real,
                                 out);
            return true;
        }
        // Text that may read as a number, and the rest: the general rule.
    }
    QVariant value;
    if (r >= 0)
        value = plan.field >= 0 ? m_block.value(r, plan.field)
                                : m_model.unboundValue(column, plan.rule, m_block, m_first, r);
    out += m_model.shownText(column, value).toUtf8();
    return IsNumberValue(value);
}

} // namespace nelbo
