#include "serial/serialdialogs.h"

#include "window/appstate.h"

#include <QWidget>

void installSerialDialogs(AppState &, QWidget *)
{
}
