/*
 * Opens the options dialog with the current settings and applies the values only if some come
 * back.
 */
#include "window/optionscommand.h"

#include "app/appstate.h"
#include "app/optionscommand.h"
#include "settings/optionsdialog.h"
#include "settings/optionsvalues.h"

void openOptionsDialog(QWidget *parent, AppState &app)
{
    if (std::optional<OptionsValues> values = askOptions(parent, optionsFromSettings(app.settings)))
        applyOptions(app, *values);
}
