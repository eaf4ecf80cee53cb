/*
 * Carries out the renaming's file operations on Win32 functions, each answering 0 or an errno
 * value, except the folder listing, which answers with names. Paths are checked for NUL, turned
 * into native wide strings and handed to the system; a failure is translated from GetLastError()
 * at once. Both lookups, lstat and status, go through one helper that opens the entry and reads
 * its information by handle. One shared object, which adds no fields of its own, serves every
 * caller.
 */
#include "rename/renamecalls.h"

#include <cerrno>
#include <string>

#include <qt_windows.h>

// The calls of Windows, with its errors told as the errno values the rest of
// renaming reads.
namespace {

// The system calls end a path at its first NUL: a path holding one would name
// another file than the one the list shows.
bool hasNul(const QString &path)
{
    return path.contains(QChar(0));
}

// Replaces in a copy, since QString::replace changes the string it is called on.
std::wstring nativePath(const QString &path)
{
    return QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')).toStdWString();
}

// The planner reads ENOENT as a missing source or a free target, so only the two not-found codes
// may map to it. Whatever is not listed becomes EIO, even error 0: a failed call never looks like
// success.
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
    // Backup semantics are needed to open a folder at all. Asking only for attributes and sharing
    // everything lets files that others have open be examined too.
    HANDLE h = CreateFileW(nativePath(path).c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return errnoFromWin32(GetLastError());
    const bool ok = GetFileInformationByHandle(h, info);
    // Saved before CloseHandle, which may overwrite the last error.
    const DWORD error = GetLastError();
    CloseHandle(h);
    return ok ? 0 : errnoFromWin32(error);
}

FileId idOf(const BY_HANDLE_FILE_INFORMATION &info)
{
    // The cast comes before the shift because a DWORD has only 32 bits: high 1 and low 2 give
    // 0x100000002. Hard links to one file share this id, which is how the planner recognises them.
    return { info.dwVolumeSerialNumber, (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow };
}

class SystemRenameCalls : public RenameCalls {
public:
    // Without MOVEFILE_REPLACE_EXISTING, MoveFileExW refuses an existing target.
    int renameNoReplace(const QString &from, const QString &to) override
    {
        if (hasNul(from) || hasNul(to))
            return ENOENT;
        // Flags of 0 also leave out MOVEFILE_COPY_ALLOWED: a file is not copied to another volume,
        // the call fails with EXDEV.
        return MoveFileExW(nativePath(from).c_str(), nativePath(to).c_str(), 0) ? 0 : errnoFromWin32(GetLastError());
    }
    int link(const QString &from, const QString &to) override
    {
        if (hasNul(from) || hasNul(to))
            return ENOENT;
        // CreateHardLinkW takes the new name first, hence the swapped order.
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
        // Callers that only ask whether a name exists pass a null id.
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
            // Moves the start to 1970 and turns ticks into nanoseconds: 10000000 ticks past it
            // give 1000000000. For earlier times the unsigned difference wraps and the cast makes
            // it negative.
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
        // Both "C:/a" and "C:/a/" become "C:\a\*".
        const std::wstring pattern = nativePath(folder + (ends ? QStringLiteral("*") : QStringLiteral("/*")));
        HANDLE h = FindFirstFileW(pattern.c_str(), &data);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        // The first entry came with FindFirstFileW, so it is stored before the next is fetched.
        // "." is not filtered out: the planner takes it as the sign of a listing that worked.
        do
            names << QString::fromWCharArray(data.cFileName);
        while (FindNextFileW(h, &data));
        FindClose(h);
        return names;
    }
};

} // namespace

RenameCalls &systemRenameCalls()
{
    static SystemRenameCalls calls;
    return calls;
}
