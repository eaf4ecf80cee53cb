/*
 * Presents the grid to assistive technology as a table through Qt's accessibility interfaces. Once
 * the factory is installed, Qt gets the table interface from it, and listCell makes the cell
 * interfaces on demand for the child, table and header lookups. Cells hold only a place and read
 * text, selection and focus from the list at each call. Table coordinates start at the first data
 * row and column, list coordinates at the headers, so conversions add or subtract one. The
 * announce functions work the other way and send events out through the grid's sink.
 */
#include "window/renamegridaccessible.h"

#include "app/appstate.h"
#include "app/selectioncommands.h"
#include "list/renamelist.h"
#include "window/renamegrid.h"

#include <utility>

namespace {

// Table rows and columns count from 0 at list row 1 and column 1.
constexpr int firstDataCol = colBefore;
constexpr int dataCols = RenameList::Cols - firstDataCol;

/// One cell of the grid, header cells included. It names a place in the
/// list, so it stays right whatever the list's texts become.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CellAccessible(RenameGrid *grid, int row, int col)
        : m_grid(grid)
        , m_row(row)
        , m_col(col)
    {
    }

    // The QPointer is tested first because list() goes through the grid. A kept cell whose row has
    // gone from the list turns invalid, and valid again if the list grows back over that row.
    bool isValid() const override { return m_grid && m_row < list().rows(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return table() ? table()->window() : nullptr; }
    QAccessibleInterface *parent() const override { return table(); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name:
        case QAccessible::Value:
            return list().text(m_row, m_col);
        case QAccessible::Description:
            // Header cells get no description, since their own text already is the column or row
            // name that a place is built from.
            return m_row > 0 && m_col > 0 ? cellPlaceName(list(), m_row, m_col) : QString();
        default:
            return QString();
        }
    }
    // Texts change through the list's commands only, never behind their back.
    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        QWidget *viewport = m_grid->viewport();
        // Clipped to the viewport, so a half-scrolled cell reports its visible part and one
        // scrolled out gives an empty rectangle, which state() turns into invisible.
        const QRect cell = m_grid->cellRectPx(m_row, m_col).intersected(viewport->rect());
        if (cell.isEmpty())
            return QRect();
        return QRect(viewport->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::Role role() const override
    {
        // The row is tested first, so the corner cell at (0, 0) counts as a column header.
        if (m_row == 0)
            return QAccessible::ColumnHeader;
        if (m_col == 0)
            return QAccessible::RowHeader;
        return QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // Header cells keep the default state: they are neither selectable nor focusable.
        if (m_row == 0 || m_col == 0)
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        const RenameList &l = list();
        s.focused = m_grid->hasFocus() && l.row() == m_row && l.col() == m_col;
        s.editable = m_col == colAfter || m_col == colExt;
        s.readOnly = !s.editable;
        s.invisible = rect().isEmpty();
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast must come before the conversion to void pointer: with two base classes the
        // table cell part has its own address, and the caller casts straight back to that type.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        const RenameList &l = list();
        return m_row > 0 && m_col > 0 && m_row >= l.selTop() && m_row <= l.selBottom() && m_col >= l.selLeft()
            && m_col <= l.selRight();
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return { tableOfGrid()->listCell(0, m_col) }; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return { tableOfGrid()->listCell(m_row, 0) }; }
    // Gives -1 for a cell of the number column, as rowIndex() does for the header row;
    // indexOfChild relies on adding the offset back.
    int columnIndex() const override { return m_col - firstDataCol; }
    int rowIndex() const override { return m_row - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override
    {
        return m_grid ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
    }

private:
    // Needs a living grid; text(), rect() and state() return early through isValid() before they
    // get here.
    const RenameList &list() const { return m_grid->app().list; }
    // The cast rests on gridFactory answering for a RenameGrid with a RenameGridAccessible.
    RenameGridAccessible *tableOfGrid() const { return static_cast<RenameGridAccessible *>(table()); }

    QPointer<RenameGrid> m_grid;
    int m_row;
    int m_col;
};

QAccessibleInterface *gridFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("RenameGrid") && object && object->isWidgetType())
        return new RenameGridAccessible(static_cast<RenameGrid *>(object));
    // A null answer lets Qt go on to other factories for classes that are not the grid.
    return nullptr;
}

} // namespace

RenameGridAccessible::RenameGridAccessible(RenameGrid *grid)
    : QAccessibleWidget(grid, QAccessible::Table)
{
}

