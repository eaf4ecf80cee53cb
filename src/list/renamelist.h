#pragma once

#include "list/listhistory.h"
#include "list/rowfile.h"
#include "list/widesttext.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <array>

/// Columns of the rename list.
enum Column : int {
    colNumber = 0, // the row number, drawn from the row
    colBefore = 1, // current file name with extension
    colAfter = 2, // new name without extension
    colExt = 3, // new extension without "."
    colCreated = 4, // last-modified date and time
    colPath = 5, // full path
};

/// Linear cell index as the grid addresses cells: row * 6 + column.
inline int cellIndex(int column, int row)
{
    return row * 6 + column;
}

/// One cell's new text in a column that a command writes in one go.
struct RowText {
    int row;
    QString text;
};

/// The one table of files: Rows x 6 text cells with a fixed header row and a
/// fixed number column, column widths in twips and a FlexGrid-like selection
/// (anchor Row/Col, extent RowSel/ColSel). The grid widget only displays it.
///
/// Setting Row or Col collapses the selection onto the new anchor. When the
/// current cell actually changes, leaveCell() is emitted before the change
/// (the old cell still current) and rowColChange() after it, synchronously.
class RenameList : public QObject {
    Q_OBJECT
public:
    static constexpr int Cols = 6;
    /// The most data rows a list holds; every limit and message takes it from here.
    static constexpr int MaxDataRows = 1000000;
    static constexpr int MaxRows = MaxDataRows + 1;

    explicit RenameList(QObject *parent = nullptr);

    int rows() const { return m_rows; }
    int cols() const { return Cols; }
    int dataRows() const { return m_rows - 1; }
    /// The data rows this list holds at most: MaxDataRows unless lowered,
    /// which lets a test reach the limit with a few rows.
    int capacity() const { return m_capacity; }
    /// Clamped to 1..MaxDataRows; rows already beyond a lowered capacity stay.
    void setCapacity(int dataRows);
    /// Raising appends empty rows, lowering drops rows from the bottom.
    /// Clamped to 1..capacity() + 1. The current cell and extent are kept inside.
    void setRows(int rows);

    /// Out-of-range reads give the empty text; out-of-range writes are ignored.
    /// The number column of a data row reads as the row's number, drawn from
    /// the row, never stored, and ignores writes.
    QString text(int row, int col) const;
    /// The same without a copy, for a pass over thousands of cells of columns
    /// 1, 2, 3 and 5 and the header row; valid until the list changes. The
    /// number column's data cells, and date cells that show a file's time
    /// (setFileDate), give the empty view: read those with text().
    QStringView textView(int row, int col) const;
    void setText(int row, int col, QString text);
    /// Writes every text into its row of col and tells the view once; rows
    /// outside the list are left out.
    void setColumnTexts(int col, QVector<RowText> texts);
    QString currentText() const { return text(m_row, m_col); }
    void setCurrentText(const QString &text) { setText(m_row, m_col, text); }
    bool isValidCell(int row, int col) const;

    /// The path by which the row's file is reached: the text of colPath, or,
    /// when the file's name on disk is not that text in UTF-8 (a Shift_JIS
    /// name shown decoded), the path with the real bytes (io/nativepath.h).
    QString filePath(int row) const;
    /// Writes colPath as shown and keeps path beside it when the two differ.
    /// Writing colPath through setText leaves a plain path.
    void setFilePath(int row, const QString &path, const QString &shown);
    /// setFilePath, and colBefore becomes the file's name: the text of shown
    /// after its last separator, read from colPath rather than held twice.
    void setFile(int row, const QString &path, const QString &shown);
    /// The date cell shows the modified time (seconds since the epoch) in the
    /// date column's form, kept as a number and formatted when read.
    void setFileDate(int row, qint64 secondsSinceEpoch);
    /// True when the row's file is reached by other bytes than colPath shows.
    bool hasStoredFilePath(int row) const;

    /// Data rows that describe a file (colPath filled), and those of them that
    /// ask for a new name or extension: what the next renaming acts on. Kept
    /// up to date by every change of the cells, so reading them costs nothing;
    /// a new way of changing cells must keep them too (countRow).
    int fileRows() const { return m_fileRows; }
    /// Tells a row's cells apart from those seen before without a copy: the
    /// stamp changes whenever one of them does and moves with them, so one
    /// stamp always stands for the same cells, and a row whose cells or place
    /// changed shows another. 0 for cells never written, which are empty.
    quint64 rowStamp(int row) const { return row >= 0 && row < m_rows ? m_files.at(row).changeStamp : 0; }
    /// The part of a row stamp that changes only with the row's file path
    /// (colPath and the kept path): two stamps with the same part stand for
    /// the same path, whatever else changed between them.
    static quint64 pathPartOf(quint64 stamp) { return stamp >> pathStampShift; }
    int rowsToRename() const { return m_rowsToRename; }

    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    /// The columns whose widths fit their texts: 変換前, 変換後, 拡張子 and
    /// ファイルパス.
    static bool fitsToTexts(int col);
    /// The width the widest data-row text of such a column needs, as measure
    /// gives it; only the texts that came or went since the last call are
    /// measured (listwidths.cpp). sample is the width of a fixed text in the
    /// same font, which tells a changed font.
    int widestTextWidth(int col, const TextWidths &measure, qint64 sample);

