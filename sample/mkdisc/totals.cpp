/*
 * Makes a data file's totals add up. Adder indexes each row by area, NAICS, product, material and
 * codes, then runs three bottom-up passes within each area: coded totals, then product lines, then
 * industries. When the rules name areas made of other areas, rows of such an area that match rows
 * of its parts take the parts' sums and are kept. Their finer rows in that area are then shared
 * out top down. Finally, every row of other areas is kept and the passes run again, so only the
 * unkept rows of composite areas are summed anew. Each replaced row gets changed set.
 */
#include "totals.h"

#include <QQueue>
#include <algorithm>
#include <cmath>

namespace nelbo::mkdisc {

namespace {

// Codes are appended in column order, since QMap iterates sorted, so equal codes always give the
// same key; an example key is "01|31|||OPTAX=A".
QString keyOf(const QString& area, const QString& naics, const QString& product, const QString& material,
              const QMap<QString, QString>& codes)
{
    QString key = area + QLatin1Char('|') + naics + QLatin1Char('|') + product + QLatin1Char('|') + material;
    for (auto it = codes.cbegin(); it != codes.cend(); ++it)
        key += QLatin1Char('|') + it.key() + QLatin1Char('=') + it.value();
    return key;
}

class Adder {
public:
    // When two rows share a key, the later row wins the index entry.
    Adder(QList<FigureRow>& rows, const TotalRules& rules) : m_rows(rows), m_rules(rules)
    {
        for (int i = 0; i < rows.size(); ++i)
            m_index.insert(key(rows[i], rows[i].geoId), i);
    }

    void run()
    {
        addUpWithinAreas();
        // Without composite areas, one round of passes is the whole job and no row is kept.
        if (m_rules.areaParts.isEmpty())
            return;
        // An area made up of others takes their sums where they publish its detail; its finer
        // detail is then shared out below those sums, and its rows above them added up again.
        for (int i : areasFromParts())
            m_keep.insert(i);
        shareOutBelowParts();
        for (int i = 0; i < m_rows.size(); ++i)
            if (!m_rules.areaParts.contains(m_rows[i].geoId))
                m_keep.insert(i);
        addUpWithinAreas();
    }

private:
    QString key(const FigureRow& row, const QString& area) const
    {
        return keyOf(area, row.naics, row.product, row.material, row.codes);
    }

    // Looks up a row in the same area with the same material; returns -1 when there is none.
    int find(const FigureRow& row, const QString& naics, const QString& product, const QMap<QString, QString>& codes) const
    {
        return m_index.value(keyOf(row.geoId, naics, product, row.material, codes), -1);
    }

    // The parent has the same NAICS and product, with this column's code swapped for the total
    // code; {OPTAX=B} with total T looks up {OPTAX=T}. Returns -1 when the row lacks the column or
    // already holds the total.
    int codeParent(int i, const QString& column, const QString& total) const
    {
        const FigureRow& row = m_rows[i];
        if (!row.codes.contains(column) || row.codes.value(column) == total)
            return -1;
        QMap<QString, QString> codes = row.codes;
        codes.insert(column, total);
        return find(row, row.naics, row.product, codes);
    }

    int productParent(int i) const
    {
        const FigureRow& row = m_rows[i];
        if (row.product.isEmpty())
            return -1;
        const QString parent = m_rules.productParent(row.product);
        return parent.isEmpty() ? -1 : find(row, row.naics, parent, row.codes);
    }

    // A row counts in its parent industry's row of the same tax status, or else in the
    // parent's row for all establishments.
    int industryParent(int i) const
    {
        const FigureRow& row = m_rows[i];
        if (row.naics.isEmpty())
            return -1;
        const QString parent = m_rules.naicsParent(row.naics);
        if (parent.isEmpty())
            return -1;
        const int same = find(row, parent, row.product, row.codes);
        // The fallback to the whole tax code applies only when no same-status parent exists, the
        // row has OPTAX and the rules name a whole tax code.
        if (same >= 0 || !row.codes.contains(QStringLiteral("OPTAX")) || m_rules.wholeTaxCode.isEmpty())
            return same;
        QMap<QString, QString> codes = row.codes;
        codes.insert(QStringLiteral("OPTAX"), m_rules.wholeTaxCode);
        return find(row, parent, row.product, codes);
    }

    void addUpWithinAreas()
    {
        // One pass per coded column, in column-name order. Detail codes get depth 1 and the total
        // code depth 0, so the details are summed first. The later product and industry passes sum
        // rows that these passes have already changed.
        for (auto it = m_rules.totalCodes.cbegin(); it != m_rules.totalCodes.cend(); ++it) {
            const QString column = it.key(), total = it.value();
            addUp([&](int i) { return codeParent(i, column, total); },
                  [&](int i) { return m_rows[i].codes.value(column) == total ? 0 : 1; });
        }
        addUp([this](int i) { return productParent(i); },
              [this](int i) { return m_rows[i].product.isEmpty() ? 0 : m_rules.productDepth(m_rows[i].product); });
        addUp([this](int i) { return industryParent(i); },
              [this](int i) { return m_rows[i].naics.isEmpty() ? 0 : m_rules.naicsDepth(m_rows[i].naics); });
    }

