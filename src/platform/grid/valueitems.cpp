/*
 * Keeps a column's value list as items in the order added, plus a hash from each value's text to
 * its first item, which translate reads to find a display text. Every change ends by calling the
 * change handler, if one is set.
 */
#include "platform/grid/valueitems.h"

#include "platform/grid/numberformat.h"
#include "platform/jet/vbtext.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

namespace nelbo {

namespace {

[[noreturn]] void outOfRange()
{
    throw VbError(err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

} // namespace

void ValueItems::Add(const ValueItem& item)
{
    m_items.push_back(item);
    // Values are keyed by their text. A value whose text is already listed keeps pointing at its
    // earlier item, so the first item wins.
    const QString key = jet::vbText(item.Value);
    if (!m_index.contains(key))
        m_index.insert(key, int(m_items.size()) - 1);
    changed();
}

const ValueItem& ValueItems::Item(int index) const
{
    // An index outside 0..Count()-1 throws a VbError for subscript out of range.
    if (index < 0 || index >= Count())
        outOfRange();
    return m_items[size_t(index)];
}

void ValueItems::Remove(int index)
{
    if (index < 0 || index >= Count())
        outOfRange();
    m_items.erase(m_items.begin() + index);
    // Erasing shifts every later item down by one, so the whole index is rebuilt rather than
    // patched.
    rebuildIndex();
    changed();
}

void ValueItems::Clear()
{
    m_items.clear();
    m_index.clear();
    changed();
}

void ValueItems::setTranslate(bool on)
{
    if (m_translate == on)
        return;
    m_translate = on;
    changed();
}

std::optional<QString> ValueItems::translate(const QString& valueText) const
{
    if (!m_translate)
        return std::nullopt;
    const auto it = m_index.constFind(valueText);
    if (it == m_index.cend())
        return std::nullopt;
    return jet::vbText(m_items[size_t(*it)].DisplayValue);
}

QString ShownCellText(const ValueItems& items, const QString& numberFormat, const QVariant& value)
{
    // A listed display text takes precedence. The number format is used only when Translate is off
    // or the value is not listed.
    if (std::optional<QString> shown = items.translate(jet::vbText(value)))
        return std::move(*shown);
    return FormatCellValue(value, numberFormat);
}

void ValueItems::rebuildIndex()
{
    m_index.clear();
    // Walking from the last item to the first lets an earlier item overwrite a later one with the
    // same text, so the first item wins, just as in Add.
    for (int i = int(m_items.size()) - 1; i >= 0; --i)
        m_index.insert(jet::vbText(m_items[size_t(i)].Value), i);
}

void ValueItems::changed() const
{
    if (m_changed)
        m_changed();
}

} // namespace nelbo
