/*
 * Gives the cases numbered file names and a folder to hold them: freshFolder has to run before
 * createFiles, which neither makes the folder nor accepts a name already in it.
 */
#include "benchfiles.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

QString benchFileName(int i)
{
    // Number 7 gives 講義資料_0007.txt.
    return QStringLiteral("講義資料_%1.txt").arg(i, 4, 10, QLatin1Char('0'));
}

bool createFiles(const QString &folder, const QStringList &names)
{
    for (const QString &name : names) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Files made before the failure stay behind.
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return true;
}

bool freshFolder(const QString &folder)
{
    removeFolder(folder);
    return QDir().mkpath(folder);
}

void removeFolder(const QString &folder)
{
    QDir dir(folder);
    if (dir.exists())
        dir.removeRecursively();
}
