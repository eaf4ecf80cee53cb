/*
 * Changes the rename list's cells, rows and selection while keeping the file counts, undo records
 * and widest-text notes in step. Text and path writes go through putText or writeFilePath, which
 * take the row out of the counts, note the old text, store the new one and count the row again.
 * Row removals also count and note first, since both read cells about to go. A name may be read
 * from the path and a date from a stored number instead of being kept as text. Change signals go
 * out at once or are gathered until the outermost Batch ends.
 */
#include "list/renamelist.h"

#include "io/pathnames.h"
#include "list/datetext.h"

#include <algorithm>
#include <utility>

namespace {

// The file's name at the end of a path, as fileNameOf gives it.
QStringView nameOfPath(QStringView path)
{
    // Scans back to just after the last separator: with one at index 1 of a 7-character path, i
    // stops at 2 and the last 5 characters are the name. No separator gives the whole path, a
    // trailing one an empty name. The view points into path and must not outlive it.
    qsizetype i = path.size();
    while (i > 0 && !isPathSeparator(path.at(i - 1)))
        --i;
    return path.mid(i);
}

} // namespace

RenameList::RenameList(QObject *parent)
    : QObject(parent)
{
    // Three kept cells a row: the 21 starting rows take 63 strings, and one file entry each.
    m_cells.resize(m_rows * Kept);
    m_files.resize(m_rows);
}

RenameList::Batch::Batch(RenameList &list)
    : m_list(list)
{
    ++m_list.m_batchDepth;
}

RenameList::Batch::~Batch()
{
    m_list.endBatch();
}

void RenameList::endBatch()
{
    if (--m_batchDepth > 0)
        return;
    // Taken before telling: a watcher may change the list again.
    const bool shape = std::exchange(m_shapeChanged, false);
    const bool widths = std::exchange(m_widthsChanged, false);
    const bool selection = std::exchange(m_selectionChanged, false);
    const int first = std::exchange(m_changedFirst, -1);
    const int last = std::exchange(m_changedLast, -1);
    // Cols and -1 form the empty range from which noteTexts grows the next one by minimum and
    // maximum.
    const int firstCol = std::exchange(m_changedFirstCol, int(Cols));
    const int lastCol = std::exchange(m_changedLastCol, -1);
    if (shape)
        Q_EMIT shapeChanged();
    else if (widths)
        Q_EMIT widthsChanged();
    // A shape change already makes the view repaint all. The row range was taken before
    // widthsChanged went out, and a watcher of that signal may have removed rows, so it is fitted
    // to the rows there are now.
    if (!shape && first >= 0 && first < m_rows)
        Q_EMIT textsChanged(first, qMin(last, m_rows - 1), firstCol, lastCol);
    if (selection)
        Q_EMIT selectionChanged();
}

void RenameList::noteTexts(int firstRow, int lastRow, int firstCol, int lastCol)
{
    if (m_batchDepth == 0) {
        Q_EMIT textsChanged(firstRow, lastRow, firstCol, lastCol);
        return;
    }
    // One enclosing range is kept, not a list of rows: changes to row 5 and then to rows 2..3 are
    // told as 2..5, with row 4 included though it did not change.
    m_changedFirst = m_changedFirst < 0 ? firstRow : qMin(m_changedFirst, firstRow);
    m_changedLast = qMax(m_changedLast, lastRow);
    m_changedFirstCol = qMin(m_changedFirstCol, firstCol);
    m_changedLastCol = qMax(m_changedLastCol, lastCol);
}

void RenameList::noteShape()
{
    if (m_batchDepth == 0)
        Q_EMIT shapeChanged();
    else
        m_shapeChanged = true;
}

void RenameList::noteWidthChange()
{
    if (m_batchDepth == 0)
        Q_EMIT widthsChanged();
    else
        m_widthsChanged = true;
}

void RenameList::noteSelection()
{
    if (m_batchDepth == 0)
        Q_EMIT selectionChanged();
    else
        m_selectionChanged = true;
}

void RenameList::setCapacity(int dataRows)
{
    m_capacity = qBound(1, dataRows, int(MaxDataRows));
}

