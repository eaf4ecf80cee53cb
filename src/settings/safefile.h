#pragma once

#include <QByteArray>
#include <QString>

/// Replaces the file at path with bytes, or leaves it untouched: the bytes go
/// into a temporary file in the same folder that is renamed over the target
/// only when every byte has been written. False when anything failed (the
/// folder cannot be written, the disk is full, ...); the old file, if any,
/// is then intact.
///
/// With FolderSync::ByCaller the file is flushed but its folder is not: the
/// caller calls syncFolderOf(path) before it relies on the new name, so that
/// several files written into one folder cost one folder flush.
enum class FolderSync { Now, ByCaller };
bool writeFileSafely(const QString &path, const QByteArray &bytes, FolderSync sync = FolderSync::Now);

/// Makes a rename or a new file in path's folder durable. Best effort.
void syncFolderOf(const QString &path);
