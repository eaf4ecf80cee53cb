#include "serial/kanjinumeral.h"

namespace {

const char16_t digitKanji[] = u"〇一二三四五六七八九";

/// One group of four digits, 1..9999, with 千, 百 and 十; a 1 before them is
/// left out.
void appendGroup(QString &out, int group)
{
    static const char16_t places[] = { u'千', u'百', u'十', 0 };
    int unit = 1000;
    for (const char16_t place : places) {
        const int digit = group / unit % 10;
        unit /= 10;
        if (digit == 0)
            continue;
        if (digit != 1 || !place)
            out.append(QChar(digitKanji[digit]));
        if (place)
            out.append(QChar(place));
    }
}

} // namespace

QString toKanjiNumeral(int n)
{
    if (n <= 0)
        return QString();
    const int oku = n / 100000000;
    const int man = n / 10000 % 10000;
    const int rest = n % 10000;

    QString out;
    out.reserve(20);
    // A group of one closes with its word, written with its 一: 一万, 一億.
    if (oku) {
        appendGroup(out, oku);
        out.append(QChar(u'億'));
    }
    if (man) {
        appendGroup(out, man);
        out.append(QChar(u'万'));
    }
    appendGroup(out, rest);
    return out;
}
