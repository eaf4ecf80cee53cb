#include "files/renamecalls.h"

#include <QFile>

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
// What QFile::encodeName and decodeName give: on Linux that is UTF-8 in any
// locale, and the direct conversion saves a detour through the converter on
// every one of thousands of calls.
QByteArray nativeName(const QString &path)
{
#ifdef Q_OS_LINUX
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

QString qtName(const char *name)
{
#ifdef Q_OS_LINUX
    return QString::fromUtf8(name);
#else
    return QFile::decodeName(name);
#endif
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
        if (hasNul(path))
            return ENOENT;
        HANDLE h = CreateFileW(nativePath(path).c_str(), FILE_READ_ATTRIBUTES,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return errnoFromWin32(GetLastError());
        BY_HANDLE_FILE_INFORMATION info;
        const bool ok = GetFileInformationByHandle(h, &info);
        const DWORD error = GetLastError();
        CloseHandle(h);
        if (!ok)
            return errnoFromWin32(error);
        if (id) {
            id->device = info.dwVolumeSerialNumber;
            id->inode = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        }
        return 0;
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

    // Within a run, a second move in the folder of the one before opens that
    // folder and moves by name inside it: no walk along the folder's path for
    // each of thousands of files, and the moves stay in the folder that was
    // opened even if a folder on the way is swapped meanwhile.
    void beginRun() override { m_inRun = true; }
    void endRun() override
    {
        m_inRun = false;
        closeFolder();
        m_lastFolder.clear();
    }

    int renameNoReplace(const QString &from, const QString &to) override
    {
        if (hasNul(from) || hasNul(to))
            return ENOENT;
#if defined(SYS_renameat2)
        // Called through syscall() so that the build does not depend on the
        // C library exposing renameat2 (glibc 2.28+).
        constexpr unsigned renameNoReplaceFlag = 1; // RENAME_NOREPLACE
        const qsizetype cut = m_inRun ? sharedFolderLength(from, to) : 0;
        if (cut > 0 && folderHandleFor(QStringView(from).left(cut)) >= 0) {
            const QByteArray f = nativeName(from.mid(cut));
            const QByteArray t = nativeName(to.mid(cut));
            if (syscall(SYS_renameat2, m_folderFd, f.constData(), m_folderFd, t.constData(), renameNoReplaceFlag) == 0)
                return 0;
            return errno;
        }
        const QByteArray f = nativeName(from);
        const QByteArray t = nativeName(to);
        if (syscall(SYS_renameat2, AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), renameNoReplaceFlag) == 0)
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
        return ::link(nativeName(from).constData(), nativeName(to).constData()) == 0 ? 0 : errno;
    }
    int unlink(const QString &path) override
    {
        if (hasNul(path))
            return ENOENT;
        return ::unlink(nativeName(path).constData()) == 0 ? 0 : errno;
    }
    int renameReplacing(const QString &from, const QString &to) override
    {
        if (hasNul(from) || hasNul(to))
            return ENOENT;
        return ::rename(nativeName(from).constData(), nativeName(to).constData()) == 0 ? 0 : errno;
    }
    int lstat(const QString &path, FileId *id) override
    {
        if (hasNul(path))
            return ENOENT;
        struct stat st;
        if (::lstat(nativeName(path).constData(), &st) != 0)
            return errno;
        if (id) {
            id->device = quint64(st.st_dev);
            id->inode = quint64(st.st_ino);
        }
        return 0;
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
    // Length of the folder part that from and to share, ending in "/", when
    // both name an entry right inside it; 0 otherwise.
    static qsizetype sharedFolderLength(const QString &from, const QString &to)
    {
        const qsizetype cut = from.lastIndexOf(QLatin1Char('/')) + 1;
        if (cut <= 0 || cut == from.size() || to.size() <= cut || to.indexOf(QLatin1Char('/'), cut) >= 0)
            return 0;
        if (QStringView(to).left(cut) != QStringView(from).left(cut))
            return 0;
        return cut;
    }

    // The open folder for folder, opened at the second move in a row there;
    // -1 for the first, or when it cannot be opened.
    int folderHandleFor(QStringView folder)
    {
        if (m_folderFd >= 0 && folder == m_openFolder)
            return m_folderFd;
        closeFolder();
        if (folder != m_lastFolder) {
            m_lastFolder = folder.toString();
            return -1;
        }
#ifdef O_PATH
        constexpr int handleOnly = O_PATH;
#else
        constexpr int handleOnly = O_RDONLY;
#endif
        m_folderFd = ::open(nativeName(m_lastFolder).constData(), handleOnly | O_DIRECTORY | O_CLOEXEC);
        if (m_folderFd >= 0)
            m_openFolder = m_lastFolder;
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
    QString m_lastFolder;
    QString m_openFolder;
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

int moveWithoutReplacing(RenameCalls &calls, const QString &from, const QString &to)
{
    int error = calls.renameNoReplace(from, to);
    if (!noReplaceUnsupported(error))
        return error;

    error = calls.link(from, to);
    if (error == 0) {
        error = calls.unlink(from);
        if (error == 0)
            return 0;
        // An NFS unlink that is sent again after the first one went through
        // answers ENOENT: the old name is gone and to is the file's only one.
        FileId atFrom;
        FileId atTo;
        const int fromState = calls.lstat(from, &atFrom);
        if (fromState == ENOENT)
            return 0;
        // Keep the file under its old name only, as before the attempt, when
        // to is still the second name just made.
        if (fromState == 0 && calls.lstat(to, &atTo) == 0 && atTo == atFrom)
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
