/*
 * Both closing questions answer true at once; the list commands change nothing.
 */
#include "window/listflows.h"

#include "window/appstate.h"

void clearListCommand(AppState &, bool)
{
}
void applyRenamesCommand(AppState &, bool)
{
}
bool confirmClose(AppState &)
{
    return true;
}
bool quitProgram(AppState &)
{
    return true;
}
