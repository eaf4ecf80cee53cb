#include "serial/serialnumbering.h"

#include "window/appstate.h"

void runSerialNumbering(AppState &)
{
}
