#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

/// The date column's text: "yyyy/MM/dd H:mm:ss", the time left out when it
/// is exactly midnight.
QString fileDateText(const QDateTime &dateTime);
/// The last-modified date and time of the file at path as the date column
/// shows it; nullopt when the file does not exist or its date cannot be read.
std::optional<QString> fileDateOf(const QString &path);
/// How many paths are dated at a time: large enough for the threads to pay,
/// small enough for the window to get its turns.
constexpr int fileDatesBlock = 2048;
/// The last-modified time of the file at path in seconds since the epoch,
/// as the list keeps it (RenameList::setFileDate); nullopt as for fileDateOf.
std::optional<qint64> fileTimeOf(const QString &path);
/// A time fileTimesOf and lookAtPaths give for a path where nothing is, or
/// nothing that can be looked at.
constexpr qint64 noFileTime = std::numeric_limits<qint64>::min();
/// The time lookAtPaths gives for a folder.
constexpr qint64 folderTime = noFileTime + 1;
/// fileTimeOf of each path, in order, noFileTime where there is none.
/// Thousands of paths (a folder drop, a save file) are read by a few threads
/// at once, a block at a time: each is a system call that mostly waits on the
/// file system. goOn hears the count dated after each block; when it answers
/// false the times stop there, and fewer come back.
QVector<qint64> fileTimesOf(const QStringList &paths, const std::function<bool(int dated)> &goOn);
/// One look at each path, in order, a few threads at once: folderTime for a
/// folder (links followed), else fileTimesOf's time. between is called after
/// each block of lookAtPathsBlock paths but the last, and every few
/// milliseconds while folders are read. A path marked in onlyFolder (when
/// given, one mark a path) is only told from folders: it gives folderTime or
/// noFileTime, and where many share a folder they are told by one reading of
/// it.
QVector<qint64> lookAtPaths(
    const QStringList &paths, const std::function<void()> &between = {}, const std::vector<bool> &onlyFolder = {});
/// Large enough for the threads to pay, small enough that a block takes a few
/// milliseconds on two cores.
constexpr int lookAtPathsBlock = 16384;
/// The last-modified date and time of the file at path, local time; nullopt
/// as for fileDateOf.
std::optional<QDateTime> fileModifiedOf(const QString &path);
