/*
 * Replaces a file's content in one step: the bytes go into a newly named sibling, are flushed, and
 * take the target's name by a rename, so a reader finds the old content or the new. The folder's
 * flush comes last, since it makes the rename itself durable. On Unix the writing goes through a
 * FileWriteCalls and errors travel back as errno values, 0 meaning success; elsewhere QSaveFile
 * does the work. Clearing up after interrupted writes relies on the exact name pattern given to
 * the siblings.
 */
#include "io/safefile.h"

#include "io/pathbytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX

class SystemFileWriteCalls : public FileWriteCalls {
public:
    // O_EXCL makes a name already taken fail with EEXIST, which writeThroughTemporary answers by
    // trying another name.
    int create(const QString &path, int mode, int *fd) override
    {
        *fd = ::open(
            nativeFromPath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode));
        return *fd < 0 ? errno : 0;
    }
    int write(int fd, const char *data, qint64 size) override
    {
        // One call may take fewer bytes than asked: if 4096 of 10000 are taken, data moves on by
        // 4096 and 5904 remain for the next round.
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno;
            // A return of 0 sets no errno, and repeating the call might never end, so it counts as
            // an I/O error.
            if (n == 0)
                return EIO;
            data += n;
            size -= n;
        }
        return 0;
    }
    int sync(int fd) override { return ::fdatasync(fd) == 0 ? 0 : errno; }
    int close(int fd) override { return ::close(fd) == 0 ? 0 : errno; }
    int rename(const QString &from, const QString &to) override
    {
        return ::rename(nativeFromPath(from).constData(), nativeFromPath(to).constData()) == 0 ? 0 : errno;
    }
    int remove(const QString &path) override { return ::unlink(nativeFromPath(path).constData()) == 0 ? 0 : errno; }
    int syncFolder(const QString &folder) override
    {
        const int fd = ::open(nativeFromPath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        // The errno is kept before close(), which may overwrite it.
        const int error = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        return error;
    }
};

// Folders that cannot be flushed at all (some network and FUSE file systems)
// are no failure: there is nothing more the program could do there.
bool cannotFlushFolders(int error)
{
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP;
}

// The mode a new file gets: the user's alone, or the one of the regular file
// it replaces (the usual 0666 less the umask when there is none).
int modeFor(const QString &path, FileAccess access, bool *copyOld)
{
    *copyOld = false;
    if (access == FileAccess::Private)
        return 0600;
    struct stat old;
    // lstat() looks at the entry itself, so a symlink at path does not pass on its target's mode.
    if (::lstat(nativeFromPath(path).constData(), &old) == 0 && S_ISREG(old.st_mode)) {
        *copyOld = true;
        // Keeps the permission, setuid, setgid and sticky bits and drops the file type: 0100640
        // becomes 0640.
        return int(old.st_mode & 07777);
    }
    return 0666;
}

int writeThroughTemporary(const QString &path, const QByteArray &bytes, FileAccess access, FileWriteCalls &calls)
{
    bool copyOld = false;
    const int mode = modeFor(path, access, &copyOld);
    QString temporary;
    int fd = -1;
    // Starting as EEXIST lets the loop begin. Only a name collision leads to another attempt;
    // other errors end it at once, and 16 collisions return EEXIST.
    int error = EEXIST;
    for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
        // The sibling is in the target's folder because rename() cannot cross file systems. A
        // random 0x1a2b for "a.cfg" gives "a.cfg.00001a2b.tmp": the padding to eight lowercase
        // digits is what removeInterruptedWrites looks for.
        temporary
            = path + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        // When a mode is to be copied, the file starts closed to others and gets that mode before
        // the first byte is written.
        error = calls.create(temporary, copyOld ? 0600 : mode, &fd);
    }
    if (error != 0)
        return error;
    if (copyOld)
        ::fchmod(fd, mode_t(mode)); // the umask must not narrow the mode the user gave the file
    return writeAndPlace(calls, fd, bytes, temporary, path);
}

#else

// Elsewhere the calls are the platform's through QSaveFile (which replaces a
// link as well); only the system implementation exists.
class SystemFileWriteCalls : public FileWriteCalls {
public:
    int create(const QString &, int, int *) override { return ENOSYS; }
    int write(int, const char *, qint64) override { return ENOSYS; }
    int sync(int) override { return ENOSYS; }
    int close(int) override { return ENOSYS; }
    int rename(const QString &, const QString &) override { return ENOSYS; }
    int remove(const QString &path) override { return QFile::remove(path) ? 0 : EIO; }
    int syncFolder(const QString &) override { return 0; }
};

