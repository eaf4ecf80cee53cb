// Every 32-bit input: the numeral uses only its fourteen characters, is empty
// exactly for 0 and for negative values, and reads back as the number.
#include "serial/kanjinumeral.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>

static int digitOf(QChar c)
{
    static const QString digits = QString::fromUtf8("一二三四五六七八九");
    return int(digits.indexOf(c)) + 1;
}

// Reads a positional numeral back: digits, 十 百 千 within a group of four, 万
// or 億 closing it, each group word once and 億 before 万.
static long long readBack(const QString &text)
{
    long long total = 0, section = 0, digit = 0;
    long long lastWord = 0;
    for (const QChar c : text) {
        if (const int d = digitOf(c)) {
            if (digit)
                std::abort(); // two digits in a row
            digit = d;
        } else if (c == QChar(0x5341) || c == QChar(0x767E) || c == QChar(0x5343)) { // 十 百 千
            const int unit = c == QChar(0x5341) ? 10 : c == QChar(0x767E) ? 100 : 1000;
            section += (digit ? digit : 1) * unit;
            digit = 0;
        } else if (c == QChar(0x4E07) || c == QChar(0x5104)) { // 万 億
            const long long word = c == QChar(0x4E07) ? 10000 : 100000000;
            if (section + digit == 0 || (lastWord && lastWord <= word))
                std::abort(); // a group word without its group, or out of order
            total += (section + digit) * word;
            section = digit = 0;
            lastWord = word;
        } else {
            std::abort(); // a character outside the numeral's set
        }
    }
    return total + section + digit;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int32_t n = 0;
    std::memcpy(&n, data, size < sizeof n ? size : sizeof n);
    const QString text = toKanjiNumeral(n);
    const bool inDomain = n >= 0;
    if (text.isEmpty() != (!inDomain || n == 0))
        std::abort();
    if (inDomain && readBack(text) != n)
        std::abort();
    if (text.size() > 19)
        std::abort();
    return 0;
}