void RenameList::setRows(int rows)
{
    // The count includes the header row, so it never falls below 1. A table beyond a lowered
    // capacity is cut here even when asked for its present size: with capacity 5, setRows(21) on
    // 21 rows leaves 6.
    rows = qBound(1, rows, m_capacity + 1);
    if (rows == m_rows)
        return;
    // Must run while the dropped rows still have their cells. When the list grows, the start lies
    // beyond the end and nothing is counted.
    countRows(rows, m_rows, -1);
    if (rows < m_rows)
        noteRowsWent(rows, m_rows - rows);
    if (rows > m_rows) {
        noteRecord(listrecord::RowsInserted { m_rows, rows - m_rows });
    } else if (isRecordingStep()) {
        // The rows dropped from the bottom go into the step whole.
        noteRecord(takeLastRows(rows));
    } else {
        dropHistory();
    }
    m_rows = rows;
    // Adds the empty cells of new rows or drops the last ones; takeLastRows may have cut the table
    // already, and then this changes nothing.
    m_cells.resize(m_rows * Kept);
    m_files.resize(m_rows);
    clampSelection();
    noteShape();
}

bool RenameList::isValidCell(int row, int col) const
{
    return row >= 0 && row < m_rows && col >= 0 && col < Cols;
}

QString RenameList::text(int row, int col) const
{
    if (!isValidCell(row, col))
        return QString();
    if (col == colNumber && row > 0)
        return QString::number(row);
    const RowFileData &file = m_files.at(row);
    // The flag decides, not the cell: while it is set the cell is empty and the name follows
    // whatever colPath holds.
    if (col == colBefore && file.nameFromPath())
        return nameOfPath(cellAt(row, colPath)).toString();
    if (col == colCreated && file.modified() != RowFileData::NoTime)
        return dateColumnText(file.modified());
    return cellAt(row, col);
}

QStringView RenameList::textView(int row, int col) const
{
    if (!isValidCell(row, col) || (col == colNumber && row > 0))
        return QStringView();
    if (col == colBefore && m_files.at(row).nameFromPath())
        return nameOfPath(cellAt(row, colPath));
    return cellAt(row, col);
}

void RenameList::ownText(int row, int col)
{
    // The text is built while the path or time is still in place, and only then is the flag or
    // time dropped. In the other order the cell would lose what it showed.
    RowFileData &file = m_files[row];
    if (col == colBefore && file.nameFromPath()) {
        cellSlot(row, colBefore) = nameOfPath(cellAt(row, colPath)).toString();
        file.setNameFromPath(false);
    } else if (col == colCreated && file.modified() != RowFileData::NoTime) {
        cellSlot(row, colCreated) = dateColumnText(file.modified());
        file.setModified(RowFileData::NoTime);
    }
}

void RenameList::setText(int row, int col, QString text)
{
    if (!isValidCell(row, col) || (col == colNumber && row > 0))
        return;
    putText(row, col, std::move(text));
    noteTexts(row, row, col, col);
}

void RenameList::setColumnTexts(int col, QVector<RowText> texts)
{
    if (col < 0 || col >= Cols || texts.isEmpty())
        return;
    // Starts as an empty range, so that if every entry is skipped, last stays -1 and no signal
    // goes out.
    int first = m_rows;
    int last = -1;
    for (RowText &t : texts) {
        if (t.row < 0 || t.row >= m_rows || (col == colNumber && t.row > 0))
            continue;
        first = qMin(first, t.row);
        last = qMax(last, t.row);
        putText(t.row, col, std::move(t.text));
    }
    if (last >= 0)
        noteTexts(first, last, col, col);
}

