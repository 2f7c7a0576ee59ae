#pragma once
// The cells' texts of a grid's rows for writers that go through the rows in order (saves):
// the rows are read a block at a time straight from the database, and a bound column's text
// is written from the stored value as bytes. Cells that need the grid's events (unbound
// columns, value items, FormatText) take the grid's own rules, so every text is the one the
// grid shows: an unbound column's rule is asked for once, when the save starts, and a value
// item or FormatText once for each stored value of a column.

#include "platform/grid/bytekeytable.h"
#include "platform/grid/unboundrules.h"
#include "platform/grid/valueitems.h"
#include "platform/jet/blockreadahead.h"
#include "platform/jet/numberpattern.h"
#include "platform/jet/recordset.h"
#include "platform/jet/rowblock.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

namespace nelbo {

class GridModel;
class TDBGrid;

// The texts of a bound column shown under its number format, worked out from the stored values
// alone: no call into the grid, so other threads may use it on blocks they were given.
class PlainColumnTexts {
public:
    PlainColumnTexts(int field, const QString& numberFormat);
    // The text of the column's cell in a row of the block, appended in UTF-8; gives whether
    // the cell holds a number.
    bool append(const jet::RowBlock& block, qsizetype row, QByteArray& out) const;

private:
    int m_field;
    QString m_format;
    std::optional<jet::NumberPattern> m_pattern;
};

// The number that a field's value shown under a number pattern (none: as the field shows it)
// reads back as, where that follows from the value alone: a whole figure other than 0 (which
// may show empty), under a pattern that adds no text of its own. Otherwise none: the text must
// be made and read.
std::optional<double> ShownWholeFigure(const std::optional<jet::NumberPattern>& pattern,
                                       const jet::RowBlock::Value& v);

// What the grid gives for a cell that its stored values alone do not tell: its text, or the
// field or string whose text goes under the column's number format.
struct GridPart {
    enum Kind { Text, KeptText, FieldText, FormattedString };
    Kind kind = Text;
    QByteArray text; // Text: the cell's; FormattedString: the string's, in UTF-8
    bool number = false;
    int field = -1; // FieldText
    // KeptText: the cell's text, one that the grid's texts keep for every cell that shows it
    // (read, never copied: copies of one text on many threads would fight over its count).
    const QByteArray* kept = nullptr;
};

class BlockTexts;

class GridBlockTexts {
public:
    // Fails (error 91) for a grid without rows.
    explicit GridBlockTexts(const TDBGrid& grid);

    // The text of a cell of a model row, appended in UTF-8; gives whether the cell holds a
    // number (rather than text that may read as one).
    bool append(qsizetype row, int column, QByteArray& out);
    // The bookmark of a model row; 0 when it cannot be read.
    jet::Bookmark bookmark(qsizetype row);
    // The text of a field of a model row as Recordset::text gives it, appended in UTF-8.
    void appendStoredText(qsizetype row, int field, QByteArray& out);
    // The block that holds a model row, and the model row of its first row; null when the row
    // cannot be read. The block stays as it is: later reads go into blocks of their own.
    std::shared_ptr<const jet::RowBlock> block(qsizetype row, qsizetype& first);
    // The same block with what the grid gives for its cells in `columns`, asked for now, but
    // for codes shown by value lists: the block's threads find those (BlockTexts::findCodeTexts).
    // Other threads may make its texts while this object lives.
    std::shared_ptr<BlockTexts> blockTexts(qsizetype row, qsizetype& first, const std::vector<int>& columns);
    // The rows from `row` on are to be taken in order: their blocks are read ahead.
    void readAhead(qsizetype row);

private:
    friend class BlockTexts;
    struct Shown {
        QByteArray text;
        bool number = false;
    };
    struct Plan {
        int field = -1;        // the field shown; -1 for an unbound column
        bool byFormat = false; // the text follows from the value and the number format
        std::optional<PlainColumnTexts> plain; // the same, for a bound column
        std::optional<jet::NumberPattern> pattern;
        UnboundRule rule; // an unbound column's, asked for once for the save
        // An unbound column with a rule whose values show under the number format: the threads
        // that make a block's texts ask the rule themselves.
        bool ruledAnyThread = false;
        QString numberFormat;
        // A bound column whose texts the grid gives (FormatText, value items): its texts by
        // the stored value (it shows codes, a few thousand at most; past a limit the rest are
        // asked for each time), kept by whichever thread first meets a value.
        mutable ByteKeyTable<Shown> kept;
        // A column that shows codes by its value list: the list as the save started, from
        // which any thread tells the text of a code.
        std::optional<ValueItems> items;
    };
    // Finds the kept texts of a bound column's stored values, one lookup a thread.
    class KeptLookup {
    public:
        explicit KeptLookup(const Plan& plan) : m_plan(plan), m_texts(plan.kept.view()) {}
        // The cell of row r of a block, by its text kept for its stored value; `tell(value)`
        // gives the Shown of a value not kept yet.
        template <class Tell>
        GridPart part(const jet::RowBlock& block, qsizetype r, Tell&& tell);

