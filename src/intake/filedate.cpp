#include "intake/filedate.h"

#include "io/inparts.h"
#include "io/nativepath.h"
#include "list/datetext.h"

#include <QDateTime>
#include <QFileInfo>

#include <QHash>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <system_error>

#ifdef Q_OS_UNIX
#include <dirent.h>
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

// One look at each of the paths at the indexes, a few threads at once.
void lookEach(const QStringList &paths, const int *indexes, int count, qint64 *out)
{
    inParts(count, [&paths, indexes, out](int from, int to) {
        for (int k = from; k < to; ++k) {
            const int i = indexes[k];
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

// Below this many names in one folder, looking each up costs less than
// reading the folder.
constexpr int namesWorthReading = 256;

// Of the paths at the indexes, those whose folder's one reading gives their
// entry type are told as files or folders (marked in told): a drop onto a
// list of thousands of its own files would otherwise look each listed one up.
// A name whose type the reading does not give (a link, a file system without
// types, a name not there) is left untold, and so is the rest of a folder
// that lists far more than it was asked about.
void tellFoldersByReading(const QStringList &paths, const QVector<int> &indexes, qint64 *out, std::vector<bool> &told)
{
#ifdef Q_OS_UNIX
    // The names of each folder, one after another in one buffer, and where
    // each is there: a million listed paths make no million small blocks.
    struct Name {
        qsizetype at;
        qsizetype size;
        int index;
    };
    QByteArray bytes;
    QHash<QByteArray, std::vector<Name>> byFolder;
    std::vector<Name> *group = nullptr;
    QByteArray groupFolder;
    for (const int i : indexes) {
        const QString &path = paths.at(i);
        if (path.contains(QChar(0)))
            continue;
        const QByteArray native = nativeFromPath(path);
        const qsizetype slash = native.lastIndexOf('/');
        if (slash < 0 || slash == native.size() - 1)
            continue;
        const QByteArrayView folder = slash == 0 ? QByteArrayView("/") : QByteArrayView(native).first(slash);
        if (!group || groupFolder != folder) {
            groupFolder = folder.toByteArray();
            group = &byFolder[groupFolder];
        }
        group->push_back({ bytes.size(), native.size() - slash - 1, i });
        bytes.append(native.constData() + slash + 1, native.size() - slash - 1);
    }
    for (auto folder = byFolder.cbegin(); folder != byFolder.cend(); ++folder) {
        if (folder.value().size() < size_t(namesWorthReading))
            continue;
        QHash<QByteArrayView, int> names;
        names.reserve(qsizetype(folder.value().size()));
        for (const Name &name : folder.value())
            names.insert(QByteArrayView(bytes.constData() + name.at, name.size), name.index);
        DIR *dir = ::opendir(folder.key().constData());
        if (!dir)
            continue;
        for (qsizetype budget = 4 * names.size() + 4096; !names.isEmpty() && budget > 0; --budget) {
            const dirent *entry = ::readdir(dir);
            if (!entry)
                break;
            if (entry->d_type != DT_REG && entry->d_type != DT_DIR)
                continue;
            const auto found = names.constFind(QByteArrayView(entry->d_name, qsizetype(std::strlen(entry->d_name))));
            if (found == names.cend())
                continue;
            out[found.value()] = entry->d_type == DT_DIR ? folderTime : noFileTime;
            told[size_t(found.value())] = true;
            names.erase(found);
        }
        ::closedir(dir);
    }
#else
    Q_UNUSED(paths);
    Q_UNUSED(indexes);
    Q_UNUSED(out);
    Q_UNUSED(told);
#endif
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

QVector<qint64> lookAtPaths(
    const QStringList &paths, const std::function<void()> &between, const std::vector<bool> &onlyFolder)
{
    QVector<qint64> looks(paths.size(), noFileTime);
    qint64 *out = looks.data();
    // The paths that need only be told from folders are read from their
    // folders meanwhile, on a thread of their own; what that reading cannot
    // tell is looked up after.
    const auto marked = [&onlyFolder](int i) { return size_t(i) < onlyFolder.size() && onlyFolder[size_t(i)]; };
    const bool reading = std::count(onlyFolder.begin(), onlyFolder.end(), true) >= namesWorthReading;
    QVector<int> look;
    QVector<int> tell;
    look.reserve(paths.size());
    for (int i = 0; i < paths.size(); ++i)
        (reading && marked(i) ? tell : look).append(i);
    std::vector<bool> told(size_t(paths.size()), false);
    const auto readFolders = [&paths, &tell, out, &told] { tellFoldersByReading(paths, tell, out, told); };
    std::future<void> telling;
    if (reading) {
        try {
            telling = std::async(std::launch::async, readFolders);
        } catch (const std::system_error &) {
            readFolders();
        }
    }
    for (int first = 0; first < look.size(); first += lookAtPathsBlock) {
        if (first > 0 && between)
            between();
        lookEach(paths, look.constData() + first, qMin(lookAtPathsBlock, int(look.size()) - first), out);
    }
    // A folder of a million names takes a while to read: the window keeps
    // its turns meanwhile.
    if (telling.valid()) {
        while (telling.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            if (between)
                between();
        }
        telling.get();
    }
    if (reading) {
        QVector<int> rest;
        for (const int i : std::as_const(tell)) {
            if (!told[size_t(i)])
                rest.append(i);
        }
        lookEach(paths, rest.constData(), int(rest.size()), out);
    }
    for (int i = 0; i < paths.size(); ++i) {
        if (marked(i) && looks.at(i) != folderTime)
            out[i] = noFileTime;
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
