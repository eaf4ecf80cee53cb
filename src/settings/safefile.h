#pragma once

#include <QByteArray>
#include <QString>

/// Replaces the file at path with bytes, or leaves it untouched: the bytes go
/// into a temporary file in the same folder that is renamed over the target
/// only when every byte has been written. False when anything failed (the
/// folder cannot be written, the disk is full, ...); the old file, if any,
/// is then intact.
bool writeFileSafely(const QString &path, const QByteArray &bytes);
