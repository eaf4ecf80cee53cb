#include "clipboard/clipboardops.h"

#include "window/appstate.h"

void copySelection(AppState &)
{
}
void cutSelection(AppState &)
{
}
void pasteIntoSelection(AppState &)
{
}