RenameGridAccessible::~RenameGridAccessible()
{
    // Cells have no QObject behind them, so Qt does not remove them along with one; they must be
    // taken out of its registry here.
    for (const QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
}

void RenameGridAccessible::installFactory()
{
    // The initializer of a function-local static runs once, so repeated calls do not install the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

RenameGrid *RenameGridAccessible::grid() const
{
    return static_cast<RenameGrid *>(widget());
}

const RenameList &RenameGridAccessible::list() const
{
    return grid()->app().list;
}

void *RenameGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State RenameGridAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.multiSelectable = true;
    return s;
}

int RenameGridAccessible::childCount() const
{
    // Counts the header row too: with three data rows and six columns this is 4 * 6 = 24.
    return list().rows() * RenameList::Cols;
}

QAccessibleInterface *RenameGridAccessible::listCell(int row, int col) const
{
    if (!list().isValidCell(row, col))
        return nullptr;
    const int index = cellIndex(col, row);
    // A cell already made is returned as it is and keeps its place in the queue, so the order is
    // that of making, not of last use.
    const auto known = m_cells.constFind(index);
    if (known != m_cells.constEnd())
        return QAccessible::accessibleInterface(known.value());
    // Made when first asked for; a list of a million rows has six million
    // cells, so only the latest asked for are kept.
    if (m_cells.size() >= maxKeptCells) {
        // The hash and the queue hold the same indexes, so an entry has to leave both together.
        // Deleting frees the interface, and pointers to it handed out earlier end here.
        const int oldest = m_cellOrder.dequeue();
        QAccessible::deleteAccessibleInterface(m_cells.take(oldest));
    }
    QAccessibleInterface *cell = new CellAccessible(grid(), row, col);
    // Registering hands the cell to Qt's registry; only the id is kept, and deletion goes through
    // that id.
    m_cells.insert(index, QAccessible::registerAccessibleInterface(cell));
    m_cellOrder.enqueue(index);
    return cell;
}

QAccessibleInterface *RenameGridAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Undoes cellIndex: with six columns, index 13 is list row 2, column 1.
    return listCell(index / RenameList::Cols, index % RenameList::Cols);
}

int RenameGridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    const QAccessibleTableCellInterface *cell = const_cast<QAccessibleInterface *>(child)->tableCellInterface();
    // Only cells whose parent is this very table have an index here; other interfaces, even table
    // cells of another grid, give -1.
    if (!cell || child->parent() != this)
        return -1;
    const int row = child->role() == QAccessible::ColumnHeader ? 0 : cell->rowIndex() + 1;
    const int col = child->role() == QAccessible::RowHeader ? 0 : cell->columnIndex() + firstDataCol;
    return cellIndex(col, row);
}

QAccessibleInterface *RenameGridAccessible::childAt(int x, int y) const
{
    // The screen position is mapped to the viewport, not the grid, because the grid's cellAt
    // expects viewport coordinates. In the result x is read as the column and y as the row.
    const QPoint cell = grid()->cellAt(grid()->viewport()->mapFromGlobal(QPoint(x, y)));
    if (cell.x() < 0)
        return nullptr;
    return listCell(cell.y(), cell.x());
}

QAccessibleInterface *RenameGridAccessible::cellAt(int row, int column) const
{
    // Checked in table coordinates before shifting: row -1 would otherwise become list row 0 and
    // return a header cell.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return listCell(row + 1, column + firstDataCol);
}

int RenameGridAccessible::rowCount() const
{
    return list().dataRows();
}

int RenameGridAccessible::columnCount() const
{
    return dataCols;
}

QString RenameGridAccessible::columnDescription(int column) const
{
    return list().text(0, column + firstDataCol);
}

QString RenameGridAccessible::rowDescription(int row) const
{
    return list().text(row + 1, colNumber);
}

int RenameGridAccessible::selectedCellCount() const
{
    const RenameList &l = list();
    // Both ends are inclusive: rows 2 to 4 and columns 1 to 5 give 3 * 5 = 15. This count has no
    // cap, unlike the list from selectedCells().
    return (l.selBottom() - l.selTop() + 1) * (l.selRight() - l.selLeft() + 1);
}

QList<QAccessibleInterface *> RenameGridAccessible::selectedCells() const
{
    const RenameList &l = list();
    QList<QAccessibleInterface *> cells;
    // The limit is tested in both loops and can stop within a row: with five columns selected, 512
    // cells are 102 whole rows and two cells of the next.
    for (int row = l.selTop(); row <= l.selBottom() && cells.size() < maxListedCells; ++row) {
        for (int col = l.selLeft(); col <= l.selRight() && cells.size() < maxListedCells; ++col)
            cells.append(listCell(row, col));
    }
    return cells;
}

