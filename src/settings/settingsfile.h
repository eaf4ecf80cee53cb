#pragma once

#include <QString>

struct Settings;

/// The folder for config.cfg and Backup.vmr: the executable's folder when it
/// can be written, otherwise the per-user configuration folder.
QString defaultDataDirectory();
/// Reads config.cfg, creating it with the defaults when it is missing.
void loadSettings(Settings &settings, const QString &path, bool includeSerial);
/// Rewrites config.cfg; without includeSerial line 4 stays as the file held it.
/// False when the file could not be written (the old file is then intact).
bool saveSettings(const Settings &settings, const QString &path, bool includeSerial, int serialTarget = 0,
    const QString &serialTemplate = QString());
bool writeDefaultSettings(const QString &path);
