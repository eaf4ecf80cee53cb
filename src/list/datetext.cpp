#include "list/datetext.h"

#include <QDate>
#include <QTime>

#include <ctime>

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

// Written by hand into one buffer: the date of every listed file is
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

QString dateColumnText(const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    if (date.year() < 1 || date.year() > 9999) {
        const bool midnight = time.hour() == 0 && time.minute() == 0 && time.second() == 0;
        return dateTime.toString(midnight ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("yyyy/MM/dd H:mm:ss"));
    }
    return dateText(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

QString dateColumnText(qint64 secondsSinceEpoch)
{
#ifdef Q_OS_UNIX
    // localtime_r, which unlike QDateTime does not look at /etc/localtime
    // again for every file.
    struct tm local;
    const time_t seconds = time_t(secondsSinceEpoch);
    if (qint64(seconds) == secondsSinceEpoch && ::localtime_r(&seconds, &local)) {
        const int year = local.tm_year + 1900;
        if (year >= 1 && year <= 9999)
            return dateText(year, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    }
#endif
    return dateColumnText(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch));
}
