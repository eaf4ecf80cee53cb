#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

/// The file's bytes; "<unreadable>" where it cannot be read, so that a file
/// that is gone never compares equal to an empty one.
inline QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

/// Writes bytes to path, replacing what was there; false when any of them
/// could not be written.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