    private:
        const Plan& m_plan;
        ByteKeyTable<Shown>::View m_texts;
        // The last value found, and its text: rows in order often repeat a code.
        QByteArray m_key, m_lastKey;
        const Shown* m_last = nullptr;
    };
    static constexpr qsizetype BlockRows = 512;
    static constexpr qsizetype MostTextsKept = 1 << 16;

    qsizetype load(qsizetype row);
    // A block to read into that no one else holds (blocks given out may be held).
    std::shared_ptr<jet::RowBlock> freeBlock();
    // What the grid gives for a cell of row r of the block, for a column not plain.
    GridPart gridPart(Plan& plan, int column, qsizetype r);
    // What the rule of a column ruled on any thread gives for row r of a block at model row
    // `first`; safe on any thread.
    static GridPart ruledPart(const Plan& plan, const jet::RowBlock& block, qsizetype first, qsizetype r);
    // What an unbound column shown under its number format gives for a cell; safe on any thread.
    static GridPart formattedPart(const Plan& plan, const UnboundRow& row, const UnboundCell& cell);
    // The text of a cell from what the grid gave for it; safe on any thread.
    static bool appendPart(const Plan& plan, const jet::RowBlock& block, qsizetype r, const GridPart& part,
                           QByteArray& out);
    // The shown text of a value as the general rule gives it.
    Shown shownText(int column, const QVariant& value) const;
    // A bound column's cell of the loaded block's row, by its text kept for its stored value.
    GridPart keptPart(int column, qsizetype r);
    // What a column that shows codes by its value list shows for a value; safe on any thread.
    static Shown codeText(const Plan& plan, const QVariant& value);
    // The key of a value of a block (its kind and bytes) into `key`; false for a value of a
    // kind whose text may leave out what tells it apart, which is never kept.
    static bool makeKey(const jet::RowBlock& block, const jet::RowBlock::Value& v, QByteArray& key);
    // Whether a key made by makeKey is that of v, a value of the block.
    static bool isKeyOf(const QByteArray& key, const jet::RowBlock& block, const jet::RowBlock::Value& v);

    const GridModel& m_model;
    // The rows as the output began: kept to its end, whatever happens to the grid meanwhile.
    jet::RecordsetPtr m_source;
    std::vector<Plan> m_plans;
    std::vector<std::optional<KeptLookup>> m_keptLookups; // this thread's, by column
    std::shared_ptr<jet::RowBlock> m_block; // the rows from m_first, one of m_blocks
    std::vector<std::shared_ptr<jet::RowBlock>> m_blocks;
    qsizetype m_first = -1;
    std::unique_ptr<jet::BlockReadAhead> m_readAhead;
};

// A block of rows with what the grid gave for some of their cells: other threads make the
// texts of those cells, and of any cell whose text follows from the stored values alone.
class BlockTexts {
public:
    const jet::RowBlock& block() const { return *m_block; }
    // The text of a cell of the block's row r in a column asked for, appended in UTF-8; gives
    // whether the cell holds a number.
    bool append(qsizetype r, int column, QByteArray& out) const;
    // For a column that shows numbers: the number the cell's text reads back as, where that
    // follows from its stored value alone (ShownWholeFigure); else none, and the text is
    // appended as `append` gives it.
    std::optional<double> numberOrAppend(qsizetype r, int column, QByteArray& out) const;
    // Finds the texts of the codes that columns show by value lists, before any text is asked
    // for: on the thread that makes the block's texts.
    void findCodeTexts();

private:
    friend class GridBlockTexts;
    static constexpr int Ruled = -2; // a column whose rule is asked here
    std::shared_ptr<const jet::RowBlock> m_block;
    qsizetype m_first = 0; // the model row of the block's first row
    const std::vector<GridBlockTexts::Plan>* m_plans = nullptr;
    std::vector<int> m_partsOf;                // by grid column: its parts' index, -1 for none, or Ruled
    std::vector<std::vector<GridPart>> m_parts; // by that index, then row
    // The columns that show codes by value lists, and their parts' index.
    std::vector<std::pair<int, int>> m_codeColumns;
};

} // namespace nelbo