void RenameList::putText(int row, int col, QString &&text)
{
    // From here on the cell holds its own text, so the comparison and the undo record below see
    // what the user saw, not an empty cell.
    ownText(row, col);
    // These three columns decide a row's share of the counts. countRow reads the cells as they
    // stand, so it runs before and after the write: giving a row with a path its first new name
    // takes away 1 file and 0 renames, then adds 1 and 1.
    const bool counted = col == colAfter || col == colExt || col == colPath;
    if (counted)
        countRow(row, -1);
    if (cellAt(row, col) != text) {
        // The shown name would otherwise change along with the path; this pins it as text first.
        if (col == colPath)
            ownText(row, colBefore);
        QString &cell = cellSlot(row, col);
        // Must come before noteCellTaking, which leaves the cell empty.
        noteWidths(row, col, cell, text);
        // The old text goes into the step as it is: no copy of thousands of
        // texts nobody reads until an undo.
        noteCellTaking(row, col, cell);
        cell = std::move(text);
    }
    if (counted)
        countRow(row, 1);
    // Done even if the path's text is the same, so a plain write always ends the use of the kept
    // path. Column number Cols stands for that path in the undo record.
    if (col == colPath && !m_files.at(row).storedPath().isEmpty()) {
        QString &stored = m_files[row].asideSlot(RowFileData::StoredPath);
        noteCellTaking(row, Cols, stored);
        stored.clear();
    }
}

QString RenameList::filePath(int row) const
{
    if (row < 0 || row >= m_rows)
        return QString();
    const QString &stored = m_files.at(row).storedPath();
    return stored.isEmpty() ? cellAt(row, colPath) : stored;
}

void RenameList::setFilePath(int row, const QString &path, const QString &shown)
{
    if (row < 0 || row >= m_rows)
        return;
    // colBefore keeps its present text when the path changes. setFile calls writeFilePath directly
    // instead, because there the name is meant to follow.
    if (cellAt(row, colPath) != shown)
        ownText(row, colBefore);
    writeFilePath(row, path, shown);
    noteTexts(row, row);
}

void RenameList::writeFilePath(int row, const QString &path, const QString &shown)
{
    countRow(row, -1);
    QString &cell = cellSlot(row, colPath);
    if (cell != shown) {
        noteCell(row, colPath, cell);
        noteWidths(row, colPath, cell, shown);
        cell = shown;
    }
    countRow(row, 1);
    // An empty stored path means that the shown text is the path itself, which is how filePath
    // reads it.
    const QString stored = path == shown ? QString() : path;
    RowFileData &file = m_files[row];
    if (file.storedPath() != stored) {
        noteCell(row, Cols, file.storedPath());
        file.asideSlot(RowFileData::StoredPath) = stored;
    }
}

void RenameList::setFile(int row, const QString &path, const QString &shown)
{
    if (row < 0 || row >= m_rows)
        return;
    if (row == 0) {
        // The header row's texts are no file's.
        setFilePath(row, path, shown);
        setText(row, colBefore, fileNameOf(shown));
        return;
    }
    const QStringView name = nameOfPath(shown);
    RowFileData &file = m_files[row];
    const QString &before = cellAt(row, colBefore);
    // A view into the cells, so the old name is compared and copied before writeFilePath replaces
    // the path it may point into.
    const QStringView old = file.nameFromPath() ? nameOfPath(cellAt(row, colPath)) : QStringView(before);
    // If the shown name stays the same, nothing is recorded for it, even when the cell goes from
    // its own text to being read from the path.
    if (old != name) {
        const QString oldText = file.nameFromPath() ? old.toString() : before;
        noteCell(row, colBefore, oldText);
        if (m_widestTexts[size_t(colBefore)].keepsChanges())
            noteWidths(row, colBefore, oldText, name.toString());
    }
    clearCell(row, colBefore);
    file.setNameFromPath(true);
    writeFilePath(row, path, shown);
    noteTexts(row, row);
}

void RenameList::setFileDate(int row, qint64 secondsSinceEpoch)
{
    if (row < 1 || row >= m_rows)
        return;
    RowFileData &file = m_files[row];
    const QString &cell = cellAt(row, colCreated);
    if (file.modified() == secondsSinceEpoch)
        return;
    // The text shown until now, from the number or the cell. Two different times can read the same
    // in the column, and then no old text is recorded though the number is still replaced.
    const QString old = file.modified() != RowFileData::NoTime ? dateColumnText(file.modified()) : cell;
    // A date's text is never empty: only a cell with a text needs comparing.
    if (old.isEmpty() || old != dateColumnText(secondsSinceEpoch))
        noteCell(row, colCreated, old);
    clearCell(row, colCreated);
    file.setModified(secondsSinceEpoch);
    noteTexts(row, row, colCreated, colCreated);
}

