#pragma once

#include <QDateTime>
#include <QString>

/// The date column's text: "yyyy/MM/dd H:mm:ss", the time left out when it
/// is exactly midnight.
QString dateColumnText(const QDateTime &dateTime);
/// The same for a file's modified time in seconds since the epoch, in local
/// time.
QString dateColumnText(qint64 secondsSinceEpoch);
