/*
 * Holds a flock on a duplicate descriptor that take makes and release closes; on Windows take just
 * reports success.
 */
#include "rename/journallock.h"

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/file.h>
#include <unistd.h>
#endif

bool JournalLock::take(int handle)
{
#ifdef Q_OS_WIN
    Q_UNUSED(handle)
    return true;
#else
    release();
    if (handle < 0)
        return true;
    m_fd = ::dup(handle);
    if (m_fd < 0)
        return true; // cannot tell: as before locks existed
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    // Read before release(), whose close may overwrite errno.
    const bool busy = errno == EWOULDBLOCK;
    release();
    // Other flock errors, such as an unsupported file system, return true with no lock held.
    return !busy;
#endif
}

void JournalLock::release()
{
#ifndef Q_OS_WIN
    if (m_fd >= 0)
        ::close(m_fd);
    // Keeps a second release, such as the destructor's, from closing a reused descriptor number.
    m_fd = -1;
#endif
}
