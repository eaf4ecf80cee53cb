#include "intake/folderwalk.h"

#include "io/nativepath.h"
#include "io/withturns.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <vector>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// A name that decodes neither as UTF-8 nor as code page 932, shown as well as
// it can be.
QString displayName(const QByteArray &name)
{
    return QString::fromUtf8(name);
}

enum class Kind { Other, File, Folder, FolderLink };

Kind kindOf(int dirFd, const char *name, unsigned char type)
{
    if (type == DT_REG)
        return Kind::File;
    if (type == DT_DIR)
        return Kind::Folder;
    if (type != DT_LNK && type != DT_UNKNOWN)
        return Kind::Other;
    struct stat st;
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Kind::Other;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    if (!S_ISLNK(st.st_mode))
        return Kind::Other;
    // A link is taken as what it points to, but a folder behind it is not walked.
    if (::fstatat(dirFd, name, &st, 0) != 0)
        return Kind::Other;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    return S_ISDIR(st.st_mode) ? Kind::FolderLink : Kind::Other;
}
#endif

} // namespace

namespace {

// Names handled between two turns of the caller's event loop.
constexpr int namesPerTurn = 4096;

} // namespace

void sortNames(QStringList &names, const std::function<void()> &turn)
{
    // Qt's "C" locale compares code points (img10 before img2, capitals
    // first); file managers then fall back to the root collation, as here.
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setNumericMode(true);
    // One sort key per name: comparing keys orders as compare() would, at a
    // fraction of the cost of collating a pair of names n log n times.
    struct Keyed {
        QCollatorSortKey key;
        QString name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(names.size()));
    for (const QString &name : std::as_const(names)) {
        keyed.push_back({ collator.sortKey(holdsRawBytes(name) ? readablePath(name) : name), name });
        if (turn && keyed.size() % namesPerTurn == 0)
            turn();
    }
    // A million names take a second to sort and their keys as long to free:
    // on a thread of their own, while the window keeps its turns. The keys
    // are made here, so that what they free serves this thread again.
    withTurns(keyed.size() > size_t(namesPerTurn) ? turn : std::function<void()>(), [&names, &keyed] {
        std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
            const int order = a.key.compare(b.key);
            return order != 0 ? order < 0 : a.name < b.name;
        });
        for (size_t i = 0; i < keyed.size(); ++i)
            names[qsizetype(i)] = std::move(keyed[i].name);
        keyed = {};
    });
}

QString joinPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder + name;
    // The platform's separator, as dropped paths have it: a file dropped
    // itself and found again in its dropped folder must be one text. Made in
    // one piece of its own size: a row keeps it.
    QString path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    path += QDir::separator();
    path += name;
    return path;
}

#ifdef Q_OS_UNIX
FolderEntries listFolder(const QString &folder, const std::function<void()> &turn)
{
    FolderEntries entries;
    const QByteArray encoded = nativeFromPath(folder);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        entries.error = errno;
        if (fd >= 0)
            ::close(fd);
        entries.readable = false;
        return entries;
    }
    int read = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (turn && ++read % namesPerTurn == 0)
            turn();
        const QByteArray raw(entry->d_name);
        if (raw.startsWith('.'))
            continue; // hidden, and "." and ".."
        const Kind kind = kindOf(fd, entry->d_name, entry->d_type);
        if (kind == Kind::Other || kind == Kind::FolderLink)
            continue;
        // Names that are not UTF-8 are taken when they read as code page
        // 932: the row keeps their bytes and shows the decoded text.
        const QString name = pathFromNative(raw);
        if (!shownPath(name)) {
            entries.unreadable << displayName(raw) + (kind == Kind::Folder ? QStringLiteral("/") : QString());
            continue;
        }
        (kind == Kind::File ? entries.files : entries.folders) << name;
    }
    ::closedir(dir);
    sortNames(entries.files, turn);
    sortNames(entries.folders, turn);
    sortNames(entries.unreadable, turn);
    return entries;
}

QString folderIdentity(const QString &folder, int *error)
{
    struct stat st;
    if (::stat(nativeFromPath(folder).constData(), &st) != 0) {
        if (error)
            *error = errno;
        return QString();
    }
    return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}
#else
FolderEntries listFolder(const QString &folder, const std::function<void()> &turn)
{
    FolderEntries entries;
    const QDir dir(folder);
    if (!dir.exists()) {
        entries.readable = false;
        entries.error = ENOENT;
        return entries;
    }
    entries.files = dir.entryList(QDir::Files | QDir::NoDotAndDotDot);
    const QFileInfoList subfolders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &info : subfolders) {
        if (!info.isHidden())
            entries.folders << info.fileName();
    }
    sortNames(entries.files, turn);
    sortNames(entries.folders, turn);
    return entries;
}

QString folderIdentity(const QString &folder, int *error)
{
    const QString identity = QFileInfo(folder).canonicalFilePath();
    if (identity.isEmpty() && error)
        *error = ENOENT;
    return identity;
}
#endif
