#pragma once

#include <QByteArray>
#include <QString>

/// A file the program reads on its own at start (config.cfg, the crash
/// journal). It is opened without blocking, so that a FIFO in its place
/// cannot hang the start, and read only when it is a regular file of at
/// most limit bytes: a device such as /dev/zero would never end.
class StartupFile {
public:
    enum class Status {
        Read,
        Missing,
        /// Not a regular file, or (with followLink false) a symlink.
        NotRegular,
        TooLarge,
        /// The folder it is in cannot be reached or used (a file on the
        /// way, no permission, a path too long, no handle left): error().
        FolderUnusable,
        /// It is there, but the user may not open it.
        Refused,
        /// It could not be read this time (an I/O error, no memory): error().
        Unreadable,
    };

    /// With followLink false a symlink in the last component is not opened
    /// (Status::NotRegular).
    StartupFile(const QString &path, qint64 limit, bool followLink = true);
    ~StartupFile();
    StartupFile(const StartupFile &) = delete;
    StartupFile &operator=(const StartupFile &) = delete;

    Status status() const { return m_status; }
    bool isRead() const { return m_status == Status::Read; }
    /// The system's error for FolderUnusable, Refused and Unreadable.
    int error() const { return m_error; }
    /// The whole file when read.
    const QByteArray &bytes() const { return m_bytes; }
    /// The open handle while this object lives (for a lock); -1 if none.
    int handle() const { return m_fd; }
    /// Whether the file and the folder it is in belong to the user running
    /// the program and no one else may write to either (group and others
    /// hold no write permission). Always true where there are no owners.
    bool isTheUsersAlone() const { return m_usersAlone; }

private:
    QByteArray m_bytes;
    Status m_status = Status::Unreadable;
    int m_error = 0;
    int m_fd = -1;
    bool m_usersAlone = false;
};

/// Whether the folder belongs to the user running the program and no one
/// else may write to it: a file read at start is trusted only in such a
/// folder. Always true where there are no owners.
bool isFolderTheUsersAlone(const QString &folder);