int writeThroughTemporary(const QString &path, const QByteArray &bytes, FileAccess, FileWriteCalls &)
{
    // The target changes only in commit(); every return before it leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return EACCES;
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return EIO;
    }
    return file.commit() ? 0 : EIO;
}

bool cannotFlushFolders(int)
{
    return true;
}

#endif

} // namespace

QString WriteResult::errorText() const
{
    // This failure carries error 0, so it has to be told apart before the system's text is asked
    // for.
    if (failure == Failure::FolderNotPrivate)
        return QStringLiteral("ほかのユーザーも書き込めるフォルダなので、次に起動したときに記録を使えません");
    return qt_error_string(error);
}

FileWriteCalls &systemFileWriteCalls()
{
    static SystemFileWriteCalls calls;
    return calls;
}

WriteResult writeFileSafely(const QString &path, const QByteArray &bytes, FolderSync sync, FileAccess access)
{
    return writeFileSafely(path, bytes, sync, access, systemFileWriteCalls());
}

WriteResult writeFileSafely(
    const QString &path, const QByteArray &bytes, FolderSync sync, FileAccess access, FileWriteCalls &calls)
{
    // A zero character would end the path early once it is a C string: "a", zero, "b" would name
    // the file "a".
    if (path.isEmpty() || path.contains(QChar(0)))
        return { EINVAL };
    if (const int error = writeThroughTemporary(path, bytes, access, calls))
        return { error };
    // Without the folder's flush a power cut can bring back the old file or none.
    if (sync == FolderSync::Now)
        return { syncFolderOf(path, calls), WriteResult::Stage::Placed };
    // The new name is taken, but the caller still owes the folder's flush through syncFolderOf.
    return { 0, WriteResult::Stage::Placed };
}

int writeAndPlace(FileWriteCalls &calls, int fd, const QByteArray &bytes, const QString &temporary, const QString &path)
{
    int error = calls.write(fd, bytes.constData(), bytes.size());
    if (error == 0)
        error = calls.sync(fd);
    // Runs after a failed write or flush too, so that fd does not leak; its own error counts only
    // if the earlier steps succeeded.
    const int closeError = calls.close(fd);
    if (error == 0)
        error = closeError;
    // The rename must follow the flush: otherwise a power cut could leave the final name on
    // incomplete data.
    if (error == 0)
        error = calls.rename(temporary, path);
    if (error != 0)
        calls.remove(temporary);
    return error;
}

int removeInterruptedWrites(const QString &path)
{
#ifdef Q_OS_UNIX
    const QFileInfo target(path);
    const QByteArray stem = nativeFromPath(target.fileName()) + '.';
    DIR *dir = ::opendir(nativeFromPath(target.absolutePath()).constData());
    if (!dir)
        return 0;
    auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // 12 is eight digits plus ".tmp": for "a.cfg" the stem has 6 bytes and a match has 18. The
        // exact length also keeps stem, digits and suffix from overlapping.
        if (name.size() != stem.size() + 12 || !name.startsWith(stem) || !name.endsWith(".tmp"))
            continue;
        const QByteArray digits = name.mid(stem.size(), 8);
        if (!std::all_of(digits.begin(), digits.end(), isHex))
            continue;
        struct stat st;
        // Looked up relative to the open folder, as is the removal below, so both stay in this
        // folder even if its path is renamed meanwhile.
        if (::fstatat(::dirfd(dir), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            continue;
        if (::unlinkat(::dirfd(dir), name.constData(), 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
#else
    Q_UNUSED(path)
    return 0;
#endif
}

int syncFolderOf(const QString &path)
{
    return syncFolderOf(path, systemFileWriteCalls());
}

int syncFolderOf(const QString &path, FileWriteCalls &calls)
{
    return flushFolder(QFileInfo(path).absolutePath(), calls);
}

int flushFolder(const QString &folder, FileWriteCalls &calls)
{
    // An empty folder means the current one; open() would fail on an empty path.
    const int error = calls.syncFolder(folder.isEmpty() ? QStringLiteral(".") : folder);
    return cannotFlushFolders(error) ? 0 : error;
}

bool makePrivateFolder(const QString &path)
{
#ifdef Q_OS_UNIX
    // Cleaning drops a trailing slash, so that path() below gives the real parent: "/a/b/" becomes
    // "/a/b", with the parent "/a".
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    // The recursion ends at the first folder that exists, or at the root, which is its own parent.
    if (parent != clean && !makePrivateFolder(parent))
        return false;
    // EEXIST is accepted because another process may have made the folder since the check; the
    // last isDir() still rejects a file of that name.
    if (::mkdir(nativeFromPath(clean).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return QFileInfo(clean).isDir();
#else
    return QDir().mkpath(path);
#endif
}
