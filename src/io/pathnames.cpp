#include "io/pathnames.h"

int lastPathSeparator(const QString &path)
{
    for (int i = int(path.size()) - 1; i >= 0; --i) {
        if (isPathSeparator(path.at(i)))
            return i;
    }
    return -1;
}

QString folderOfPath(const QString &path)
{
    return path.left(lastPathSeparator(path) + 1);
}

QString fileNameOf(const QString &path)
{
    return path.mid(lastPathSeparator(path) + 1);
}

qsizetype extensionDot(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? dot : -1;
}
