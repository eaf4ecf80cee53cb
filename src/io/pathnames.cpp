/*
 * Splits a path behind its last separator, so folderOfPath and fileNameOf joined give the path
 * again; extensionDot finds no extension in ".profile".
 */
#include "io/pathnames.h"

int lastPathSeparator(const QString &path)
{
    return int(fileNameAt(path)) - 1;
}

QString folderOfPath(const QString &path)
{
    return path.left(fileNameAt(path));
}

QString fileNameOf(const QString &path)
{
    return path.mid(fileNameAt(path));
}

qsizetype extensionDot(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? dot : -1;
}
