#include "files/insertfile.h"

#include "window/appstate.h"

void insertFileAtRow(AppState &)
{
}
