#pragma once

#include <QString>

#include <limits>

class RenameList;

/// What a row keeps of its file beside its cells, moved with the row.
struct RowFileData {
    static constexpr qint64 NoTime = std::numeric_limits<qint64>::min();
    /// The path with the file's real bytes; empty where colPath itself is
    /// the path (files/nativepath.h).
    QString storedPath;
    /// The modified time the date cell shows, in seconds since the epoch,
    /// formatted when read; NoTime where the cell holds its own text.
    qint64 modified = NoTime;
    /// colBefore is the name at the end of colPath, read from it rather than
    /// held twice.
    bool nameFromPath = false;

    bool isBlank() const { return storedPath.isEmpty() && modified == NoTime && !nameFromPath; }
};

/// Points the row at the file at path: colPath and colBefore as the user
/// reads them, the path with its real bytes kept beside them where the two
/// differ (a Shift_JIS name). Other columns stay.
void setRowFile(RenameList &list, int row, const QString &path);
