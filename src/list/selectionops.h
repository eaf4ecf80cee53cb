#pragma once

class RenameList;
struct AppState;

/// Ctrl+A: columns 1..5 of every data row.
void selectAll(RenameList &list);
/// While the left button drags: the anchor follows an extent left of or above it.
void normaliseDragSelection(RenameList &list);
/// Right button: keeps a selection that contains the cell, else selects the cell.
void selectCellUnderPointer(RenameList &list, int mouseRow, int mouseCol);
/// 削除: empties both new-name cells of the selected rows when the anchor is in
/// one of them (grid focused), or the edit box's selection or the character
/// after its caret (edit box focused).
void clearSelectedCells(AppState &app);
/// 行の削除: after the user's OK, removes the selected rows; all data rows
/// selected resets the list to its 20 empty rows. Renumbers the rows.
void deleteSelectedRows(AppState &app);
/// Moves the selected rows' columns 1..5 one row up (down); the row numbers and
/// the header row stay. At the edge of the list nothing happens. A selection
/// extended upwards moves as the block between its two rows.
void moveRowsUp(RenameList &list);
void moveRowsDown(RenameList &list);
