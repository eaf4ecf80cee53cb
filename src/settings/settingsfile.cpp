#include "settings/settingsfile.h"

#include "settings/settings.h"

#include <QCoreApplication>

QString defaultDataDirectory()
{
    return QCoreApplication::applicationDirPath();
}
void loadSettings(Settings &settings, const QString &, bool)
{
    settings = Settings::defaults();
}
bool saveSettings(const Settings &, const QString &, bool, int, const QString &)
{
    return true;
}
bool writeDefaultSettings(const QString &)
{
    return true;
}
