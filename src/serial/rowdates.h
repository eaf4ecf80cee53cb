#pragma once

#include "serial/serialtemplate.h"

#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

/// Called on the calling thread when the reading starts and about every
/// 50 ms after, with the files done and the total; false stops the reading.
using DateProgress = std::function<bool(int done, int total)>;

/// The dates that needs asks for of each path (the program's path form; an
/// empty path is a row without a file), read on worker threads while the
/// calling thread waits in progress, so a window there keeps painting.
/// nullopt when progress stopped the reading.
std::optional<QVector<RowDates>> readRowDates(const QStringList &paths, DateNeeds needs, const DateProgress &progress);

/// How a row's date tags were served.
enum class DateMark {
    None, // every tag had the date it asks for
    ModifiedForCapture, // a "<x" tag took the modified date: the file has no capture date
    NoDate, // a tag had no date at all (no file, or it cannot be read)
};
DateMark dateMarkOf(const RowDates &dates, DateNeeds needs);
