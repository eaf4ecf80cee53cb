#include "list/selectionops.h"

#include "window/appstate.h"

void selectAll(RenameList &)
{
}
void normaliseDragSelection(RenameList &)
{
}
void selectCellUnderPointer(RenameList &, int, int)
{
}
void clearSelectedCells(AppState &)
{
}
void deleteSelectedRows(AppState &)
{
}
void moveRowsUp(RenameList &)
{
}
void moveRowsDown(RenameList &)
{
}
