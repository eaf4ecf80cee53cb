#pragma once

#include <QByteArray>
#include <QString>

/// The outcome of writing a file.
struct WriteResult {
    /// Why a write failed, if it did.
    enum class Failure {
        None,
        /// A system call failed: error holds its errno.
        System,
        /// The file could be written, but where others may write too, so
        /// that it will not be trusted when read back.
        FolderNotPrivate,
    };

    /// How far the write went: the file took its name, or not (then the
    /// old one, if any, is intact).
    enum class Stage { NotPlaced, Placed };

    /// 0, or the errno of the step that failed.
    WriteResult(int systemError = 0, Stage placed = Stage::NotPlaced)
        : failure(systemError == 0 ? Failure::None : Failure::System)
        , error(systemError)
        , stage(placed)
    {
    }
    static WriteResult folderNotPrivate()
    {
        WriteResult result;
        result.failure = Failure::FolderNotPrivate;
        return result;
    }

    Failure failure = Failure::None;
    /// The errno where failure is System, else 0.
    int error = 0;
    Stage stage = Stage::NotPlaced;

    explicit operator bool() const { return failure == Failure::None; }
    /// The new file stands under its name, but its folder could not be
    /// flushed: it may not survive a power cut.
    bool placedUnflushed() const { return failure != Failure::None && stage == Stage::Placed; }
    /// The system's text for the error, as messages show it.
    QString errorText() const;
};

/// Who may read a file the program writes: Private files (config.cfg,
/// Backup.vmr, the journal) are the user's alone (0600); a Shared file (a
/// save file) keeps the mode of the file it replaces, or gets the usual one.
enum class FileAccess { Private, Shared };

/// With FolderSync::ByCaller the file is flushed but its folder is not: the
/// caller calls syncFolderOf(path) before it relies on the new name, so that
/// several files written into one folder cost one folder flush.
enum class FolderSync { Now, ByCaller };

/// The system calls that writing a file makes, each returning 0 or an errno
/// value. The system implementation talks to the OS; tests make one fail.
class FileWriteCalls {
public:
    virtual ~FileWriteCalls() = default;

    /// Creates a new file (never through a symlink, never an existing one);
    /// *fd is its handle.
    virtual int create(const QString &path, int mode, int *fd) = 0;
    virtual int write(int fd, const char *data, qint64 size) = 0;
    /// Flushes the file's data to the disk.
    virtual int sync(int fd) = 0;
    virtual int close(int fd) = 0;
    /// Replaces to (the entry itself, also when it is a symlink).
    virtual int rename(const QString &from, const QString &to) = 0;
    virtual int remove(const QString &path) = 0;
    /// Makes the entries of the folder durable.
    virtual int syncFolder(const QString &folder) = 0;
};

/// The process's real file system.
FileWriteCalls &systemFileWriteCalls();

/// Replaces the file at path with bytes, or leaves it untouched: the bytes go
/// into a new temporary file in the same folder, flushed to the disk, which
/// is renamed over the target only when every step succeeded. A symlink at
/// path is replaced, never written through. On failure the old file, if any,
/// is intact and the result names the error.
WriteResult writeFileSafely(const QString &path, const QByteArray &bytes, FolderSync sync = FolderSync::Now,
    FileAccess access = FileAccess::Shared);
WriteResult writeFileSafely(
    const QString &path, const QByteArray &bytes, FolderSync sync, FileAccess access, FileWriteCalls &calls);

/// The rest of a write through a temporary file once it is open as fd:
/// writes bytes, flushes them to the disk, closes fd and renames temporary
/// over path. 0, or the error of the first step that failed; fd is closed
/// and, on an error, the temporary file removed.
int writeAndPlace(
    FileWriteCalls &calls, int fd, const QByteArray &bytes, const QString &temporary, const QString &path);

/// Removes what writes of path cut short left beside it: "path.XXXXXXXX.tmp"
/// (eight hex digits) that is a regular file of the user's that no one else
/// may write, as the program makes them; anything else of such a name stays.
/// The number removed.
int removeInterruptedWrites(const QString &path);

/// Makes a rename or a new file in path's folder durable. 0 also where the
/// file system cannot flush a folder at all; otherwise the errno.
int syncFolderOf(const QString &path);
int syncFolderOf(const QString &path, FileWriteCalls &calls);
/// The same for the folder itself.
int flushFolder(const QString &folder, FileWriteCalls &calls);

/// Creates the folder and any missing parents, each new one for the user
/// alone (0700). True when it exists as a folder afterwards.
bool makePrivateFolder(const QString &path);
