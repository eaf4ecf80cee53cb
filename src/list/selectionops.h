#pragma once

class RenameList;
struct AppState;

/// Ctrl+A: columns 1..5 of every data row.
void selectAll(RenameList &list);
/// While the left button drags: the anchor follows an extent left of or above it.
void normaliseDragSelection(RenameList &list);
/// Right button: keeps a selection that contains the cell, else selects the cell.
void selectCellUnderPointer(RenameList &list, int mouseRow, int mouseCol);
void clearSelectedCells(AppState &app);
void deleteSelectedRows(AppState &app);
void moveRowsUp(RenameList &list);
void moveRowsDown(RenameList &list);
