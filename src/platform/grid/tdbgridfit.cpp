// Every column is shown at least as wide as the widest word of its heading, and as its widest
// figure (right-aligned cells) and widest code (a short text, such as a geographic or industry
// code), so that no heading word, figure or code is cut: the column's own width is the least it
// shows. Longer texts such as titles keep the column's own width; their tips show them whole.
// The first rows are measured once the data, the fonts or the formats have changed (with the
// next relayout, so many changes cost one measure); a wider figure or code further down widens
// its column when it is drawn.

#include "platform/grid/tdbgrid.h"

#include "platform/grid/gridheader.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/splitpane.h"
#include "platform/win/runtime.h"

#include <QFontMetricsF>
#include <QHash>
#include <QtMath>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <optional>
#include <vector>

namespace nelbo {

namespace {
// Rows measured ahead in a figure column, and in another (codes) only the first page, which is
// read to be shown anyway; the rest are measured as they are drawn.
constexpr qsizetype MeasuredRows = 500;
// The longest text shown whole in a column that is not a figure column: short texts, and codes
// (texts of one word, such as a place's 17-character geographic code); titles are mostly longer.
constexpr qsizetype LongestShortText = 16;
constexpr qsizetype LongestCode = 40;

// How far laying a text out may take its width beyond the sum of its characters' (kerning),
// as a share of that sum, beside a pixel.
constexpr qreal KerningAllowance = 0.1;

// The widths of a font's characters, each asked for once. A text with characters that combine
// (marks, pairs of surrogates) has no such sum: it is always laid out.
class CharWidths {
public:
    CharWidths(const QFont& font, QPaintDevice* device) : m_font(font), m_metrics(font, device) {}

    const QFont& font() const { return m_font; }
    qreal of(const QString& text)
    {
        qreal sum = 0;
        for (const QChar ch : text) {
            if (ch.isSurrogate() || ch.isMark())
                return qInf();
            auto known = m_widths.constFind(ch.unicode());
            if (known == m_widths.cend())
                known = m_widths.insert(ch.unicode(), m_metrics.horizontalAdvance(ch));
            sum += *known;
        }
        return sum;
    }

private:
    QFont m_font;
    QFontMetricsF m_metrics;
    QHash<char16_t, qreal> m_widths;
};

// Cells lay text out at its exact width and cut it when that runs a fraction of a pixel over:
// a text needs every pixel it touches.
int wholePixels(qreal textWidth)
{
    return qCeil(textWidth);
}
} // namespace

bool TDBGrid::keptWhole(int column, const QString& text) const
{
    if (m_columns.Item(column).Alignment() == CellAlignment::Right || text.size() <= LongestShortText)
        return true;
    return text.size() <= LongestCode && !text.contains(QLatin1Char(' '));
}

int TDBGrid::cellTextMargin() const
{
    // The item view's text margins on both sides, and the grid line.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
}

int TDBGrid::widestWholeText(int column, QPaintDevice* device) const
{
    const Column& c = m_columns.Item(column);
    const qsizetype ahead = c.Alignment() == CellAlignment::Right ? MeasuredRows : GridModel::PageRows;
    const qsizetype rows = qMin(m_model->rows(), ahead);
    // Laying a text out costs far more than adding its characters' widths, which shaping moves
    // by no more than kerning: texts are laid out widest first by that sum, until the rest
    // cannot be wider than the widest found.
    struct Candidate {
        qreal estimate;
        QString text;
        QFont font;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(size_t(rows));
    CharWidths plain(font(), device);
    std::optional<CharWidths> styled;
    for (qsizetype row = 0; row < rows; ++row) {
        const QModelIndex index = m_model->index(int(row), column);
        QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty() || !keptWhole(column, text))
            continue;
        const QVariant cellFont = index.data(Qt::FontRole);
        CharWidths* widths = &plain;
        if (cellFont.isValid()) {
            const QFont f = cellFont.value<QFont>();
            if (!styled || styled->font() != f)
                styled.emplace(f, device);
            widths = &*styled;
        }
        candidates.push_back({widths->of(text), std::move(text), widths->font()});
    }
    // Equal texts side by side, laid out once.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.estimate != b.estimate ? a.estimate > b.estimate : a.text < b.text;
    });
    int widest = 0;
    const Candidate* previous = nullptr;
    for (const Candidate& candidate : candidates) {
        if (candidate.estimate + KerningAllowance * candidate.estimate + 1 <= widest)
            break;
        if (!previous || previous->text != candidate.text || previous->font != candidate.font)
            widest = qMax(widest, wholePixels(QFontMetricsF(candidate.font, device).horizontalAdvance(candidate.text)));
        previous = &candidate;
    }
    return widest;
}

int TDBGrid::measureColumn(int column) const
{
    const Column& c = m_columns.Item(column);
    const Split& first = m_splits.Item(0);
    const int heading = first.m_pane ? first.m_pane->header()->leastWidth(QString(c.Caption()).remove(QLatin1Char('\r'))) : 0;
    return qMax(widestWholeText(column) + cellTextMargin(), heading);
}

int TDBGrid::shownWidth(int column) const
{
    const int own = twipsToPixels(m_columns.Item(column).Width());
    if (size_t(column) >= m_fitted.size())
        return own;
    return qMax(own, m_fitted[size_t(column)]);
}

void TDBGrid::fitColumns()
{
    m_fitted.resize(size_t(m_columns.Count()), -1);
    m_measured.resize(size_t(m_columns.Count()), false);
    for (int column = 0; column < m_columns.Count(); ++column) {
        if (m_measured[size_t(column)])
            continue;
        m_fitted[size_t(column)] = measureColumn(column);
        m_measured[size_t(column)] = true;
        for (const auto& split : m_splits.m_splits)
            applyColumn(*split, column);
    }
}

void TDBGrid::needWidth(int column, const QString& text, qreal textWidth)
{
    if (column < 0 || column >= m_columns.Count() || !keptWhole(column, text))
        return;
    const int pixels = wholePixels(textWidth);
    if (size_t(column) >= m_fitted.size() || shownWidth(column) >= pixels + cellTextMargin())
        return;
    m_fitted[size_t(column)] = pixels + cellTextMargin();
    QMetaObject::invokeMethod(
        this,
        [this, column] {
            if (column >= m_columns.Count())
                return;
            for (const auto& split : m_splits.m_splits)
                applyColumn(*split, column);
            scheduleRelayout();
        },
        Qt::QueuedConnection);
}

// A column keeps the width last measured until it is measured again, so that a refresh does
// not narrow it for a moment.
void TDBGrid::forgetFittedWidths()
{
    m_fitted.resize(size_t(m_columns.Count()), -1);
    m_measured.assign(size_t(m_columns.Count()), false);
    scheduleRelayout();
}

void TDBGrid::forgetFittedWidth(int column)
{
    if (size_t(column) < m_measured.size())
        m_measured[size_t(column)] = false;
    scheduleRelayout();
}

} // namespace nelbo
