/*
 * Resolves the settings path and the file writer on each call from current members.
 */
#include "app/appstate.h"

#include "io/safefile.h"

#include <QDir>

QString AppState::settingsPath() const
{
    return QDir(dataDir).filePath(QStringLiteral("config.cfg"));
}

FileWriteCalls &AppState::fileWrites() const
{
    return fileWriteCalls ? *fileWriteCalls : systemFileWriteCalls();
}
