#pragma once
// A column's value list: stored values with the text shown for each. With Translate on, a
// cell whose value is listed shows the display value instead. Items keep the order added;
// when a value is listed twice the first item wins.

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace nelbo {

struct ValueItem {
    QVariant Value;
    QVariant DisplayValue;
};

class ValueItems {
public:
    int Count() const { return int(m_items.size()); }
    void Add(const ValueItem& item);
    void Add(const QVariant& value, const QVariant& displayValue) { Add(ValueItem{value, displayValue}); }
    const ValueItem& Item(int index) const; // from 0; 9 when out of range
    void Remove(int index);
    void Clear();

    bool Translate() const { return m_translate; }
    void setTranslate(bool on);

    // The display text for a cell's value text, when Translate is on and the value is listed.
    std::optional<QString> translate(const QString& valueText) const;

    // Called after every change (the grid redraws the column).
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void rebuildIndex();
    void changed() const;

    std::vector<ValueItem> m_items;
    QHash<QString, int> m_index; // value text -> first item
    bool m_translate = false;
    std::function<void()> m_changed;
};

// What a cell shows for a value: its listed display text, or else the value under the number
// format (not FormatText's, which the grid's event gives).
QString ShownCellText(const ValueItems& items, const QString& numberFormat, const QVariant& value);

} // namespace nelbo
