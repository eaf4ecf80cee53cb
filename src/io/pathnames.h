#pragma once

#include <QString>
#include <QStringView>

/// True for the platform's path separators: "/", and on Windows "\" as well.
inline bool isPathSeparator(QChar c)
{
#ifdef Q_OS_WIN
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
#else
    return c == QLatin1Char('/');
#endif
}
/// Where the file's name starts in path: after its last separator, 0 when
/// it has none.
inline qsizetype fileNameAt(QStringView path)
{
    qsizetype at = path.size();
    while (at > 0 && !isPathSeparator(path.at(at - 1)))
        --at;
    return at;
}
/// The index of the last separator in path, -1 when it has none.
int lastPathSeparator(const QString &path);
/// The folder part of path, ending in its separator ("" when none).
QString folderOfPath(const QString &path);
/// The text of a path after its last separator: the file's name, "" after a
/// trailing separator, the whole text when it has no separator.
QString fileNameOf(const QString &path);
/// Where name's extension starts: the index of its last ".", -1 when it has
/// none or only a leading one (a hidden name, not an extension).
qsizetype extensionDot(QStringView name);
