/*
 * Makes, checks and removes the folders of files that timed cases work on. A folder is made fresh,
 * filled by name and can then be compared with the names it should hold. Qt paths become bytes
 * just before each system call that takes them.
 */
#include "benchfiles.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

QString benchFileName(int i)
{
    // Padded with zeros to four digits: 7 gives 0007, while 12345 keeps all five.
    return QStringLiteral("講義資料_%1.txt").arg(i, 4, 10, QLatin1Char('0'));
}

bool createFiles(const QString &folder, const QStringList &names)
{
    for (const QString &name : names) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        // O_EXCL turns a name that exists already, or comes twice in names, into a failure; files
        // made before it stay.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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

QString folderMismatch(const QString &folder, const QStringList &names)
{
    QSet<QString> expected(names.begin(), names.end());
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return QStringLiteral("cannot list %1").arg(folder);
    int strays = 0;
    QString stray;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        // Names found are crossed off, so expected ends up holding the missing ones. With a and b
        // expected but a and c present, b is left, c counts as a stray, and b is reported.
        if (!expected.remove(QFile::decodeName(name))) {
            ++strays;
            stray = QFile::decodeName(name);
        }
    }
    ::closedir(dir);
    if (!expected.isEmpty())
        return QStringLiteral("%1 files are missing under their new names, such as %2")
            .arg(expected.size())
            .arg(*expected.begin());
    if (strays)
        return QStringLiteral("%1 other files are in the folder, such as %2").arg(strays).arg(stray);
    return QString();
}

void flushFileSystemOf(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::syncfs(fd);
    ::close(fd);
}
