/*
 * Calling the function defined here leaves app state and list untouched.
 */
#include "files/dropintake.h"

#include "window/appstate.h"

void dropPaths(AppState &, const QStringList &)
{
}
