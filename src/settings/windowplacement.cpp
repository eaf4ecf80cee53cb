/*
 * Stores a window placement as one record of five numbers and reads it back. Reading gives up at
 * the first number that is missing or out of range, so a caller gets a complete placement or none.
 * Whether the rectangle still suits the present screens is left to a separate test that the caller
 * makes.
 */
#include "settings/windowplacement.h"

#include "io/recordline.h"
#include "io/safefile.h"
#include "io/startupfile.h"

#include <QDir>
#include <QFile>

QString windowPlacementPath(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("window.cfg"));
}

QByteArray windowPlacementBytes(const WindowPlacement &placement)
{
    RecordLineWriter writer;
    const QRect &g = placement.geometry;
    // readWindowPlacement() takes the numbers back by position: x is 0, y 1, width 2, height 3,
    // maximised 4. A change of order here has to be made there too.
    for (const int value : { g.x(), g.y(), g.width(), g.height(), placement.maximized ? 1 : 0 })
        writer.addNumber(value);
    writer.endRecord();
    return writer.toBytes();
}

std::optional<WindowPlacement> readWindowPlacement(const QByteArray &bytes)
{
    RecordLineReader reader = RecordLineReader::fromBytes(bytes);
    qint64 values[5];
    for (qint64 &value : values) {
        const std::optional<qint64> read = reader.readNumber();
        if (!read)
            return std::nullopt;
        value = *read;
    }
    // A hand-edited or damaged file: nothing beyond what a screen could show.
    const qint64 limit = 1 << 20;
    for (const qint64 value : values) {
        // Tested while still qint64, since the casts to int below could change a larger number.
        // Negative x and y pass: a screen left of the primary one has them.
        if (value < -limit || value > limit)
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0 || (values[4] != 0 && values[4] != 1))
        return std::nullopt;
    return WindowPlacement { QRect(int(values[0]), int(values[1]), int(values[2]), int(values[3])), values[4] == 1 };
}

bool fitsAScreen(const QRect &geometry, const QVector<QRect> &screens)
{
    // A window spanning two screens fails, and so does any window when the list is empty.
    for (const QRect &screen : screens) {
        if (screen.contains(geometry))
            return true;
    }
    return false;
}

std::optional<WindowPlacement> loadWindowPlacement(const QString &dataDir)
{
    // The file is five numbers: anything long is not ours.
    const StartupFile file(windowPlacementPath(dataDir), 256);
    if (!file.isRead())
        return std::nullopt;
    return readWindowPlacement(file.bytes());
}

bool saveWindowPlacement(const QString &dataDir, const WindowPlacement &placement)
{
    return bool(writeFileSafely(
        windowPlacementPath(dataDir), windowPlacementBytes(placement), FolderSync::Now, FileAccess::Private));
}
