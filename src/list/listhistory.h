#pragma once

#include "list/liststate.h"
#include "list/rowfile.h"

#include <QString>
#include <QVector>

#include <deque>
#include <optional>
#include <variant>
#include <vector>

/// The selection as the list keeps it: anchor and extent.
struct ListSelection {
    int row = 1;
    int col = 1;
    int rowSel = 1;
    int colSel = 1;
};

/// The changes one command made to the list, each kept as what takes it back.
/// Applying a record to the list undoes its change and turns the record into
/// the change that does it again, so undo and redo share one record.
namespace listrecord {

/// One cell's other text. col is RenameList::Cols for the path kept beside
/// colPath (RenameList::filePath).
struct Cell {
    int row;
    int col;
    QString text;
};
/// Cells changed one by one; each cell appears once.
struct Cells {
    std::vector<Cell> cells;
};
/// Rows [row, row + count) were removed: their cells (columns 1..5) and what
/// they kept of their files, or nothing but the count for rows that held
/// neither a file nor a name.
struct RowsRemoved {
    int row;
    int count;
    QVector<QString> cells;
    QVector<RowFileData> files;
};
/// Rows [row, row + count) were inserted.
struct RowsInserted {
    int row;
    int count;
};
/// Columns 1..5 of rows a and b were exchanged.
struct Swap {
    int a;
    int b;
};
/// Columns 1..5 of rows [first, last] were moved by delta rows.
struct Rotate {
    int first;
    int last;
    int delta;
};
/// Data row i + 1 took columns 1..5 of row order[i].
struct Reorder {
    QVector<int> order;
};
/// The whole table before a clear. Undo puts it back and keeps only the
/// size of the cleared table it replaces, which redo clears again.
struct Cleared {
    int rows;
    QVector<QString> cells;
    QVector<RowFileData> files;
    /// The header's text of the number column.
    QString corner;
};

} // namespace listrecord

using ListRecord = std::variant<listrecord::Cells, listrecord::RowsRemoved, listrecord::RowsInserted, listrecord::Swap,
    listrecord::Rotate, listrecord::Reorder, listrecord::Cleared>;

/// One undo step: the records of one command, in the order they were made.
struct ListStep {
    std::vector<ListRecord> records;
    ListSelection selectionBefore;
    ListSelection selectionAfter;
    /// The list-wide state words around the command, when it gave them.
    std::optional<ListState> stateBefore;
    std::optional<ListState> stateAfter;

    /// Cells whose old text the step keeps (rows removed or replaced count
    /// with all their cells).
    qint64 cellCount() const;
    /// Estimated memory the step holds, in bytes.
    qint64 bytes() const;
    /// True when the step removed, inserted or reordered rows.
    bool changesRows() const;
};

/// The undo and redo stacks. Bounded: at most MaxSteps steps, and the oldest
/// steps are dropped while the steps together hold more than MaxBytes; the
/// newest step is always kept, however large.
class ListHistory {
public:
    static constexpr int MaxSteps = 100;
    static constexpr qint64 MaxBytes = qint64(64) * 1024 * 1024;

    explicit ListHistory(int maxSteps = MaxSteps, qint64 maxBytes = MaxBytes)
        : m_maxSteps(maxSteps)
        , m_maxBytes(maxBytes)
    {
    }

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    int undoCount() const { return int(m_undo.size()); }
    int redoCount() const { return int(m_redo.size()); }
    qint64 bytes() const { return m_bytes; }
    /// The step that undo would take back next; nullptr when there is none.
    const ListStep *nextUndo() const { return m_undo.empty() ? nullptr : &m_undo.back(); }

    /// A new step: the steps that could be redone are gone.
    void push(ListStep step);
    ListStep takeUndo();
    ListStep takeRedo();
    void pushUndone(ListStep step);
    void pushRedone(ListStep step);
    void clear();

private:
    void trim();

    std::deque<ListStep> m_undo;
    std::vector<ListStep> m_redo;
    qint64 m_bytes = 0;
    int m_maxSteps;
    qint64 m_maxBytes;
};
