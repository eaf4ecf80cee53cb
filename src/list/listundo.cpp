// The list's undo: recording a command's changes into a step, and applying
// steps back and forth.
#include "list/renamelist.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Cells are told apart by row and column, the kept path as a seventh column.
int cellKey(const listrecord::Cell &c)
{
    return c.row * (RenameList::Cols + 1) + c.col;
}

} // namespace

QString &RenameList::slot(int row, int col)
{
    return col == Cols ? m_files[row].asideSlot(RowFileData::StoredPath) : cellSlot(row, col);
}

std::vector<listrecord::Cell> *RenameList::cellsToRecord(int row, int col)
{
    // Every change of a cell passes here first.
    restamp(row, col);
    if (!isRecordingStep()) {
        dropHistory();
        return nullptr;
    }
    if (isFreshRow(row))
        return nullptr;
    std::vector<ListRecord> &records = m_step.records;
    if (records.empty() || !std::holds_alternative<listrecord::Cells>(records.back()))
        records.emplace_back(listrecord::Cells {});
    std::vector<listrecord::Cell> &cells = std::get<listrecord::Cells>(records.back()).cells;
    if (m_cellsAhead > 0)
        cells.reserve(cells.size() + size_t(std::exchange(m_cellsAhead, 0)));
    return &cells;
}

void RenameList::noteCell(int row, int col, const QString &old)
{
    if (std::vector<listrecord::Cell> *cells = cellsToRecord(row, col))
        cells->push_back({ row, col, old });
}

void RenameList::noteCellTaking(int row, int col, QString &old)
{
    if (std::vector<listrecord::Cell> *cells = cellsToRecord(row, col))
        cells->push_back({ row, col, std::move(old) });
}

void RenameList::expectCells(qsizetype count)
{
    if (isRecordingStep())
        m_cellsAhead = qMax<qsizetype>(count, 0);
}

void RenameList::restamp(int row, int col)
{
    quint64 &stamp = m_files[row].changeStamp;
    constexpr quint64 lowBits = (quint64(1) << pathStampShift) - 1;
    // A row never written starts a path's stamp of its own, and so does one
    // whose low bits are spent, so that no two rows share a path's stamp.
    const bool pathStays = col != colPath && col != Cols && stamp != 0 && (stamp & lowBits) != lowBits;
    stamp = pathStays ? stamp + 1 : ++m_lastPathStamp << pathStampShift;
}

void RenameList::noteRecord(ListRecord record)
{
    if (!isRecordingStep()) {
        dropHistory();
        return;
    }
    // Row numbers of the cells recorded so far hold until rows move.
    sealCells();
    // Rows appended right after the fresh ones are fresh too; any other
    // record moves rows or holds cells, so the fresh rows end there.
    if (const auto *inserted = std::get_if<listrecord::RowsInserted>(&record)) {
        if (m_freshEnd <= m_freshFirst || inserted->row != m_freshEnd)
            m_freshFirst = inserted->row;
        m_freshEnd = inserted->row + inserted->count;
    } else {
        m_freshFirst = m_freshEnd = 0;
    }
    m_step.records.push_back(std::move(record));
}

void RenameList::sealCells()
{
    std::vector<ListRecord> &records = m_step.records;
    if (records.empty() || !std::holds_alternative<listrecord::Cells>(records.back()))
        return;
    std::vector<listrecord::Cell> &cells = std::get<listrecord::Cells>(records.back()).cells;
    // Room expected for cells that did not change is given back, where it
    // is more than growing by doubling would have left.
    m_cellsAhead = 0;
    if (cells.capacity() > 2 * cells.size() + 1024)
        cells.shrink_to_fit();
    // A cell written twice keeps its first old text; commands mostly write in
    // order, so the sort is seldom needed.
    const auto byKey = [](const listrecord::Cell &a, const listrecord::Cell &b) { return cellKey(a) < cellKey(b); };
    const auto sameKey = [](const listrecord::Cell &a, const listrecord::Cell &b) { return cellKey(a) == cellKey(b); };
    if (std::adjacent_find(cells.begin(), cells.end(), [&](const auto &a, const auto &b) { return !byKey(a, b); })
        == cells.end())
        return;
    std::stable_sort(cells.begin(), cells.end(), byKey);
    cells.erase(std::unique(cells.begin(), cells.end(), sameKey), cells.end());
}

void RenameList::dropHistory()
{
    if (!m_history.canUndo() && !m_history.canRedo())
        return;
    m_history.clear();
    Q_EMIT historyChanged();
}

void RenameList::clearHistory()
{
    dropHistory();
}

bool RenameList::rowsAreBlank(int row, int count) const
{
    // Row numbers do not count: they are written afresh when rows come back.
    for (int r = row; r < row + count; ++r) {
        if (!m_files.at(r).isBlank())
            return false;
        for (int c = 1; c < Cols; ++c) {
            if (!cellAt(r, c).isEmpty())
                return false;
        }
    }
    return true;
}

