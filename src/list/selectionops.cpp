/*
 * Sets a list's selection and moves the selected rows by one. Both moves take the block from its
 * sorted ends but shift anchor and extent separately, so an upward selection stays upward.
 */
#include "list/selectionops.h"

#include "list/renamelist.h"

void selectAll(RenameList &list)
{
    list.setCol(1);
    list.setRow(1);
    list.setColSel(list.cols() - 1);
    list.setRowSel(list.rows() - 1);
}

void normaliseDragSelection(RenameList &list)
{
    if (list.colSel() < list.col())
        list.setCol(list.colSel());
    if (list.rowSel() < list.row())
        list.setRow(list.rowSel());
}

void selectCellUnderPointer(RenameList &list, int mouseRow, int mouseCol)
{
    // Relies on the anchor being the upper left corner of the selection.
    const bool inside
        = mouseCol >= list.col() && mouseCol <= list.colSel() && mouseRow >= list.row() && mouseRow <= list.rowSel();
    if (inside)
        return;
    list.setCol(mouseCol);
    list.setRow(mouseRow);
}

void moveRowsUp(RenameList &list)
{
    // The header row never moves; a block reaching into it is at the top already.
    const int top = list.selTop();
    const int bottom = list.selBottom();
    if (top <= 1)
        return;
    // Opened only past the edge check, so a refused move starts no undo step.
    UndoStep step(list);
    const int row = list.row();
    const int rowSel = list.rowSel();
    if (top == bottom) {
        list.swapRowContents(top, top - 1);
        list.setRow(row - 1);
        return;
    }
    list.rotateRowContents(top, bottom, -1);
    list.setRow(row - 1);
    list.setRowSel(rowSel - 1);
}

void moveRowsDown(RenameList &list)
{
    const int top = qMax(list.selTop(), 1);
    const int bottom = list.selBottom();
    // With only the header selected, top is raised to 1 while bottom stays 0, so nothing moves.
    if (bottom >= list.rows() - 1 || bottom < top)
        return;
    UndoStep step(list);
    // A selection end on the header row stands for the block's first row.
    const int row = qMax(list.row(), top) + 1;
    // Anchor 0 with extent 2 moves rows 1 to 2 and ends as 2 to 3.
    const int rowSel = qMax(list.rowSel(), top) + 1;
    if (top == bottom) {
        list.swapRowContents(top, top + 1);
        list.setRow(row);
        return;
    }
    list.rotateRowContents(top, bottom, +1);
    list.setRow(row);
    list.setRowSel(rowSel);
}
