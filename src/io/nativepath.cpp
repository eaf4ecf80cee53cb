/*
 * Turns paths between the text the user reads and the form in which the program holds them, and
 * asks the system about them. Decoding goes part by part, since each folder or file name in a path
 * may have its own encoding. Going the other way, cp932Spelling walks down from the root and looks
 * at the disk at each level. On Unix the lookups pass nativeFromPath's bytes straight to the
 * system, so a name that is not UTF-8 still reaches its file.
 */
#include "io/nativepath.h"

#include "io/inparts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const char *const cp932Name = "windows-31j";

// The part's bytes as code page 932 text, when they are that and come back.
std::optional<QString> cp932Text(const QByteArray &bytes)
{
    QStringDecoder decoder(cp932Name);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0)) || text.contains(QLatin1Char('/')))
        return std::nullopt;
    // Decoding without an error is not enough: code page 932 has characters with more than one
    // byte pair, and encoding gives just one of them. Such a name would come back as other bytes.
    QStringEncoder encoder(cp932Name);
    const QByteArray back = encoder.encode(text);
    if (encoder.hasError() || back != bytes)
        return std::nullopt;
    return text;
}

QString joinPart(const QString &folder, const QString &part)
{
    // An empty folder leaves part relative instead of rooting it, and "/" gets no second slash:
    // "/" and "a" give "/a".
    if (folder.isEmpty())
        return part;
    return folder.endsWith(QLatin1Char('/')) ? folder + part : folder + QLatin1Char('/') + part;
}

} // namespace

std::optional<QString> shownPath(const QString &path)
{
    if (!holdsRawBytes(path))
        return path;
    QStringList parts = path.split(QLatin1Char('/'));
    for (QString &part : parts) {
        if (!holdsRawBytes(part))
            continue;
        // The whole part is decoded, not just its escaped units: a byte pair of a code page 932
        // name can happen to be valid UTF-8 and then stands in the path as an ordinary character.
        const std::optional<QString> text = cp932Text(nativeFromPath(part));
        if (!text)
            return std::nullopt;
        part = *text;
    }
    return parts.join(QLatin1Char('/'));
}

QString readablePath(const QString &path)
{
    if (std::optional<QString> shown = shownPath(path))
        return *shown;
    return QString::fromUtf8(nativeFromPath(path));
}

std::optional<QString> cp932Spelling(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path)
    return std::nullopt;
#else
    if (std::all_of(path.begin(), path.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return std::nullopt;
    const bool rooted = path.startsWith(QLatin1Char('/'));
    // Empty parts are dropped, so "/a//b/" resolves as "/a/b"; the leading slash is kept through
    // rooted.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved = rooted ? QStringLiteral("/") : QString();
    bool changed = false;
    QStringEncoder encoder(cp932Name);
    for (const QString &part : parts) {
        // The text spelling is tried first at each level, below the folders already resolved. A
        // path may therefore mix both kinds, such as a UTF-8 folder holding a code page 932 file.
        const QString asText = joinPart(resolved, part);
        if (pathExists(asText)) {
            resolved = asText;
            continue;
        }
        const QByteArray bytes = encoder.encode(part);
        if (encoder.hasError())
            return std::nullopt;
        const QString asBytes = joinPart(resolved, pathFromNative(bytes));
        // An ASCII part has the same bytes either way, so a second lookup would tell nothing new.
        // One part found in neither spelling ends the search.
        if (asBytes == asText || !pathExists(asBytes))
            return std::nullopt;
        resolved = asBytes;
        changed = true;
    }
    if (!changed)
        return std::nullopt;
    return resolved;
#endif
}

QString pathFromFileUrl(const QUrl &url)
{
#ifdef Q_OS_UNIX
    // toLocalFile() decodes the path as UTF-8 and leaves other bytes
    // percent-encoded: a Shift_JIS name would become a name of nothing.
    if (url.isLocalFile() && url.host().isEmpty()) {
        // Fully encoded, the path is plain ASCII and toLatin1 loses nothing. Undoing the percent
        // signs gives the raw bytes: "%83" becomes 0x83, held as U+DC83.
        const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
        return pathFromNative(QByteArray::fromPercentEncoding(encoded));
    }
#endif
    return url.toLocalFile();
}

bool pathExists(const QString &path)
{
    // The system call reads up to the first null, so a path with one inside would be tested as a
    // shorter, different path.
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
#ifdef Q_OS_UNIX
    struct stat st;
    return ::lstat(nativeFromPath(path).constData(), &st) == 0;
#else
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
#endif
}

int entryError(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return ENOENT;
#ifdef Q_OS_UNIX
    struct stat st;
    return ::lstat(nativeFromPath(path).constData(), &st) == 0 ? 0 : errno;
#else
    return pathExists(path) ? 0 : ENOENT;
#endif
}

bool isFolderPath(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
#ifdef Q_OS_UNIX
    struct stat st;
    return ::stat(nativeFromPath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
#else
    return QFileInfo(path).isDir();
#endif
}

QVector<bool> areFolderPaths(const QStringList &paths)
{
    QVector<bool> folders(paths.size());
    // Taken once, before the threads start, so that they write plain elements and do not call the
    // container's detaching access. Each thread sets the indexes of its own range.
    bool *out = folders.data();
    inParts(int(paths.size()), [&paths, out](int from, int to) {
        for (int i = from; i < to; ++i)
            out[i] = isFolderPath(paths.at(i));
    });
    return folders;
}

QString absolutePath(const QString &path)
{
#ifdef Q_OS_UNIX
    if (path.startsWith(QLatin1Char('/')))
        return path;
    // The working folder is fetched as bytes, so that raw bytes in its name survive as escapes.
    // "." and ".." in path are left as they are.
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer))
        return QDir::current().filePath(path);
    return joinPart(pathFromNative(QByteArrayView(buffer)), path);
#else
    return QFileInfo(path).absoluteFilePath();
#endif
}