listrecord::RowsRemoved RenameList::takeRows(int row, int count)
{
    // The empty rows a fresh or cleared list is cut down from cost no memory.
    listrecord::RowsRemoved removed { row, count, {}, {} };
    if (rowsAreBlank(row, count))
        return removed;
    removed.cells.reserve(count * Kept);
    for (int i = row * Kept; i < (row + count) * Kept; ++i)
        removed.cells.append(std::move(m_cells[i]));
    removed.files.reserve(count);
    for (int r = row; r < row + count; ++r)
        removed.files.append(std::exchange(m_files[r], RowFileData {}));
    return removed;
}

listrecord::RowsRemoved RenameList::takeLastRows(int row)
{
    const int count = m_rows - row;
    // Few rows kept of many: they move into a table of their own and the
    // step takes the old one whole. Copying a million rows into the step was
    // a fifth of a second of fresh memory.
    if (qint64(row) * 8 > count || rowsAreBlank(row, count))
        return takeRows(row, count);
    QVector<QString> keptCells(
        std::make_move_iterator(m_cells.begin()), std::make_move_iterator(m_cells.begin() + row * Kept));
    QVector<RowFileData> keptFiles(
        std::make_move_iterator(m_files.begin()), std::make_move_iterator(m_files.begin() + row));
    listrecord::RowsRemoved removed { row, count, std::exchange(m_cells, std::move(keptCells)),
        std::exchange(m_files, std::move(keptFiles)) };
    // The moved-from rows at the front go without moving the others.
    removed.cells.erase(removed.cells.cbegin(), removed.cells.cbegin() + row * Kept);
    removed.files.erase(removed.files.cbegin(), removed.files.cbegin() + row);
    return removed;
}

void RenameList::putRows(int row, int count, QVector<QString> cells, QVector<RowFileData> files)
{
    if (row == m_rows && count > 8 * row && cells.size() == count * Kept) {
        // Back at the end of a few rows: they go before the rows that come
        // back, into the room takeLastRows left in front of them.
        for (qsizetype i = m_cells.size(); i-- > 0;)
            cells.prepend(std::move(m_cells[i]));
        for (qsizetype i = m_files.size(); i-- > 0;)
            files.prepend(std::move(m_files[i]));
        m_cells = std::move(cells);
        m_files = std::move(files);
        m_rows += count;
        return;
    }
    m_cells.insert(row * Kept, count * Kept, QString());
    m_files.insert(row, count, RowFileData {});
    std::move(cells.begin(), cells.end(), m_cells.begin() + row * Kept);
    std::move(files.begin(), files.end(), m_files.begin() + row);
    m_rows += count;
}

void RenameList::reorderRows(const QVector<int> &order)
{
    if (order.size() != dataRows())
        return;
    QVector<bool> seen(m_rows, false);
    for (int from : order) {
        if (from < 1 || from >= m_rows || seen.at(from))
            return;
        seen[from] = true;
    }
    ListRecord record = listrecord::Reorder { order };
    applyRecord(record);
    noteRecord(std::move(record));
    noteTexts(1, m_rows - 1);
}

