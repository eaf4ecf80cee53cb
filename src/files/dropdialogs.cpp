/*
 * Calling the function defined here leaves app state and widget untouched.
 */
#include "files/dropdialogs.h"

#include "window/appstate.h"

#include <QWidget>

void installDropDialogs(AppState &, QWidget *)
{
}
