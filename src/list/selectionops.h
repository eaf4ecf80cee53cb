#pragma once

class RenameList;

/// Ctrl+A: columns 1..5 of every data row.
void selectAll(RenameList &list);
/// While the left button drags: the anchor follows an extent left of or above it.
void normaliseDragSelection(RenameList &list);
/// Right button: keeps a selection that contains the cell, else selects the cell.
void selectCellUnderPointer(RenameList &list, int mouseRow, int mouseCol);
/// Moves the selected rows' columns 1..5 one row up (down); the row numbers and
/// the header row stay. At the edge of the list nothing happens. A selection
/// extended upwards moves as the block between its two rows.
void moveRowsUp(RenameList &list);
void moveRowsDown(RenameList &list);
