#include "app/appstate.h"

#include <QDir>

QString AppState::settingsPath() const
{
    return QDir(dataDir).filePath(QStringLiteral("config.cfg"));
}
