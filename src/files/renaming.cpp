#include "files/renaming.h"

#include "window/appstate.h"

void applyRenames(AppState &, bool &)
{
}
void backupAndRename(AppState &, bool &)
{
}