bool RenameList::hasStoredFilePath(int row) const
{
    return row >= 0 && row < m_rows && !m_files.at(row).storedPath().isEmpty();
}

int RenameList::colWidth(int col) const
{
    if (col < 0 || col >= Cols)
        return 0;
    return m_widths[col];
}

void RenameList::setColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols)
        return;
    twips = qBound(0, twips, 32767);
    if (m_widths[col] == twips)
        return;
    m_widths[col] = twips;
    noteWidthChange();
}

void RenameList::setCurrentCell(int row, int col)
{
    row = clampRow(row);
    col = clampCol(col);
    // Decided before leaveCell goes out, so rowColChange follows it even if a handler shrinks the
    // table and the clamping lands on the old cell. The extent collapses and the selection is told
    // even without a move.
    const bool moves = row != m_row || col != m_col;
    if (moves)
        Q_EMIT leaveCell();
    // The LeaveCell handling may have changed the table; clamp again.
    m_row = clampRow(row);
    m_col = clampCol(col);
    m_rowSel = m_row;
    m_colSel = m_col;
    noteSelection();
    if (moves)
        Q_EMIT rowColChange();
}

void RenameList::setRow(int row)
{
    setCurrentCell(row, m_col);
}

void RenameList::setCol(int col)
{
    setCurrentCell(m_row, col);
}

void RenameList::setRowSel(int rowSel)
{
    m_rowSel = clampRow(rowSel);
    noteSelection();
}

void RenameList::setColSel(int colSel)
{
    m_colSel = clampCol(colSel);
    noteSelection();
}

void RenameList::selectBlock(int row, int col, int rowSel, int colSel)
{
    // The anchor goes first because setRow and setCol collapse the extent. If both row and column
    // change, leaveCell and rowColChange come twice, with the new row and old column current in
    // between.
    setRow(row);
    setCol(col);
    setRowSel(rowSel);
    setColSel(colSel);
}

void RenameList::removeRows(int row, int count)
{
    if (row < 1 || row >= m_rows || count <= 0)
        return;
    // With 5 rows, removing 9 from row 1 is cut to the 4 below the header, then to 3, so one data
    // row stays. With 2 rows the second limit gives 0 and nothing happens.
    count = qMin(count, m_rows - row);
    // The grid keeps at least one data row.
    count = qMin(count, m_rows - 2);
    if (count <= 0)
        return;
    countRows(row, row + count, -1);
    noteRowsWent(row, count);
    if (isRecordingStep()) {
        noteRecord(takeRows(row, count));
    } else {
        dropHistory();
    }
    m_cells.erase(m_cells.begin() + row * Kept, m_cells.begin() + (row + count) * Kept);
    m_files.erase(m_files.begin() + row, m_files.begin() + row + count);
    m_rows -= count;
    clampSelection();
    noteShape();
}

void RenameList::insertRow(int row)
{
    // m_rows includes the header: with capacity 5, a table of 6 rows is full.
    if (m_rows > m_capacity)
        return;
    // Row m_rows is allowed and appends at the end. The new row is empty, so the counts need no
    // change.
    row = qBound(1, row, m_rows);
    noteRecord(listrecord::RowsInserted { row, 1 });
    m_cells.insert(row * Kept, Kept, QString());
    m_files.insert(row, RowFileData {});
    ++m_rows;
    noteShape();
}

void RenameList::swapRowContents(int a, int b)
{
    if (a < 1 || b < 1 || a >= m_rows || b >= m_rows || a == b)
        return;
    // Both rows stay in the list, so neither the counts nor the widest texts change.
    noteRecord(listrecord::Swap { a, b });
    swapRows(a, b);
    noteTexts(qMin(a, b), qMax(a, b));
}