    // Bottom up: each row with rows below it becomes their sum, unless it is kept.
    void addUp(const std::function<int(int)>& parentOf, const std::function<int(int)>& depthOf)
    {
        QList<int> order(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i)
            order[i] = i;
        QList<int> depth(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i)
            depth[i] = depthOf(i);
        // Deepest rows come first, and ties keep row order. This relies on each parent having a
        // smaller depth than its children, so a parent's sum is complete before it is visited.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return depth[a] > depth[b]; });
        QHash<int, QHash<QString, double>> sums;
        for (int i : std::as_const(order)) {
            FigureRow& row = m_rows[i];
            const auto found = sums.constFind(i);
            // Only a row that some child added into is replaced, so leaf rows keep their values. A
            // kept row keeps its own figures but still passes them up to its parent.
            if (found != sums.cend() && !m_keep.contains(i))
                setFigures(row, *found);
            const int parent = parentOf(i);
            if (parent < 0)
                continue;
            QHash<QString, double>& sum = sums[parent];
            // Only additive items present in the row are summed; children ESTAB 3 and 4 give their
            // parent 7. An item that no child has keeps the parent's own value.
            for (const QString& item : m_rules.additive)
                if (row.figures.contains(item))
                    sum[item] += row.figures.value(item);
        }
    }

    void setFigures(FigureRow& row, const QHash<QString, double>& sums)
    {
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            row.figures.insert(it.key(), rounded(it.key(), it.value()));
        row.changed = true;
    }

    double rounded(const QString& item, double value) const
    {
        // Decimals default to 0; with 1 decimal, 2.36 scales to 23.6, rounds to 24 and gives 2.4.
        const double scale = std::pow(10.0, m_rules.decimals.value(item, 0));
        return std::round(value * scale) / scale;
    }

    QList<int> areasFromParts()
    {
        // Part rows are summed by their key with an empty area, so matching rows of all the parts
        // pool into one sum. A composite row with no match among the parts keeps its figures and
        // is not returned.
        QHash<QString, QList<int>> rowsOfArea;
        for (int i = 0; i < m_rows.size(); ++i)
            rowsOfArea[m_rows[i].geoId].append(i);
        QList<int> fixed;
        for (auto area = m_rules.areaParts.cbegin(); area != m_rules.areaParts.cend(); ++area) {
            QHash<QString, QHash<QString, double>> sums;
            for (const QString& part : area.value()) {
                for (int i : rowsOfArea.value(part)) {
                    const FigureRow& row = m_rows[i];
                    QHash<QString, double>& sum = sums[key(row, QString())];
                    for (const QString& item : m_rules.additive)
                        if (row.figures.contains(item))
                            sum[item] += row.figures.value(item);
                }
            }
            for (int i : rowsOfArea.value(area.key())) {
                const auto found = sums.constFind(key(m_rows[i], QString()));
                if (found == sums.cend())
                    continue;
                setFigures(m_rows[i], *found);
                fixed.append(i);
            }
        }
        return fixed;
    }

    // Top down from the rows that an area's parts fix: the rows below each (its finer product
    // lines, or else its finer industries) share what their fixed siblings leave, in proportion
    // to their own figures.
    void shareOutBelowParts()
    {
        // Child lists cover only rows of composite areas.
        QHash<int, QList<int>> productChildren, industryChildren;
        for (int i = 0; i < m_rows.size(); ++i) {
            if (!m_rules.areaParts.contains(m_rows[i].geoId))
                continue;
            if (const int p = productParent(i); p >= 0)
                productChildren[p].append(i);
            if (const int p = industryParent(i); p >= 0)
                industryChildren[p].append(i);
        }
        QQueue<int> queue;
        for (int i : std::as_const(m_keep))
            queue.enqueue(i);
        while (!queue.isEmpty()) {
            const int parent = queue.dequeue();
            // A parent with product children shares only among them, never among its industry
            // children.
            const QList<int> children = productChildren.contains(parent) ? productChildren.value(parent) : industryChildren.value(parent);
            QList<int> open;
            for (int child : children)
                if (!m_keep.contains(child))
                    open.append(child);
            if (open.isEmpty())
                continue;
            for (const QString& item : m_rules.additive) {
                if (!m_rows[parent].figures.contains(item))
                    continue;
                // The amount left for the open children is the parent's value less its kept
                // children, floored at 0.
                double rest = m_rows[parent].figures.value(item);
                for (int child : children)
                    if (m_keep.contains(child))
                        rest -= m_rows[child].figures.value(item);
                shareOut(open, item, std::max(0.0, rest));
            }
            // Once shared out, children are kept, so a second parent never shares to them again.
            // They are queued so their own children are shared out from them in turn.
            for (int child : std::as_const(open)) {
                m_rows[child].changed = true;
                m_keep.insert(child);
                queue.enqueue(child);
            }
        }
    }

    // Shares an amount out in proportion to the rows' own values, rounding the running total so
    // that the shares add up to it exactly.
    void shareOut(const QList<int>& rows, const QString& item, double amount)
    {
        // Rows with no positive values split the amount equally. Example with 0 decimals: 10 over
        // weights 1 and 2 gives running totals 3.33 and 10, rounded 3 and 10, so the shares are 3
        // and 7.
        double weights = 0;
        for (int row : rows)
            weights += std::max(0.0, m_rows[row].figures.value(item));
        double running = 0, given = 0;
        for (int row : rows) {
            const double weight = weights > 0 ? std::max(0.0, m_rows[row].figures.value(item)) / weights : 1.0 / double(rows.size());
            running += amount * weight;
            const double share = rounded(item, running) - given;
            m_rows[row].figures.insert(item, share);
            given += share;
        }
    }

    // The caller's rows are changed in place, so the list must outlive the Adder.
    QList<FigureRow>& m_rows;
    const TotalRules& m_rules;
    QHash<QString, int> m_index;
    QSet<int> m_keep; // rows whose figures stay as they are
};

} // namespace

void addUp(QList<FigureRow>& rows, const TotalRules& rules)
{
    Adder(rows, rules).run();
}

} // namespace nelbo::mkdisc
