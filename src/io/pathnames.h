#pragma once

#include <QString>

/// True for the platform's path separators: "/", and on Windows "\" as well.
bool isPathSeparator(QChar c);
/// The index of the last separator in path, -1 when it has none.
int lastPathSeparator(const QString &path);
/// The folder part of path, ending in its separator ("" when none).
QString folderOfPath(const QString &path);
/// The text of a path after its last separator: the file's name, "" after a
/// trailing separator, the whole text when it has no separator.
QString fileNameOf(const QString &path);
