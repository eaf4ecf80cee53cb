/*
 * Gives a file's modification time as text, or nullopt when the path is empty, nothing exists
 * there or the time is invalid.
 */
#include "files/filedate.h"

#include <QDateTime>
#include <QFileInfo>

QString fileDateText(const QDateTime &dateTime)
{
    const QTime time = dateTime.time();
    // Exactly midnight drops the time: 2024/01/05 0:00:00 becomes 2024/01/05.
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return dateTime.toString(QStringLiteral("yyyy/MM/dd"));
    return dateTime.toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
}

std::optional<QString> fileDateOf(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime modified = info.lastModified();
    if (!modified.isValid())
        return std::nullopt;
    return fileDateText(modified);
}