    int row() const { return m_row; }
    int col() const { return m_col; }
    int rowSel() const { return m_rowSel; }
    int colSel() const { return m_colSel; }
    void setRow(int row);
    void setCol(int col);
    void setRowSel(int rowSel);
    void setColSel(int colSel);
    /// Row and Col first, RowSel and ColSel after, as a block selection is made.
    void selectBlock(int row, int col, int rowSel, int colSel);
    /// Top and bottom of the selection whatever its direction.
    int selTop() const { return qMin(m_row, m_rowSel); }
    int selBottom() const { return qMax(m_row, m_rowSel); }
    int selLeft() const { return qMin(m_col, m_colSel); }
    int selRight() const { return qMax(m_col, m_colSel); }

    /// Removes count rows starting at row; the rows below move up. The last
    /// data row is never removed.
    void removeRows(int row, int count);
    /// Inserts one empty row before row; rows below move down.
    void insertRow(int row);
    /// Exchanges columns 1..5 of two rows.
    void swapRowContents(int a, int b);
    /// Moves columns 1..5 of rows [first, last] by delta rows (+1 or -1); the
    /// row displaced from the far side takes the freed place. Column 0 stays.
    void rotateRowContents(int first, int last, int delta);
    /// Empties every cell, header cells included; Rows, Cols and widths stay.
    void clear();
    /// Puts the data rows in a new order: data row i + 1 takes columns 1..5
    /// (and the kept path) of row order[i]. order holds every data row once;
    /// any other order is ignored. Column 0 stays.
    void reorderRows(const QVector<int> &order);

    /// Undo. Between beginStep and endStep every change of cells and rows is
    /// recorded into one step; pairs nest and the outermost makes the step.
    /// A step that changed nothing is no step. The state words, when given,
    /// are what undo and redo hand back (the first given at the start, the
    /// last at the end). A change made outside any step empties the history,
    /// since the steps would no longer fit the rows.
    void beginStep(const ListState *state = nullptr);
    void endStep(const ListState *state = nullptr);
    bool isRecordingStep() const { return m_stepDepth > 0; }
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    /// What undo or redo did: the state words to go back to, and whether rows
    /// came or went.
    struct StepApplied {
        std::optional<ListState> state;
        bool rowsChanged = false;
    };
    /// Takes back the last step (does it again); nothing while a step is open
    /// or none is left. The selection returns to where it was before (after)
    /// the step.
    std::optional<StepApplied> undo();
    std::optional<StepApplied> redo();
    void clearHistory();
    const ListHistory &history() const { return m_history; }
    /// A command about to write up to count cells in its open step says so
    /// first: the step's record of their old texts is then made room for once.
    void expectCells(qsizetype count);

    /// Holds the list's change signals while it lives: a command that writes
    /// thousands of cells tells the list's watchers once, when it ends, with
    /// the rows it changed. Batches nest; leaveCell and rowColChange are never
    /// held, as editing relies on their order.
    class Batch {
    public:
        explicit Batch(RenameList &list);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        RenameList &m_list;
    };

Q_SIGNALS:
    void leaveCell();
    void rowColChange();
    /// Cell texts of rows firstRow..lastRow changed (row count and widths did
    /// not), in columns firstCol..lastCol: the view repaints what it shows of
    /// them.
    void textsChanged(int firstRow, int lastRow, int firstCol, int lastCol);
    /// Rows came or went: the view lays out again and repaints all; the texts
    /// changed with them are taken in.
    void shapeChanged();
    /// A column width changed and no row came or went: the view lays out
    /// again. Texts changed with it are told apart, by textsChanged.
    void widthsChanged();
    /// The selection (anchor or extent) changed.
    void selectionChanged();
    /// Steps were added, undone, redone or dropped: canUndo/canRedo may differ.
    void historyChanged();

private:
    // Telling the watchers, at once or when the batch ends.
    void noteTexts(int firstRow, int lastRow, int firstCol = 0, int lastCol = Cols - 1);
    void noteShape();
    void noteWidthChange();
    void noteSelection();
    void endBatch();