void RenameList::swapRows(int a, int b)
{
    std::swap_ranges(m_cells.begin() + a * Kept, m_cells.begin() + (a + 1) * Kept, m_cells.begin() + b * Kept);
    std::swap(m_files[a], m_files[b]);
}

void RenameList::rotateRowContents(int first, int last, int delta)
{
    if (first > last)
        std::swap(first, last);
    if (first < 1 || last >= m_rows || (delta != 1 && delta != -1))
        return;
    // The neighbour that changes places with the block must be a data row too, neither the header
    // nor past the end.
    if (first + delta < 1 || last + delta >= m_rows)
        return;
    // The record holds the move that takes this one back: rows 3..5 moved by 1 lie at 4..6, so it
    // says 4, 6 and -1.
    noteRecord(listrecord::Rotate { first + delta, last + delta, -delta });
    rotateRows(first, last, delta);
    noteTexts(qMin(first, first + delta), qMax(last, last + delta));
}

void RenameList::rotateRows(int first, int last, int delta)
{
    // Rotating the span [first-1, last] left by one moves the block up, the
    // span [first, last+1] right by one moves it down; column 0 stays put.
    const int lo = delta < 0 ? first - 1 : first;
    // Rows 3..5 moved by 1 give the span 3..6, and row 6 lands in row 3; moved by -1 they give
    // 2..5, and row 2 lands in row 5.
    const int hi = delta < 0 ? last : last + 1;
    // The asides move with the rows' files.
    for (int k = 0; k < Kept; ++k) {
        const auto cell = [this, k](int r) -> QString & { return m_cells[r * Kept + k]; };
        QString kept = delta < 0 ? std::move(cell(lo)) : std::move(cell(hi));
        if (delta < 0) {
            for (int r = lo; r < hi; ++r)
                cell(r) = std::move(cell(r + 1));
            cell(hi) = std::move(kept);
        } else {
            // Runs from the bottom up so that each cell is read before it is overwritten; the
            // upward move runs the other way for the same reason.
            for (int r = hi; r > lo; --r)
                cell(r) = std::move(cell(r - 1));
            cell(lo) = std::move(kept);
        }
    }
    if (delta < 0)
        std::rotate(m_files.begin() + lo, m_files.begin() + lo + 1, m_files.begin() + hi + 1);
    else
        std::rotate(m_files.begin() + lo, m_files.begin() + hi, m_files.begin() + hi + 1);
}

void RenameList::clear()
{
    if (isRecordingStep()) {
        // The old table goes into the step as it is, without a copy.
        noteRecord(listrecord::Cleared { m_rows, std::move(m_cells), std::move(m_files), std::exchange(m_corner, {}) });
        // The members were moved from, so they get new tables of the same size; the row count does
        // not change.
        m_cells = QVector<QString>(m_rows * Kept);
        m_files = QVector<RowFileData>(m_rows);
    } else {
        dropHistory();
        std::fill(m_cells.begin(), m_cells.end(), QString());
        m_corner = QString();
        std::fill(m_files.begin(), m_files.end(), RowFileData {});
    }
    m_fileRows = 0;
    m_rowsToRename = 0;
    noteTableWidths(true);
    noteTexts(0, m_rows - 1);
}

void RenameList::countRow(int row, int sign)
{
    // The header row's texts are no file.
    if (row < 1 || row >= m_rows)
        return;
    // A row without a path counts for nothing, even if a new name or extension is filled in.
    if (cellAt(row, colPath).isEmpty())
        return;
    m_fileRows += sign;
    if (!cellAt(row, colAfter).isEmpty() || !cellAt(row, colExt).isEmpty())
        m_rowsToRename += sign;
}

void RenameList::countRows(int first, int end, int sign)
{
    for (int row = first; row < end; ++row)
        countRow(row, sign);
}

void RenameList::clampSelection()
{
    // Only rows are clamped, as the number of columns is fixed. The current cell may move here
    // without leaveCell or rowColChange.
    m_row = clampRow(m_row);
    m_rowSel = clampRow(m_rowSel);
    noteSelection();
}
