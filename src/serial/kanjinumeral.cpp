#include "serial/kanjinumeral.h"

namespace {

const char16_t digitKanji[] = u"〇一二三四五六七八九";

void appendPlace(QString &out, int digit, char16_t placeWord, bool oneIsWritten)
{
    if (digit == 0)
        return;
    if (digit != 1 || oneIsWritten)
        out.append(QChar(digitKanji[digit]));
    if (placeWord)
        out.append(QChar(placeWord));
}

} // namespace

QString toKanjiNumeral(int n)
{
    if (n <= 0 || n > 999999)
        return QString();
    const int d6 = n / 100000;
    const int d5 = n / 10000 % 10;
    const int d4 = n / 1000 % 10;
    const int d3 = n / 100 % 10;
    const int d2 = n / 10 % 10;
    const int d1 = n % 10;

    QString out;
    out.reserve(12);
    // The hundred-thousands digit is the tens of 万; its 万 comes from the
    // ten-thousands place, or stands alone when that digit is 0.
    appendPlace(out, d6, u'十', false);
    appendPlace(out, d5, u'万', true);
    if (d6 != 0 && d5 == 0)
        out.append(QChar(u'万'));
    appendPlace(out, d4, u'千', false);
    appendPlace(out, d3, u'百', false);
    appendPlace(out, d2, u'十', false);
    appendPlace(out, d1, 0, true);
    return out;
}