    // Recording (listundo.cpp): called before the change is made.
    void noteCell(int row, int col, const QString &old);
    /// The same for a cell about to be overwritten: the step takes old's text
    /// where it keeps it, and old is left empty.
    void noteCellTaking(int row, int col, QString &old);
    std::vector<listrecord::Cell> *cellsToRecord(int row, int col);
    /// Gives the row a new stamp for a change of col (Cols for the kept path).
    void restamp(int row, int col);
    void noteRecord(ListRecord record);
    void sealCells();
    void dropHistory();
    QString &slot(int row, int col);
    /// Turns a cell read from the row's file (colBefore, colCreated) into a
    /// text of its own, the same text, before the cell or its path changes.
    void ownText(int row, int col);
    /// True while the open step has recorded nothing since it inserted rows
    /// [m_freshFirst, m_freshEnd): their cells need no old texts, since taking
    /// the insertion back takes the rows whole.
    bool isFreshRow(int row) const { return row >= m_freshFirst && row < m_freshEnd; }
    bool rowsAreBlank(int row, int count) const;
    listrecord::RowsRemoved takeRows(int row, int count);
    /// takeRows of the rows from row to the end; may cut the table to row
    /// rows itself.
    listrecord::RowsRemoved takeLastRows(int row);
    void putRows(int row, int count, QVector<QString> cells, QVector<RowFileData> files);
    void swapRows(int a, int b);
    void rotateRows(int first, int last, int delta);
    void applyRecord(ListRecord &record);
    StepApplied finishApplying(ListStep &step, const ListSelection &selection, int rowsBefore, bool undone);
    ListSelection selection() const { return { m_row, m_col, m_rowSel, m_colSel }; }

    // Keeping the widest texts (listwidths.cpp): called before the change.
    void noteWidths(int row, int col, const QString &old, const QString &now);
    void noteRowsWent(int row, int count);
    void noteRowsCame(int row, int count);
    void noteRows(int row, int count, void (WidestText::*note)(const QString &, int));
    void noteTableWidths(bool empty);

    /// One cell's new text, with everything a change of it keeps up to date
    /// but the telling.
    void putText(int row, int col, QString &&text);
    void writeFilePath(int row, const QString &path, const QString &shown);
    void setCurrentCell(int row, int col);
    void clampSelection();
    /// Adds (sign 1) or takes away (-1) the row's share of the counts.
    void countRow(int row, int sign);
    void countRows(int first, int end, int sign);
    int clampRow(int row) const { return qBound(0, row, m_rows - 1); }
    static int clampCol(int col) { return qBound(0, col, Cols - 1); }

    int m_rows = 21;
    int m_capacity = MaxDataRows;
    int m_fileRows = 0;
    int m_rowsToRename = 0;
    // Stamps count the changes that keep a row's path in their low bits
    // above the path's own stamp.
    static constexpr int pathStampShift = 16;
    quint64 m_lastPathStamp = 0;
    /// Cells kept a row in one block: 変換後, 拡張子 and ファイルパス. The number
    /// column's texts are drawn from the rows, but for the header's, which is
    /// kept on its own; 変換前 and the date are the row's file's asides, as
    /// most rows read them from the path and the file's time.
    static constexpr int Kept = 3;
    static int keptIndex(int col) { return col == colPath ? 2 : col - colAfter; }
    static RowFileData::Aside asideOf(int col)
    {
        return col == colBefore ? RowFileData::OwnName : RowFileData::OwnDate;
    }
    static bool isAside(int col) { return col == colBefore || col == colCreated; }
    const QString &cellAt(int row, int col) const
    {
        if (col == colNumber)
            return m_corner;
        if (isAside(col))
            return m_files.at(row).aside(asideOf(col));
        return m_cells.at(row * Kept + keptIndex(col));
    }
    /// The cell to write; an aside cell is made here.
    QString &cellSlot(int row, int col)
    {
        if (col == colNumber)
            return m_corner;
        if (isAside(col))
            return m_files[row].asideSlot(asideOf(col));
        return m_cells[row * Kept + keptIndex(col)];
    }
    /// Empties a cell without making it.
    void clearCell(int row, int col)
    {
        if (!cellAt(row, col).isEmpty())
            cellSlot(row, col) = QString();
    }
    QVector<QString> m_cells;
    QString m_corner;
    // One per row, kept in step with the rows as they are inserted, removed
    // and moved.
    QVector<RowFileData> m_files;
    std::array<int, Cols> m_widths { { 300, 1800, 1800, 675, 1500, 1500 } };
    std::array<WidestText, Cols> m_widestTexts;
    // Like the grid, the first non-fixed cell starts current.
    int m_row = 1;
    int m_col = 1;
    int m_rowSel = 1;
    int m_colSel = 1;

    ListHistory m_history;
    ListStep m_step;
    int m_stepDepth = 0;
    int m_freshFirst = 0;
    int m_freshEnd = 0;
    qsizetype m_cellsAhead = 0;

    // What a running batch holds back.
    int m_batchDepth = 0;
    int m_changedFirst = -1;
    int m_changedLast = -1;
    int m_changedFirstCol = Cols;
    int m_changedLastCol = -1;
    bool m_shapeChanged = false;
    bool m_widthsChanged = false;
    bool m_selectionChanged = false;
};

/// One undo step of the list for as long as it lives: a command opens one
/// before it changes the list. state, when given, is read at both ends.
class UndoStep {
public:
    explicit UndoStep(RenameList &list, const ListState *state = nullptr)
        : m_list(list)
        , m_state(state)
    {
        m_list.beginStep(m_state);
    }
    ~UndoStep() { m_list.endStep(m_state); }
    UndoStep(const UndoStep &) = delete;
    UndoStep &operator=(const UndoStep &) = delete;

private:
    RenameList &m_list;
    const ListState *m_state;
};
