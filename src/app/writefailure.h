#pragma once

#include <QString>

struct AppState;
struct WriteResult;

/// A warning for a file that could not be written: what failed, the file,
/// the system's reason, then what it means for the user (may be empty).
QString writeFailureText(const QString &what, const QString &path, const WriteResult &result, const QString &outcome);
/// Shows writeFailureText as a warning; nothing when the write succeeded.
void reportWriteFailure(
    AppState &app, const QString &what, const QString &path, const WriteResult &result, const QString &outcome = {});
/// For a write whose file took its name but whose folder could not be
/// flushed: written, what it means, and the system's reason.
QString unflushedWriteText(const QString &what, const QString &path, const WriteResult &result, const QString &outcome);
/// The warning that renamed folders could not be flushed (error, an errno):
/// the renames are done but may not survive a power cut.
void reportFolderFlushFailure(AppState &app, int error);
/// The warning for a config.cfg that could not be written.
void reportSettingsWrite(AppState &app, const WriteResult &result);
