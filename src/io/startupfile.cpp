/*
 * Reads one file whole into memory in the constructor and records the outcome as a status instead
 * of throwing. On Unix the file is opened first, then its type, size and ownership are checked,
 * and only then is it read. The handle stays open until the destructor, also when a check after
 * opening fails, so a lock taken on it can last as long as the object.
 */
#include "io/startupfile.h"

#include "io/pathbytes.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// Why open() failed, told apart: the folder on the way, the file itself, or
// this one attempt.
StartupFile::Status statusOfOpenError(const QString &path, int error, bool followLink)
{
    // This lstat() may overwrite errno, which is why the caller passes the error of open() in as a
    // value.
    struct stat st;
    const bool entryThere = ::lstat(nativeFromPath(path).constData(), &st) == 0;
    // A socket or a device without its driver cannot be opened at all.
    if (entryThere && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return StartupFile::Status::NotRegular;
    switch (error) {
    case ENOENT:
        return StartupFile::Status::Missing;
    case ELOOP:
        // Without following, a symlink in the last place; else a loop on the way.
        return !followLink && entryThere && S_ISLNK(st.st_mode) ? StartupFile::Status::NotRegular
                                                                : StartupFile::Status::FolderUnusable;
    // The same error has two causes: if lstat() finds the entry, the folders on the way can be
    // passed and the file itself refuses; if not, a folder does.
    case EACCES:
    case EPERM:
        return entryThere ? StartupFile::Status::Refused : StartupFile::Status::FolderUnusable;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EMFILE:
    case ENFILE:
        return StartupFile::Status::FolderUnusable;
    default:
        return StartupFile::Status::Unreadable;
    }
}

bool ownedAndClosed(const struct stat &st)
{
    // Mode 0644 passes, 0664 does not; read permission for others plays no part.
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
#endif

} // namespace

bool isFolderTheUsersAlone(const QString &folder)
{
#ifdef Q_OS_UNIX
    // stat() follows links, so for a linked folder the owner and mode of its target count.
    struct stat st;
    return ::stat(nativeFromPath(folder).constData(), &st) == 0 && ownedAndClosed(st);
#else
    Q_UNUSED(folder);
    return true;
#endif
}

StartupFile::StartupFile(const QString &path, qint64 limit, bool followLink)
{
#ifdef Q_OS_UNIX
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followLink ? 0 : O_NOFOLLOW);
    m_fd = ::open(nativeFromPath(path).constData(), flags);
    if (m_fd < 0) {
        m_error = errno;
        m_status = statusOfOpenError(path, m_error, followLink);
        return;
    }
    struct stat st;
    // Asks the open handle, not the path, so the checks hold for the very file that is read even
    // if the name is given to another one meanwhile.
    if (::fstat(m_fd, &st) != 0) {
        m_error = errno;
        m_status = Status::Unreadable;
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        m_status = Status::NotRegular;
        return;
    }
    if (st.st_size > limit) {
        m_status = Status::TooLarge;
        return;
    }
    m_usersAlone = ownedAndClosed(st) && isFolderTheUsersAlone(QFileInfo(path).absolutePath());
    // Read to the limit and one byte more: a file that grows meanwhile is
    // still refused rather than read without end.
    m_bytes.resize(qsizetype(qMin<qint64>(st.st_size, limit) + 1));
    qsizetype got = 0;
    // A file of 100 bytes with a limit of 1000 gets a buffer of 101: one read may give 100, the
    // next 0, and the loop ends. If the file has grown and fills all 101, the buffer doubles to
    // 202, and later stops at 1001.
    while (got < m_bytes.size()) {
        const ssize_t n = ::read(m_fd, m_bytes.data() + got, size_t(m_bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_error = errno;
            m_bytes.clear();
            m_status = Status::Unreadable;
            return;
        }
        if (n == 0)
            break;
        got += n;
        if (got == m_bytes.size() && got <= limit)
            m_bytes.resize(qMin<qsizetype>(m_bytes.size() * 2, qsizetype(limit) + 1));
    }
    // Only the extra byte beyond the limit can make this true; the partial content is dropped so
    // that bytes() is empty.
    if (got > limit) {
        m_bytes.clear();
        m_status = Status::TooLarge;
        return;
    }
    m_bytes.truncate(got);
    m_status = Status::Read;
#else
    Q_UNUSED(followLink)
    QFile file(path);
    if (!file.exists()) {
        m_status = Status::Missing;
        return;
    }
    if (!QFileInfo(path).isFile()) {
        m_status = Status::NotRegular;
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = EIO;
        m_status = Status::Unreadable;
        return;
    }
    // The byte beyond the limit again tells a file that is too large from one of exactly the
    // limit.
    m_bytes = file.read(limit + 1);
    m_status = m_bytes.size() > limit ? Status::TooLarge : Status::Read;
    if (m_status != Status::Read)
        m_bytes.clear();
    m_usersAlone = true;
#endif
}

StartupFile::~StartupFile()
{
#ifdef Q_OS_UNIX
    // m_fd is -1 when open() failed. Copying is deleted, so no second object closes the same
    // handle.
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}
