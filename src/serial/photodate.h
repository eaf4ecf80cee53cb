#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

#include <optional>

// The one place that calls exiv2. It links Qt Core and exiv2 alone (its own
// small library), so that a photo's metadata never reaches the rest of the
// program but as a date.

/// When the photo in data was taken: its Exif DateTimeOriginal, the camera's
/// clock read as local time. nullopt when data is no image exiv2 reads, has
/// no such tag, or the tag holds no valid date. Never throws.
std::optional<QDateTime> captureDateOfImage(QByteArrayView data);

/// The same for the file at nativePath (the bytes the system takes). Only a
/// regular file is opened: a FIFO or a device would block or never end.
std::optional<QDateTime> captureDateOfFile(const QByteArray &nativePath);

/// A DateTimeOriginal text, "yyyy:MM:dd HH:mm:ss" (some writers use "-"
/// in the date or "T" between the two); nullopt for anything else, the
/// blank "    :  :     :  :  " of a camera without a clock included.
std::optional<QDateTime> exifDateTimeFromText(QByteArrayView text);
