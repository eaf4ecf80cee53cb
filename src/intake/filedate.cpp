#include "intake/filedate.h"

#include "io/inparts.h"
#include "io/nativepath.h"
#include "list/datetext.h"

#include <QDateTime>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

constexpr int block = fileDatesBlock;

template<typename T>
QVector<std::optional<T>> inBlocks(
    const QStringList &paths, const std::function<bool(int dated)> &goOn, std::optional<T> (*of)(const QString &path))
{
    QVector<std::optional<T>> out(paths.size());
    std::optional<T> *to = out.data();
    int dated = 0;
    while (dated < paths.size()) {
        const int from = dated;
        const int count = qMin(block, int(paths.size()) - from);
        inParts(count, [&paths, to, from, of](int a, int b) {
            for (int i = from + a; i < from + b; ++i)
                to[i] = of(paths.at(i));
        });
        dated += count;
        if (goOn && !goOn(dated))
            break;
    }
    out.resize(dated);
    return out;
}

} // namespace

QString fileDateText(const QDateTime &dateTime)
{
    return dateColumnText(dateTime);
}

std::optional<qint64> fileTimeOf(const QString &path)
{
    // A NUL ends the path for the system: it would date, and let the list
    // hold, another file than the one named.
    if (path.isEmpty() || path.contains(QChar(0)))
        return std::nullopt;
#ifdef Q_OS_UNIX
    // One stat(), following links as QFileInfo does (which makes three system
    // calls for exists() and lastModified()).
    struct stat st;
    if (::stat(nativeFromPath(path).constData(), &st) != 0)
        return std::nullopt;
    return qint64(st.st_mtime);
#else
    const std::optional<QDateTime> modified = fileModifiedOf(path);
    if (!modified)
        return std::nullopt;
    return modified->toSecsSinceEpoch();
#endif
}

std::optional<QString> fileDateOf(const QString &path)
{
    const std::optional<qint64> time = fileTimeOf(path);
    if (!time)
        return std::nullopt;
    return dateColumnText(*time);
}

QVector<qint64> fileTimesOf(const QStringList &paths, const std::function<bool(int dated)> &goOn)
{
    const QVector<std::optional<qint64>> times = inBlocks<qint64>(paths, goOn, fileTimeOf);
    QVector<qint64> out(times.size());
    for (qsizetype i = 0; i < times.size(); ++i)
        out[i] = times.at(i).value_or(noFileTime);
    return out;
}

QVector<qint64> lookAtPaths(const QStringList &paths, const std::function<void()> &between)
{
    QVector<qint64> looks(paths.size(), noFileTime);
    qint64 *out = looks.data();
    for (int first = 0; first < paths.size(); first += lookAtPathsBlock) {
        if (first > 0 && between)
            between();
        const int count = qMin(lookAtPathsBlock, int(paths.size()) - first);
        inParts(count, [&paths, out, first](int from, int to) {
            for (int i = first + from; i < first + to; ++i) {
                const QString &path = paths.at(i);
#ifdef Q_OS_UNIX
                struct stat st;
                if (path.isEmpty() || path.contains(QChar(0)) || ::stat(nativeFromPath(path).constData(), &st) != 0)
                    continue;
                out[i] = S_ISDIR(st.st_mode) ? folderTime : qint64(st.st_mtime);
#else
                out[i] = isFolderPath(path) ? folderTime : fileTimeOf(path).value_or(noFileTime);
#endif
            }
        });
    }
    return looks;
}

std::optional<QDateTime> fileModifiedOf(const QString &path)
{
#ifdef Q_OS_UNIX
    const std::optional<qint64> time = fileTimeOf(path);
    if (!time)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*time);
#else
    if (path.isEmpty() || path.contains(QChar(0)))
        return std::nullopt;
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime modified = info.lastModified();
    if (!modified.isValid())
        return std::nullopt;
    return modified;
#endif
}
