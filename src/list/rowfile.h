#pragma once

#include <QString>
#include <QtGlobal>

#include <limits>
#include <memory>

class RenameList;

/// What a row keeps of its file beside its cells, moved with the row.
class RowFileData {
public:
    static constexpr qint64 NoTime = std::numeric_limits<qint64>::min();

    RowFileData() = default;
    RowFileData(const RowFileData &other) { *this = other; }
    RowFileData &operator=(const RowFileData &other);
    RowFileData(RowFileData &&) noexcept = default;
    RowFileData &operator=(RowFileData &&) noexcept = default;

    /// Texts few rows hold: a dropped row reads its name from its path and
    /// shows its file's time, and nearly every path is its own bytes. They
    /// are made on the first write, so a row without them costs one pointer.
    enum Aside { StoredPath, OwnName, OwnDate, AsideCount };
    /// The asides that are cells of the row: 変換前 and the date.
    static constexpr int AsideCells = AsideCount - 1;
    const QString &aside(Aside which) const;
    QString &asideSlot(Aside which);
    /// The path with the file's real bytes; empty where colPath itself is
    /// the path (io/nativepath.h).
    const QString &storedPath() const { return aside(StoredPath); }

    /// The modified time the date cell shows, in seconds since the epoch,
    /// formatted when read; NoTime where the cell holds its own text. Times
    /// beyond 2^62 seconds either way are kept as the nearest within.
    qint64 modified() const
    {
        const qint64 doubled = m_timeAndName - (m_timeAndName & 1);
        return doubled == noTimeDoubled ? NoTime : doubled / 2;
    }
    void setModified(qint64 secondsSinceEpoch)
    {
        constexpr qint64 bound = (qint64(1) << 62) - 1;
        const qint64 doubled
            = secondsSinceEpoch == NoTime ? noTimeDoubled : qBound(-bound, secondsSinceEpoch, bound) * 2;
        m_timeAndName = doubled | (m_timeAndName & 1);
    }
    /// colBefore is the name at the end of colPath, read from it rather than
    /// held twice.
    bool nameFromPath() const { return (m_timeAndName & 1) != 0; }
    void setNameFromPath(bool fromPath) { m_timeAndName = (m_timeAndName - (m_timeAndName & 1)) | qint64(fromPath); }
    /// Set anew whenever one of the row's cells changes, from the list's one
    /// counter when the path does (RenameList::rowStamp); 0 while none was
    /// ever written.
    quint64 changeStamp = 0;

    bool isBlank() const;

private:
    std::unique_ptr<QString[]> m_aside;
    // The time doubled and the name's flag in the lowest bit: a row costs 8
    // bytes less here, at a million rows 8 MB.
    static constexpr qint64 noTimeDoubled = std::numeric_limits<qint64>::min();
    qint64 m_timeAndName = noTimeDoubled;
};
static_assert(sizeof(RowFileData) == sizeof(void *) + 2 * sizeof(qint64));

/// Points the row at the file at path: colPath and colBefore as the user
/// reads them, the path with its real bytes kept beside them where the two
/// differ (a Shift_JIS name). Other columns stay.
void setRowFile(RenameList &list, int row, const QString &path);
