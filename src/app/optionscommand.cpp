#include "app/optionscommand.h"

#include "app/appstate.h"
#include "app/writefailure.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"

void applyOptions(AppState &app, OptionsValues &values)
{
    storeOptions(values, app.settings);
    // A failed write leaves the old file intact.
    reportSettingsWrite(app, saveSettings(app.settings, app.settingsPath(), false, 0, QString(), app.fileWrites()));
}
