#include "rename/renamecalls.h"

#include "io/nativepath.h"
#include "io/pathbytes.h"

#include <QHash>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#endif

// The calls of POSIX systems: renameat2 where Linux has it, link and unlink
// where a file system refuses RENAME_NOREPLACE.
namespace {

// The system calls end a path at its first NUL: a path holding one would name
// another file than the one the list shows.
bool hasNul(const QString &path)
{
    return path.contains(QChar(0));
}

// Names that are not UTF-8 (Shift_JIS from old archives) keep their bytes.
QByteArray nativeName(QStringView path)
{
    return nativeFromPath(path);
}

QString qtName(const char *name)
{
    return pathFromNative(QByteArrayView(name));
}

class SystemRenameCalls : public RenameCalls {
public:
    ~SystemRenameCalls() override { endRun(); }

    // Within a run, each call opens its folder once (kept open until the run
    // ends), each move checks that it is the folder planned, and the calls
    // go by name inside it: no walk along the folder's path for each of
    // thousands of files, and a folder swapped in before or during the run
    // is not touched.
    void beginRun() override { m_inRun = true; }
    void endRun() override
    {
        m_inRun = false;
        closeFolders();
    }

    int checkSource(const QString &from, const FileId &folder, const FileId &source) override
    {
        if (hasNul(from))
            return ENOENT;
        const Entry e = entry(from);
        if (e.folder == AT_FDCWD)
            return RenameCalls::checkSource(from, folder, source);
        if (e.folderId != folder)
            return ESTALE;
        struct stat st;
        if (::fstatat(e.folder, e.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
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
    std::optional<FolderNames> entryNamesUpTo(const QString &folder, int limit) override
    {
        if (hasNul(folder))
            return std::nullopt;
        DIR *dir = ::opendir(nativeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
        if (!dir)
            return std::nullopt;
        FolderNames entries;
        entries.exactNames = matchesExactly(dir, fileSystemType(dir));
        bool complete = true;
        for (;;) {
            errno = 0;
            const dirent *entry = ::readdir(dir);
            if (!entry) {
                complete = errno == 0;
                break;
            }
            if (entries.names.size() >= limit) {
                complete = false;
                break;
            }
            entries.names.insert(qtName(entry->d_name));
        }
        ::closedir(dir);
        if (!complete)
            return std::nullopt;
        return entries;
    }

private:
    // A path as the calls take it: within a run, by its name in its folder's
    // handle; elsewhere by the whole path.
    struct Entry {
        int folder = AT_FDCWD;
        QByteArray name;
        /// Who the folder was when its handle was opened.
        FileId folderId;
    };
    Entry entry(const QString &path)
    {
        if (!m_inRun)
            return { AT_FDCWD, nativeName(path), {} };
        // A move checks its source, then moves it: the second call finds the
        // first one's entry. The text kept makes its data the same.
        if (!path.isEmpty() && path.constData() == m_lastPath.constData() && path.size() == m_lastPath.size())
            return m_lastEntry;
        Entry e { AT_FDCWD, {}, {} };
        const qsizetype cut = path.lastIndexOf(QLatin1Char('/')) + 1;
        if (cut > 0 && cut < path.size()) {
            const FolderHandle handle = handleFor(QStringView(path).left(cut));
            if (handle.fd >= 0)
                e = { handle.fd, nativeName(QStringView(path).mid(cut)), handle.id };
        }
        if (e.folder == AT_FDCWD)
            e.name = nativeName(path);
        m_lastPath = path;
        m_lastEntry = e;
        return e;
    }

    // The entry itself, a symlink not followed.
    int statEntry(const QString &path, struct stat *st)
    {
        if (hasNul(path))
            return ENOENT;
        const Entry e = entry(path);
        return ::fstatat(e.folder, e.name.constData(), st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    }

    struct FolderHandle {
        int fd = -1;
        FileId id;
    };

    // The open folder, with who it was when opened; fd -1 when it cannot be
    // opened. Rows of one folder mostly come together: the last one is
    // found without a lookup.
    FolderHandle handleFor(QStringView folder)
    {
        if (m_last.fd >= 0 && folder == m_lastFolder)
            return m_last;
        const QString key = folder.toString();
        auto it = m_folders.constFind(key);
        if (it == m_folders.constEnd()) {
#ifdef O_PATH
            constexpr int handleOnly = O_PATH;
#else
            constexpr int handleOnly = O_RDONLY;
#endif
            // A run over many folders keeps a bounded number of them open.
            if (m_folders.size() >= maxOpenFolders)
                closeFolders();
            const int fd = ::open(nativeName(key).constData(), handleOnly | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                return FolderHandle();
            struct stat st;
            if (::fstat(fd, &st) != 0) {
                ::close(fd);
                return FolderHandle();
            }
            it = m_folders.insert(key, { fd, { quint64(st.st_dev), quint64(st.st_ino) } });
        }
        m_lastFolder = key;
        m_last = it.value();
        return m_last;
    }

    void closeFolders()
    {
        for (const FolderHandle &handle : std::as_const(m_folders))
            ::close(handle.fd);
        m_folders.clear();
        m_last = FolderHandle();
        m_lastFolder.clear();
        m_lastPath.clear();
        m_lastEntry = Entry();
    }

    static constexpr int maxOpenFolders = 64;
    bool m_inRun = false;
    QHash<QString, FolderHandle> m_folders;
    QString m_lastFolder;
    FolderHandle m_last;
    QString m_lastPath;
    Entry m_lastEntry;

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

} // namespace

RenameCalls &systemRenameCalls()
{
    static SystemRenameCalls calls;
    return calls;
}
