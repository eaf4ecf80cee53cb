/*
 * Fills lines greedily with whole phrases, measuring each candidate line before it takes the next
 * phrase.
 */
#include "ui/phrasewrap.h"

#include <QFontMetrics>

QString wrapAtPhrases(const QStringList &phrases, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    QString line;
    for (const QString &phrase : phrases) {
        // Without the isEmpty test a first phrase wider than width would put out an empty line.
        if (!line.isEmpty() && metrics.horizontalAdvance(line + phrase) > width) {
            lines << line;
            line.clear();
        }
        line += phrase;
        if (phrase.endsWith(QChar(0x3002))) {
            lines << line;
            line.clear();
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join(QLatin1Char('\n'));
}
