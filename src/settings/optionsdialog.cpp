#include "settings/optionsdialog.h"

#include "window/appstate.h"

#include <QWidget>

void openOptionsDialog(QWidget *, AppState &)
{
}
