#include "intake/filedate.h"

#include "io/inparts.h"
#include "io/nativepath.h"

#include <QDateTime>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <time.h>
#endif

namespace {

char16_t *putNumber(char16_t *at, int value, int digits)
{
    char16_t buffer[8];
    int n = 0;
    do {
        buffer[n++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0 || n < digits);
    while (n > 0)
        *at++ = buffer[--n];
    return at;
}

// Written by hand into one buffer: the date of every dropped file is
// formatted, and the locale machinery of QDateTime::toString (or a string
// grown a character at a time) costs more than the stat.
QString dateText(int year, int month, int day, int hour, int minute, int second)
{
    char16_t text[32];
    char16_t *at = putNumber(text, year, 4);
    *at++ = u'/';
    at = putNumber(at, month, 2);
    *at++ = u'/';
    at = putNumber(at, day, 2);
    if (hour != 0 || minute != 0 || second != 0) {
        *at++ = u' ';
        at = putNumber(at, hour, 1);
        *at++ = u':';
        at = putNumber(at, minute, 2);
        *at++ = u':';
        at = putNumber(at, second, 2);
    }
    return QString(reinterpret_cast<const QChar *>(text), at - text);
}

} // namespace

QString fileDateText(const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    if (date.year() < 1 || date.year() > 9999) {
        const bool midnight = time.hour() == 0 && time.minute() == 0 && time.second() == 0;
        return dateTime.toString(midnight ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("yyyy/MM/dd H:mm:ss"));
    }
    return dateText(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

std::optional<QString> fileDateOf(const QString &path)
{
    // A NUL ends the path for the system: it would date, and let the list
    // hold, another file than the one named.
    if (path.isEmpty() || path.contains(QChar(0)))
        return std::nullopt;
#ifdef Q_OS_UNIX
    // One stat(), following links as QFileInfo does (which makes three system
    // calls for exists() and lastModified()), and localtime_r, which unlike
    // QDateTime does not stat /etc/localtime again for every file.
    struct stat st;
    if (::stat(nativeFromPath(path).constData(), &st) != 0)
        return std::nullopt;
    struct tm local;
    const time_t seconds = st.st_mtime;
    if (!::localtime_r(&seconds, &local))
        return std::nullopt;
    const int year = local.tm_year + 1900;
    if (year >= 1 && year <= 9999)
        return dateText(year, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
#endif
    // Elsewhere, and for years the fast path cannot write, through the
    // modified time as a QDateTime.
    const std::optional<QDateTime> modified = fileModifiedOf(path);
    if (!modified)
        return std::nullopt;
    return fileDateText(*modified);
}

QVector<std::optional<QString>> fileDatesOf(const QStringList &paths)
{
    QVector<std::optional<QString>> dates(paths.size());
    std::optional<QString> *out = dates.data();
    inParts(int(paths.size()), [&paths, out](int from, int to) {
        for (int i = from; i < to; ++i)
            out[i] = fileDateOf(paths.at(i));
    });
    return dates;
}

QVector<std::optional<QString>> fileDatesOf(const QStringList &paths, const std::function<bool(int dated)> &goOn)
{
    // Large enough for the threads to pay, small enough for the window to
    // get its turns.
    constexpr int block = 2048;
    QVector<std::optional<QString>> dates(paths.size());
    std::optional<QString> *out = dates.data();
    int dated = 0;
    while (dated < paths.size()) {
        const int from = dated;
        const int count = qMin(block, int(paths.size()) - from);
        inParts(count, [&paths, out, from](int a, int b) {
            for (int i = from + a; i < from + b; ++i)
                out[i] = fileDateOf(paths.at(i));
        });
        dated += count;
        if (!goOn(dated))
            break;
    }
    dates.resize(dated);
    return dates;
}

std::optional<QDateTime> fileModifiedOf(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return std::nullopt;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(nativeFromPath(path).constData(), &st) != 0)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(qint64(st.st_mtime));
#else
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime modified = info.lastModified();
    if (!modified.isValid())
        return std::nullopt;
    return modified;
#endif
}
