#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

/// Identity of a file on disk: device and inode (volume serial and file
/// index on Windows).
struct FileId {
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileId &other) const { return device == other.device && inode == other.inode; }
    bool operator!=(const FileId &other) const { return !(*this == other); }
};

/// What an lstat tells of an entry beyond who it is: enough to know a file
/// again by its name where its identity changed (a volume mounted again).
struct FileStatus {
    FileId id;
    /// st_nlink; 0 when the implementation cannot tell.
    quint64 links = 0;
    /// -1 when unknown.
    qint64 size = -1;
    /// Last modification in nanoseconds since the epoch; 0 when unknown.
    qint64 modified = 0;

    bool knowsContent() const { return size >= 0 && modified != 0; }
};

/// A folder's entries as one reading of it showed them.
struct FolderNames {
    QSet<QString> names;
    /// The file system matches names byte for byte here (no case folding,
    /// no Unicode forms, no short names): a name not listed is free.
    bool exactNames = false;
};

/// The few file-system calls that renaming makes. Each returns 0 or an errno
/// value. The system implementation talks to the OS; tests wrap it to make a
/// chosen call fail.

class RenameCalls {
public:
    virtual ~RenameCalls() = default;

    /// Renames only when nothing exists at to (EEXIST otherwise); EINVAL or
    /// ENOSYS where the file system cannot promise that.
    virtual int renameNoReplace(const QString &from, const QString &to) = 0;
    /// A second name for the file; EEXIST when to exists.
    virtual int link(const QString &from, const QString &to) = 0;
    virtual int unlink(const QString &path) = 0;
    /// Plain rename, which replaces an existing target: used only after an
    /// lstat found the target free, where nothing safer exists.
    virtual int renameReplacing(const QString &from, const QString &to) = 0;
    /// The entry itself, symlinks not followed; id may be null.
    virtual int lstat(const QString &path, FileId *id) = 0;
    /// lstat with the link count, size and modification time; where an
    /// implementation gives only the identity, the rest stays unknown.
    virtual int status(const QString &path, FileStatus *status)
    {
        FileId id;
        const int error = lstat(path, &id);
        if (error == 0 && status) {
            *status = FileStatus();
            status->id = id;
        }
        return error;
    }
    /// 0 when from is still source (the file planned) inside folder (the
    /// folder planned, as a stat of it showed it); ESTALE when either is
    /// another now; else an errno value. The moves of a run go into the
    /// folder this checked.
    virtual int checkSource(const QString &from, const FileId &folder, const FileId &source);
    /// The names the folder lists, spelt as stored (a lookup that succeeds
    /// on a case-insensitive file system may use another spelling).
    virtual QStringList entryNames(const QString &folder) = 0;
    /// The same as a set, or nullopt when the folder holds more than limit
    /// entries (then read no further) or cannot be read.
    virtual std::optional<FolderNames> entryNamesUpTo(const QString &folder, int limit)
    {
        const QStringList names = entryNames(folder);
        if (names.isEmpty() || names.size() > limit)
            return std::nullopt;
        return FolderNames { QSet<QString>(names.begin(), names.end()), false };
    }
    /// The moves of one run lie between these two calls: an implementation
    /// may keep the folder they take place in open meanwhile, so that a move
    /// within it need not look up the folder's path again.
    virtual void beginRun() { }
    virtual void endRun() { }
};

/// Who the folder of path is (followed where it is a symlink): what
/// checkSource compares with. 0 or an errno value.
int folderIdentity(RenameCalls &calls, const QString &path, FileId *id);

/// True only when extra is proven a second directory entry of keep's file:
/// both are listed byte for byte in their folders, they are not one entry
/// spelt two ways (another case, a symlinked folder), they have one identity
/// and the file counts at least two links. Only then may one name go.
bool provenSecondEntry(RenameCalls &calls, const QString &keep, const QString &extra);

/// The process's real file system.
RenameCalls &systemRenameCalls();

/// How moveWithoutReplacing ended.
struct MoveResult {
    enum class Kind {
        Moved,
        /// A system call failed: error holds its errno; the file keeps its
        /// old name.
        Failed,
        /// The link fallback made the new name but could not prove it a
        /// second entry: the file keeps both names.
        LeftUnderBothNames,
    };
    Kind kind = Kind::Moved;
    /// The errno where kind is Failed, else 0.
    int error = 0;

    /// Moved when error is 0, else Failed with it.
    static MoveResult ofError(int error) { return { error == 0 ? Kind::Moved : Kind::Failed, error }; }
    explicit operator bool() const { return kind == Kind::Moved; }
    bool operator==(const MoveResult &other) const { return kind == other.kind && error == other.error; }
};

/// The loosest spelling a file system may match a name by: case folded,
/// Unicode compatibility forms decomposed.
QString looseNameKey(const QString &name);

/// Moves from to to without ever replacing a file at to: renameat2 with
/// RENAME_NOREPLACE; where the file system refuses that flag, link then
/// unlink; where it has no hard links either, lstat then rename. Never copies.
/// Failed with EEXIST when to is taken.
MoveResult moveWithoutReplacing(RenameCalls &calls, const QString &from, const QString &to);

/// Brackets the moves of one run (see RenameCalls::beginRun).
class RenameRun {
public:
    explicit RenameRun(RenameCalls &calls)
        : m_calls(calls)
    {
        m_calls.beginRun();
    }
    ~RenameRun() { m_calls.endRun(); }
    RenameRun(const RenameRun &) = delete;
    RenameRun &operator=(const RenameRun &) = delete;

private:
    RenameCalls &m_calls;
};
