#pragma once

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QQueue>

class RenameGrid;
class RenameList;

/// The grid as assistive technology sees it: a table of the list's data rows
/// and the five columns after the row number, with the header row as column
/// headers and the row numbers as row headers. Every text is read from the
/// list when asked for. Children are the list's cells by cellIndex, headers
/// included, so a child's index is the cell's linear index.
class RenameGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit RenameGridAccessible(RenameGrid *grid);
    ~RenameGridAccessible() override;

    /// Makes every RenameGrid answer with this interface (once per process).
    static void installFactory();

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    /// The first maxListedCells of the selection, top row first: a list of a
    /// million rows selected whole is told by its count.
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    // The list has one block selection: a row or column cannot leave it alone.
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Cells are named by their place, not their content: nothing to drop.
    void modelChange(QAccessibleTableModelChangeEvent *) override { }

    /// The cell of list row and column (headers are row 0 and column 0).
    QAccessibleInterface *listCell(int row, int col) const;

    /// At most this many cell interfaces are kept, the oldest given up first.
    static constexpr int maxKeptCells = 2048;
    static constexpr int maxListedCells = 512;
    int keptCellCount() const { return int(m_cells.size()); }

private:
    RenameGrid *grid() const;
    const RenameList &list() const;

    mutable QHash<int, QAccessible::Id> m_cells;
    // The kept cells' indexes, oldest first.
    mutable QQueue<int> m_cellOrder;
};

/// The events a screen reader follows: the current cell as the focus, a
/// cell's new text, the selection, and rows added or removed. Qt drops them
/// at once while no assistive technology listens.
void announceCurrentCell(RenameGrid *grid);
void announceCellText(RenameGrid *grid, int row, int col);
void announceSelection(RenameGrid *grid);
void announceShapeChange(RenameGrid *grid);

/// "変換後, 3行目": the column's header and the row's number, from the list.
QString cellPlaceName(const RenameList &list, int row, int col);
