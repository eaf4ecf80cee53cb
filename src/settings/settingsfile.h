#pragma once

#include "io/safefile.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct Settings;

/// The folder for config.cfg, Backup.vmr and the crash journal.
QString defaultDataDirectory();
/// The same choice for a given program folder: programDir when the program
/// runs from its build folder or an unpacked folder (any folder but a
/// prefix's "bin") and that folder is the user's alone (owned by the user,
/// not writable by group or others); otherwise $XDG_CONFIG_HOME/vemora
/// (~/.config/vemora), created for the user alone. Root included.
QString dataDirectoryFor(const QString &programDir);
/// Reads config.cfg, creating it with the defaults when it is missing.
/// A missing file that cannot be created reads as the default file; so does
/// one that cannot be opened while the record has never been loaded.
void loadSettings(Settings &settings, const QString &path, bool includeSerial);
/// Rewrites config.cfg; without includeSerial line 4 stays as the file held it.
/// Fails when the file could not be written (the old file is then intact).
WriteResult saveSettings(const Settings &settings, const QString &path, bool includeSerial, int serialTarget = 0,
    const QString &serialTemplate = QString(), FileWriteCalls &calls = systemFileWriteCalls());
/// Creates or replaces the file at path with the default settings.
WriteResult writeDefaultSettings(const QString &path);

/// Line 4 of config.cfg: the serial numbering dialog's target and template.
struct SerialLine {
    qint64 target = 0;
    QString templateText;
};

/// Reads the settings from a whole file's bytes, step by step: line 1, line 2,
/// line 3 and, with includeSerial, line 4. A step that runs out of fields keeps
/// the values it had not reached; a value outside its range is replaced by its
/// default.
void readSettings(Settings &settings, const QByteArray &bytes, bool includeSerial);
/// The bytes of config.cfg: lines 1 to 3 from settings, then line 4 when given.
QByteArray settingsFileBytes(const Settings &settings, const std::optional<SerialLine> &line4);
/// Line 4 as a file holds it: the 10th and 11th value of its stream; nullopt
/// when the file has no such values.
std::optional<SerialLine> readSerialLine(const QByteArray &bytes);
/// The default config.cfg, byte for byte.
QByteArray defaultSettingsBytes();