void RenameList::applyRecord(ListRecord &record)
{
    using namespace listrecord;
    std::visit(
        [this, &record](auto &r) {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, Cells>) {
                for (Cell &c : r.cells) {
                    // The cell's text, or the path a name is read from, is
                    // about to change.
                    ownText(c.row, c.col == colPath ? colBefore : c.col);
                    countRow(c.row, -1);
                    restamp(c.row, c.col);
                    if (c.col < Cols)
                        noteWidths(c.row, c.col, slot(c.row, c.col), c.text);
                    std::swap(slot(c.row, c.col), c.text);
                    countRow(c.row, 1);
                }
            } else if constexpr (std::is_same_v<R, RowsRemoved>) {
                const RowsInserted inserted { r.row, r.count };
                putRows(r.row, r.count, std::move(r.cells), std::move(r.files));
                countRows(inserted.row, inserted.row + inserted.count, 1);
                noteRowsCame(inserted.row, inserted.count);
                record = inserted;
            } else if constexpr (std::is_same_v<R, RowsInserted>) {
                countRows(r.row, r.row + r.count, -1);
                noteRowsWent(r.row, r.count);
                RowsRemoved removed = takeRows(r.row, r.count);
                m_cells.erase(m_cells.begin() + r.row * Kept, m_cells.begin() + (r.row + r.count) * Kept);
                m_files.erase(m_files.begin() + r.row, m_files.begin() + r.row + r.count);
                m_rows -= r.count;
                record = std::move(removed);
            } else if constexpr (std::is_same_v<R, Swap>) {
                swapRows(r.a, r.b);
            } else if constexpr (std::is_same_v<R, Rotate>) {
                rotateRows(r.first, r.last, r.delta);
                r = Rotate { r.first + r.delta, r.last + r.delta, -r.delta };
            } else if constexpr (std::is_same_v<R, Reorder>) {
                // Columns 1..5 and the kept path of each data row move; the
                // record becomes the order that puts them back.
                // In place, one cycle of the order at a time: a copy of a
                // million rows was a fifth of a second of fresh memory.
                const int n = int(r.order.size());
                QVector<int> back(n);
                std::vector<bool> placed(size_t(n), false);
                const auto moveRow = [this](int from, int to) {
                    std::move(m_cells.begin() + from * Kept, m_cells.begin() + (from + 1) * Kept,
                        m_cells.begin() + to * Kept);
                    m_files[to] = std::move(m_files[from]);
                };
                std::array<QString, Kept> heldCells;
                RowFileData heldFile;
                for (int start = 1; start <= n; ++start) {
                    if (placed[size_t(start - 1)])
                        continue;
                    std::move(m_cells.begin() + start * Kept, m_cells.begin() + (start + 1) * Kept, heldCells.begin());
                    heldFile = std::move(m_files[start]);
                    for (int to = start;;) {
                        placed[size_t(to - 1)] = true;
                        const int from = r.order.at(to - 1);
                        back[from - 1] = to;
                        if (from == start) {
                            std::move(heldCells.begin(), heldCells.end(), m_cells.begin() + to * Kept);
                            m_files[to] = std::move(heldFile);
                            break;
                        }
                        moveRow(from, to);
                        to = from;
                    }
                }
                r.order = std::move(back);
            } else if constexpr (std::is_same_v<R, Cleared>) {
                // Undo finds the list as the clear left it, redo as it was
                // before: the cleared side is kept as its size alone.
                if (!r.cells.isEmpty()) {
                    std::swap(m_rows, r.rows);
                    m_cells = std::move(r.cells);
                    m_files = std::move(r.files);
                    m_corner = std::move(r.corner);
                    r.cells = {};
                    r.files = {};
                } else {
                    std::swap(m_rows, r.rows);
                    r.cells = std::exchange(m_cells, QVector<QString>(m_rows * Kept));
                    r.files = std::exchange(m_files, QVector<RowFileData>(m_rows));
                    r.corner = std::exchange(m_corner, {});
                }
                m_fileRows = 0;
                m_rowsToRename = 0;
                countRows(1, m_rows, 1);
                noteTableWidths(false);
            }
        },
        record);
}

void RenameList::beginStep(const ListState *state)
{
    if (m_stepDepth++ == 0) {
        m_step = ListStep {};
        m_step.selectionBefore = selection();
        m_freshFirst = m_freshEnd = 0;
        m_cellsAhead = 0;
    }
    if (state && !m_step.stateBefore)
        m_step.stateBefore = *state;
}

void RenameList::endStep(const ListState *state)
{
    if (m_stepDepth == 0)
        return;
    if (state)
        m_step.stateAfter = *state;
    if (--m_stepDepth > 0)
        return;
    m_freshFirst = m_freshEnd = 0;
    sealCells();
    if (m_step.records.empty())
        return;
    m_step.selectionAfter = selection();
    m_history.push(std::move(m_step));
    m_step = ListStep {};
    Q_EMIT historyChanged();
}

RenameList::StepApplied RenameList::finishApplying(
    ListStep &step, const ListSelection &selection, int rowsBefore, bool undone)
{
    m_row = clampRow(selection.row);
    m_col = clampCol(selection.col);
    m_rowSel = clampRow(selection.rowSel);
    m_colSel = clampCol(selection.colSel);
    StepApplied applied;
    applied.state = undone ? step.stateBefore : step.stateAfter;
    applied.rowsChanged = step.changesRows();
    if (m_rows != rowsBefore)
        noteShape();
    noteTexts(0, m_rows - 1);
    noteSelection();
    return applied;
}

std::optional<RenameList::StepApplied> RenameList::undo()
{
    if (isRecordingStep() || !m_history.canUndo())
        return std::nullopt;
    const int rowsBefore = m_rows;
    ListStep step = m_history.takeUndo();
    for (auto it = step.records.rbegin(); it != step.records.rend(); ++it)
        applyRecord(*it);
    const StepApplied applied = finishApplying(step, step.selectionBefore, rowsBefore, true);
    m_history.pushUndone(std::move(step));
    Q_EMIT historyChanged();
    return applied;
}

std::optional<RenameList::StepApplied> RenameList::redo()
{
    if (isRecordingStep() || !m_history.canRedo())
        return std::nullopt;
    const int rowsBefore = m_rows;
    ListStep step = m_history.takeRedo();
    for (ListRecord &record : step.records)
        applyRecord(record);
    const StepApplied applied = finishApplying(step, step.selectionAfter, rowsBefore, false);
    m_history.pushRedone(std::move(step));
    Q_EMIT historyChanged();
    return applied;
}