QList<int> RenameGridAccessible::selectedColumns() const
{
    const RenameList &l = list();
    QList<int> columns;
    // A column counts as selected only when the block reaches from the first data row to the last.
    // Otherwise the result is empty, however many cells are selected.
    if (l.selTop() <= 1 && l.selBottom() >= l.rows() - 1) {
        for (int col = qMax(l.selLeft(), firstDataCol); col <= l.selRight(); ++col)
            columns.append(col - firstDataCol);
    }
    return columns;
}

QList<int> RenameGridAccessible::selectedRows() const
{
    const RenameList &l = list();
    QList<int> rows;
    if (l.selLeft() <= firstDataCol && l.selRight() >= RenameList::Cols - 1) {
        // Starting at row 1 at the lowest keeps the header row from being reported as table row
        // -1. A full-width block over list rows 2 to 4 gives 1, 2 and 3.
        for (int row = qMax(l.selTop(), 1); row <= l.selBottom(); ++row)
            rows.append(row - 1);
    }
    return rows;
}

bool RenameGridAccessible::isColumnSelected(int column) const
{
    const RenameList &l = list();
    const int col = column + firstDataCol;
    // The same condition as in selectedColumns(), without building the list; the two must change
    // together.
    return column >= 0 && column < columnCount() && l.selTop() <= 1 && l.selBottom() >= l.rows() - 1
        && col >= l.selLeft() && col <= l.selRight();
}

bool RenameGridAccessible::isRowSelected(int row) const
{
    const RenameList &l = list();
    const int listRow = row + 1;
    return row >= 0 && row < rowCount() && l.selLeft() <= firstDataCol && l.selRight() >= RenameList::Cols - 1
        && listRow >= qMax(l.selTop(), 1) && listRow <= l.selBottom();
}

bool RenameGridAccessible::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    // As a click on the row's number does.
    AppState &app = grid()->app();
    // The block leaves out the number column, which is enough for selectedRows() to count the row
    // as whole. The commands are updated after it, so that they meet the new selection.
    app.list.selectBlock(row + 1, firstDataCol, row + 1, RenameList::Cols - 1);
    updateSelectionCommands(app);
    return true;
}

bool RenameGridAccessible::selectColumn(int column)
{
    if (column < 0 || column >= columnCount())
        return false;
    // As a click on the column's header does.
    AppState &app = grid()->app();
    // From the first data row to the last, without the header.
    app.list.selectBlock(1, column + firstDataCol, app.list.rows() - 1, column + firstDataCol);
    updateSelectionCommands(app);
    return true;
}

QString cellPlaceName(const RenameList &list, int row, int col)
{
    // Both texts go into one arg call, which fills the places in a single pass, so a "%2" inside a
    // column header stays as text.
    return QStringLiteral("%1, %2行目").arg(list.text(0, col), list.text(row, colNumber));
}

void announceCurrentCell(RenameGrid *grid)
{
    // A focus event from a grid without keyboard focus would tell the reader that focus had moved
    // there.
    if (!grid->hasFocus())
        return;
    const RenameList &list = grid->app().list;
    QAccessibleEvent event(grid, QAccessible::Focus);
    // cellIndex takes the column first, the reverse of listCell and isValidCell.
    event.setChild(cellIndex(list.col(), list.row()));
    grid->sendAccessibilityEvent(&event);
}

void announceCellText(RenameGrid *grid, int row, int col)
{
    const RenameList &list = grid->app().list;
    if (!list.isValidCell(row, col))
        return;
    // Both events are needed because a cell reports the same text as its name and its value. They
    // live on the stack, so the sink must be done with each before it returns.
    QAccessibleEvent name(grid, QAccessible::NameChanged);
    name.setChild(cellIndex(col, row));
    grid->sendAccessibilityEvent(&name);
    QAccessibleValueChangeEvent value(grid, list.text(row, col));
    value.setChild(cellIndex(col, row));
    grid->sendAccessibilityEvent(&value);
}

void announceSelection(RenameGrid *grid)
{
    // Sent for the grid itself with no child set; it says only that the selection changed, and the
    // block is read back through the table interface.
    QAccessibleEvent event(grid, QAccessible::SelectionWithin);
    grid->sendAccessibilityEvent(&event);
}

void announceShapeChange(RenameGrid *grid)
{
    // A reset names no rows, so the table's size has to be asked for again; the list must already
    // have its new shape when this is sent.
    QAccessibleTableModelChangeEvent event(grid, QAccessibleTableModelChangeEvent::ModelReset);
    grid->sendAccessibilityEvent(&event);
}
