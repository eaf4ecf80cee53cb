#include "rename/renamecalls.h"

#include "io/nativepath.h"

#include <cerrno>
#include <string>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#endif

namespace {

// The system calls end a path at its first NUL: a path holding one would name
// another file than the one the list shows.
bool hasNul(const QString &path)
{
    return path.contains(QChar(0));
}

#ifndef Q_OS_WIN
// Names that are not UTF-8 (Shift_JIS from old archives) keep their bytes.
QByteArray nativeName(const QString &path)
{
    return nativeFromPath(path);
}

QString qtName(const char *name)
{
    return pathFromNative(QByteArrayView(name));
}
#endif

#ifdef Q_OS_WIN

std::wstring nativePath(const QString &path)
{
    return QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')).toStdWString();
}

int errnoFromWin32(DWORD error)
{
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_INVALID_NAME:
        return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
        return EPERM;
    default:
        return EIO;
    }
}

// The entry itself, a symlink or junction not followed.
int entryInformation(const QString &path, BY_HANDLE_FILE_INFORMATION *info)
{
    if (hasNul(path))
        return ENOENT;
    HANDLE h = CreateFileW(nativePath(path).c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return errnoFromWin32(GetLastError());
    const bool ok = GetFileInformationByHandle(h, info);
    const DWORD error = GetLastError();
    CloseHandle(h);
    return ok ? 0 : errnoFromWin32(error);
}

FileId idOf(const BY_HANDLE_FILE_INFORMATION &info)
{
    return { info.dwVolumeSerialNumber, (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow };
}

class SystemRenameCalls : public RenameCalls {
public:
    // Without MOVEFILE_REPLACE_EXISTING, MoveFileExW refuses an existing target.
    int renameNoReplace(const QString &from, const QString &to) override
    {
        if (hasNul(from) || hasNul(to))
            return ENOENT;
        return MoveFileExW(nativePath(from).c_str(), nativePath(to).c_str(), 0) ? 0 : errnoFromWin32(GetLastError());
    }
    int link(const QString &from, const QString &to) override
    {
        if (hasNul(from) || hasNul(to))
            return ENOENT;
        return CreateHardLinkW(nativePath(to).c_str(), nativePath(from).c_str(), nullptr)
            ? 0
            : errnoFromWin32(GetLastError());
    }
    int unlink(const QString &path) override
    {
        if (hasNul(path))
            return ENOENT;
        return DeleteFileW(nativePath(path).c_str()) ? 0 : errnoFromWin32(GetLastError());
    }
    int renameReplacing(const QString &from, const QString &to) override
    {
        if (hasNul(from) || hasNul(to))
            return ENOENT;
        return MoveFileExW(nativePath(from).c_str(), nativePath(to).c_str(), MOVEFILE_REPLACE_EXISTING)
            ? 0
            : errnoFromWin32(GetLastError());
    }
    int lstat(const QString &path, FileId *id) override
    {
        BY_HANDLE_FILE_INFORMATION info;
        const int error = entryInformation(path, &info);
        if (error == 0 && id)
            *id = idOf(info);
        return error;
    }
    int status(const QString &path, FileStatus *status) override
    {
        BY_HANDLE_FILE_INFORMATION info;
        const int error = entryInformation(path, &info);
        if (error == 0 && status) {
            status->id = idOf(info);
            status->links = info.nNumberOfLinks;
            status->size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
            // 100 ns ticks since 1601.
            const quint64 ticks
                = (quint64(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
            status->modified = qint64(ticks - 116444736000000000ULL) * 100;
        }
        return error;
    }
    QStringList entryNames(const QString &folder) override
    {
        QStringList names;
        if (hasNul(folder))
            return names;
        WIN32_FIND_DATAW data;
        const bool ends = folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'));
        const std::wstring pattern = nativePath(folder + (ends ? QStringLiteral("*") : QStringLiteral("/*")));
        HANDLE h = FindFirstFileW(pattern.c_str(), &data);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        do
            names << QString::fromWCharArray(data.cFileName);
        while (FindNextFileW(h, &data));
        FindClose(h);
        return names;
    }
};

#else

class SystemRenameCalls : public RenameCalls {
public:
    ~SystemRenameCalls() override { endRun(); }

    // Within a run, each move opens its folder (kept open while the moves
    // stay there), checks that it is the folder planned, and moves by name
    // inside it: no walk along the folder's path for each of thousands of
    // files, and a folder swapped in before or during the run is not touched.
    void beginRun() override { m_inRun = true; }
    void endRun() override
    {
        m_inRun = false;
        closeFolder();
    }

    int checkSource(const QString &from, const FileId &folder, const FileId &source) override
    {
        if (hasNul(from))
            return ENOENT;
        const qsizetype cut = m_inRun ? from.lastIndexOf(QLatin1Char('/')) + 1 : 0;
        if (cut <= 0 || cut == from.size() || folderHandleFor(QStringView(from).left(cut)) < 0)
            return RenameCalls::checkSource(from, folder, source);
        if (m_openFolderId != folder)
            return ESTALE;
        struct stat st;
        if (::fstatat(m_folderFd, nativeName(from.mid(cut)).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        return FileId { quint64(st.st_dev), quint64(st.st_ino) } == source ? 0 : ESTALE;
    }

    int renameNoReplace(const QString &from, const QString &to) override
    {
        if (hasNul(from) || hasNul(to))
            return ENOENT;
#if defined(SYS_renameat2)
        // Called through syscall() so that the build does not depend on the
        // C library exposing renameat2 (glibc 2.28+).
        constexpr unsigned renameNoReplaceFlag = 1; // RENAME_NOREPLACE
        const Entry f = entry(from);
        const Entry t = entry(to);
        if (syscall(SYS_renameat2, f.folder, f.name.constData(), t.folder, t.name.constData(), renameNoReplaceFlag)
            == 0)
            return 0;
        return errno;
#else
        Q_UNUSED(from)
        Q_UNUSED(to)
        return ENOSYS;
#endif
    }
    int link(const QString &from, const QString &to) override
    {
        if (hasNul(from) || hasNul(to))
            return ENOENT;
        const Entry f = entry(from);
        const Entry t = entry(to);
        return ::linkat(f.folder, f.name.constData(), t.folder, t.name.constData(), 0) == 0 ? 0 : errno;
    }
    int unlink(const QString &path) override
    {
        if (hasNul(path))
            return ENOENT;
        const Entry e = entry(path);
        return ::unlinkat(e.folder, e.name.constData(), 0) == 0 ? 0 : errno;
    }
    int renameReplacing(const QString &from, const QString &to) override
    {
        if (hasNul(from) || hasNul(to))
            return ENOENT;
        const Entry f = entry(from);
        const Entry t = entry(to);
        return ::renameat(f.folder, f.name.constData(), t.folder, t.name.constData()) == 0 ? 0 : errno;
    }
    int lstat(const QString &path, FileId *id) override
    {
        struct stat st;
        const int error = statEntry(path, &st);
        if (error == 0 && id) {
            id->device = quint64(st.st_dev);
            id->inode = quint64(st.st_ino);
        }
        return error;
    }
    int status(const QString &path, FileStatus *status) override
    {
        struct stat st;
        const int error = statEntry(path, &st);
        if (error == 0 && status) {
            status->id = { quint64(st.st_dev), quint64(st.st_ino) };
            status->links = quint64(st.st_nlink);
            status->size = qint64(st.st_size);
            status->modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        }
        return error;
    }
    QStringList entryNames(const QString &folder) override
    {
        QStringList names;
        if (hasNul(folder))
            return names;
        DIR *dir = ::opendir(nativeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
        if (!dir)
            return names;
        while (const dirent *entry = ::readdir(dir))
            names << qtName(entry->d_name);
        ::closedir(dir);
        return names;
    }
    std::optional<QStringList> entryNamesUpTo(const QString &folder, int limit) override
    {
        std::optional<NamesWithIds> entries = namesWithIdsUpTo(folder, limit);
        if (!entries)
            return std::nullopt;
        return std::move(entries->names);
    }
    std::optional<NamesWithIds> namesWithIdsUpTo(const QString &folder, int limit) override
    {
        if (hasNul(folder))
            return std::nullopt;
        DIR *dir = ::opendir(nativeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
        if (!dir)
            return std::nullopt;
        struct stat folderStat;
        const unsigned long type = fileSystemType(dir);
        const bool vouches = givesIdentities(type) && ::fstat(::dirfd(dir), &folderStat) == 0;
        NamesWithIds entries;
        entries.exactNames = matchesExactly(dir, type);
        QByteArray sample;
        FileId sampleId;
        bool complete = true;
        errno = 0;
        while (const dirent *entry = ::readdir(dir)) {
            if (entries.names.size() >= limit) {
                complete = false;
                break;
            }
            const QString name = qtName(entry->d_name);
            entries.names << name;
            // Only plain files and links: a folder may be a mount point, whose
            // listed inode is the one underneath. A name that did not decode
            // cleanly may stand for another file that decodes alike.
            if (!vouches || (entry->d_type != DT_REG && entry->d_type != DT_LNK)
                || name.contains(QChar::ReplacementCharacter))
                continue;
            const FileId id { quint64(folderStat.st_dev), quint64(entry->d_ino) };
            entries.ids.insert(name, id);
            if (sample.isEmpty()) {
                sample = entry->d_name;
                sampleId = id;
            }
        }
        if (errno != 0)
            complete = false;
        // One lookup to confirm that this listing and lstat agree on who is who.
        struct stat st;
        if (complete && !sample.isEmpty()
            && (::fstatat(::dirfd(dir), sample.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
                || FileId { quint64(st.st_dev), quint64(st.st_ino) } != sampleId))
            entries.ids.clear();
        ::closedir(dir);
        if (!complete)
            return std::nullopt;
        return entries;
    }

private:
    // A path as the calls take it: inside the folder this run has open, by
    // its name there; elsewhere by the whole path.
    struct Entry {
        int folder;
        QByteArray name;
    };
    Entry entry(const QString &path) const
    {
        if (m_folderFd >= 0) {
            const qsizetype cut = m_openFolder.size();
            if (path.size() > cut && path.startsWith(m_openFolder) && path.indexOf(QLatin1Char('/'), cut) < 0)
                return { m_folderFd, nativeName(path.mid(cut)) };
        }
        return { AT_FDCWD, nativeName(path) };
    }

    // The entry itself, a symlink not followed.
    int statEntry(const QString &path, struct stat *st) const
    {
        if (hasNul(path))
            return ENOENT;
        const Entry e = entry(path);
        return ::fstatat(e.folder, e.name.constData(), st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    }

    // The open folder for folder, with who it is; -1 when it cannot be opened.
    int folderHandleFor(QStringView folder)
    {
        if (m_folderFd >= 0 && folder == m_openFolder)
            return m_folderFd;
        closeFolder();
#ifdef O_PATH
        constexpr int handleOnly = O_PATH;
#else
        constexpr int handleOnly = O_RDONLY;
#endif
        const QString path = folder.toString();
        const int fd = ::open(nativeName(path).constData(), handleOnly | O_DIRECTORY | O_CLOEXEC);
        struct stat st;
        if (fd < 0)
            return -1;
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            return -1;
        }
        m_folderFd = fd;
        m_openFolder = path;
        m_openFolderId = { quint64(st.st_dev), quint64(st.st_ino) };
        return m_folderFd;
    }

    void closeFolder()
    {
        if (m_folderFd >= 0)
            ::close(m_folderFd);
        m_folderFd = -1;
        m_openFolder.clear();
    }

    bool m_inRun = false;
    QString m_openFolder;
    FileId m_openFolderId;
    int m_folderFd = -1;

    static unsigned long fileSystemType(DIR *dir)
    {
#ifdef Q_OS_LINUX
        struct statfs fs;
        if (::fstatfs(::dirfd(dir), &fs) == 0)
            return static_cast<unsigned long>(fs.f_type);
#else
        Q_UNUSED(dir)
#endif
        return 0;
    }

    static constexpr unsigned long ext4Type = 0xEF53UL; // ext2, ext3, ext4
    static constexpr unsigned long xfsType = 0x58465342UL;
    static constexpr unsigned long btrfsType = 0x9123683EUL;
    static constexpr unsigned long tmpfsType = 0x01021994UL;
    static constexpr unsigned long f2fsType = 0xF2F52010UL;

    // File systems whose listings carry the inode number that lstat reports
    // and whose files share their folder's device; elsewhere (overlays, FUSE,
    // network file systems) a listing's numbers may be of another kind.
    static bool givesIdentities(unsigned long type)
    {
        return type == ext4Type || type == xfsType || type == btrfsType || type == tmpfsType || type == f2fsType;
    }

    // Byte-exact names, unless the folder is marked case-insensitive (ext4,
    // F2FS and tmpfs allow that per folder). XFS is left out: it may have
    // been made case-insensitive as a whole.
    static bool matchesExactly(DIR *dir, unsigned long type)
    {
#if defined(Q_OS_LINUX) && defined(FS_IOC_GETFLAGS)
        if (type == btrfsType)
            return true;
        if (type != ext4Type && type != tmpfsType && type != f2fsType)
            return false;
        int flags = 0;
        if (::ioctl(::dirfd(dir), FS_IOC_GETFLAGS, &flags) != 0)
            return type == tmpfsType && errno == ENOTTY; // older tmpfs: no flags, no folding
        constexpr int caseFoldFlag = 0x40000000; // FS_CASEFOLD_FL
        return (flags & caseFoldFlag) == 0;
#else
        Q_UNUSED(dir)
        Q_UNUSED(type)
        return false;
#endif
    }
};

#endif

bool noReplaceUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// link() errors that mean "this file system has no hard links for us",
// as opposed to a real refusal of the new name.
bool linkUnsupported(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK || error == EXDEV;
}

} // namespace

RenameCalls &systemRenameCalls()
{
    static SystemRenameCalls calls;
    return calls;
}

namespace {

qsizetype nameStart(const QString &path)
{
    qsizetype cut = path.lastIndexOf(QLatin1Char('/')) + 1;
#ifdef Q_OS_WIN
    cut = qMax(cut, path.lastIndexOf(QLatin1Char('\\')) + 1);
#endif
    return cut;
}

// The folder part of path, spelt so that a stat of it follows a symlinked
// last folder (a trailing separator) and an empty one is the working folder.
QString folderSpelling(const QString &path)
{
    const qsizetype cut = nameStart(path);
    return cut == 0 ? QStringLiteral("./") : path.left(cut);
}

bool listedExactly(RenameCalls &calls, const QString &path)
{
    const qsizetype cut = nameStart(path);
    return calls.entryNames(cut == 0 ? QStringLiteral(".") : path.left(cut)).contains(path.mid(cut));
}

// Names no file system folds onto each other are two entries wherever
// their folder is one: only names that might be spellings of one entry
// need their folder's listing.
bool mayBeOneEntry(const QString &a, const QString &b)
{
    const qsizetype cutA = nameStart(a);
    const qsizetype cutB = nameStart(b);
    if (QStringView(a).left(cutA) != QStringView(b).left(cutB))
        return true;
    const QString nameA = a.mid(cutA);
    const QString nameB = b.mid(cutB);
    return nameA.contains(QLatin1Char('~')) || nameB.contains(QLatin1Char('~'))
        || looseNameKey(nameA) == looseNameKey(nameB);
}

// Just after link(from, to) succeeded: proof that to is a second entry,
// before from goes.
bool linkMadeSecondEntry(RenameCalls &calls, const QString &from, const QString &to)
{
    if (mayBeOneEntry(from, to))
        return provenSecondEntry(calls, to, from);
    FileStatus atFrom;
    FileStatus atTo;
    return calls.status(from, &atFrom) == 0 && calls.status(to, &atTo) == 0 && atFrom.id == atTo.id && atTo.links >= 2;
}

} // namespace

int RenameCalls::checkSource(const QString &from, const FileId &folder, const FileId &source)
{
    FileId atFolder;
    int error = folderIdentity(*this, from, &atFolder);
    if (error != 0)
        return error;
    if (atFolder != folder)
        return ESTALE;
    FileId atFrom;
    error = lstat(from, &atFrom);
    if (error != 0)
        return error;
    return atFrom == source ? 0 : ESTALE;
}

QString looseNameKey(const QString &name)
{
    return name.normalized(QString::NormalizationForm_KD).toCaseFolded();
}

int folderIdentity(RenameCalls &calls, const QString &path, FileId *id)
{
    FileStatus folder;
    const int error = calls.status(folderSpelling(path), &folder);
    if (error == 0 && id)
        *id = folder.id;
    return error;
}

bool provenSecondEntry(RenameCalls &calls, const QString &keep, const QString &extra)
{
    if (keep == extra)
        return false;
    FileStatus kept;
    FileStatus other;
    if (calls.status(keep, &kept) != 0 || calls.status(extra, &other) != 0 || kept.id != other.id || kept.links < 2)
        return false;
    if (!listedExactly(calls, keep) || !listedExactly(calls, extra))
        return false;
    const QString keepName = keep.mid(nameStart(keep));
    const QString extraName = extra.mid(nameStart(extra));
    if (keepName != extraName)
        return true;
    // One name in two spellings of a folder (a symlink to it, "x/../x"):
    // the same entry unless the folders are two.
    FileId keepFolder;
    FileId extraFolder;
    return folderIdentity(calls, keep, &keepFolder) == 0 && folderIdentity(calls, extra, &extraFolder) == 0
        && keepFolder != extraFolder;
}

int moveWithoutReplacing(RenameCalls &calls, const QString &from, const QString &to)
{
    int error = calls.renameNoReplace(from, to);
    if (!noReplaceUnsupported(error))
        return error;

    error = calls.link(from, to);
    if (error == 0) {
        // Without proof that the link made a second entry, from may be the
        // only one: both names stay.
        if (!linkMadeSecondEntry(calls, from, to))
            return leftUnderBothNames;
        error = calls.unlink(from);
        if (error == 0)
            return 0;
        // An NFS unlink that is sent again after the first one went through
        // answers ENOENT: the old name is gone and to is the file's only one.
        const int fromState = calls.lstat(from, nullptr);
        if (fromState == ENOENT)
            return 0;
        // Keep the file under its old name only, as before the attempt, when
        // to is still proven the second name just made.
        if (fromState == 0 && provenSecondEntry(calls, from, to))
            calls.unlink(to);
        return error;
    }
    if (!linkUnsupported(error))
        return error;

    // Racy, but the only way left: a file created between the check and the
    // rename would be replaced.
    const int probe = calls.lstat(to, nullptr);
    if (probe == 0)
        return EEXIST;
    if (probe != ENOENT)
        return probe;
    return calls.renameReplacing(from, to);
}
