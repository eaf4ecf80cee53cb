/*
 * Entry points for editing a cell, with empty bodies: calling them changes nothing.
 */
#include "list/celledit.h"

#include "window/appstate.h"

void beginCellEdit(AppState &)
{
}
void commitCellEdit(AppState &)
{
}
void validateExtensions(AppState &, int, int)
{
}
