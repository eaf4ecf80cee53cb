/*
 * Checks toKanjiNumeral from three sides. A table fixes chosen spellings, edge values included. A
 * sweep over 10000 to 10999 compares each numeral with that of its remainder. A small reader then
 * turns every numeral from 1 to 1009999 back into a number, so a wrong spelling outside the table
 * shows up too. The tests share no state and need no window.
 */
#include "serial/kanjinumeral.h"

#include <QtTest>

class TestKanjiNumeral : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void converts_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        // The names and the expected texts are plain char literals. Only the expected text goes
        // through fromUtf8, since it is the one that holds kanji.
        const struct {
            const char *name;
            int n;
            const char *kanji;
        } rows[] = {
            { "zero is the empty text", 0, "" },
            { "one", 1, "一" },
            { "ten has no leading one", 10, "十" },
            { "eleven", 11, "十一" },
            { "twenty", 20, "二十" },
            { "hundred has no leading one", 100, "百" },
            { "zero tens skipped", 101, "百一" },
            { "zero units skipped", 110, "百十" },
            { "three digits", 351, "三百五十一" },
            { "thousand has no leading one", 1000, "千" },
            { "zero hundreds and tens skipped", 1001, "千一" },
            { "ones at thousands, hundreds and tens", 1111, "千百十一" },
            { "offset example", 3600, "三千六百" },
            { "ten thousand keeps its one", 10000, "一万" },
            { "ten thousand and five", 10005, "一万五" },
            { "one before man, none before sen", 11000, "一万千" },
            { "five digits", 12345, "一万二千三百四十五" },
            { "the largest value of a list of 5,460 rows", 15459, "一万五千四百五十九" },
            { "middle zeros skipped", 20305, "二万三百五" },
            { "hundred thousand gets a lone man", 100000, "十万" },
            { "lone man before thousands", 105000, "十万五千" },
            { "hundred thousands and ten thousands share one man", 110000, "十一万" },
            { "twelve man", 120000, "十二万" },
            { "six digits", 999999, "九十九万九千九百九十九" },
            { "a million has no leading one before hyaku", 1000000, "百万" },
            { "a million and ten thousand", 1010000, "百一万" },
            { "largest value a full list numbers", 1009999, "百万九千九百九十九" },
            { "ten million", 10000000, "千万" },
            { "hundred million keeps its one", 100000000, "一億" },
            { "oku, man and the rest", 123456789, "一億二千三百四十五万六千七百八十九" },
            { "oku without man", 200000001, "二億一" },
            { "largest 32-bit value", 2147483647, "二十一億四千七百四十八万三千六百四十七" },
            { "below the domain is empty", -1, "" },
        };
        // Each entry becomes a row of its own, so a failure reports the name of the case and the
        // others still run.
        for (const auto &r : rows)
            QTest::newRow(r.name) << r.n << QString::fromUtf8(r.kanji);
    }

    void converts()
    {
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(toKanjiNumeral(n), expected);
    }

    void everyValueFromTenThousandHasExactlyOneMan()
    {
        const QString one = QStringLiteral("一万");
        // At 10000 the remainder is 0, whose numeral is empty, and nothing is left after 一万
        // either. At 10005 both sides are 五.
        for (int n = 10000; n <= 10999; ++n) {
            const QString k = toKanjiNumeral(n);
            QCOMPARE(k.count(QChar(u'万')), 1);
            QVERIFY2(k.startsWith(one), qPrintable(QString::number(n)));
            // The rest is the numeral of the remainder, as written on its own.
            QCOMPARE(k.mid(one.size()), toKanjiNumeral(n - 10000));
        }
    }

    // Read back with the usual rules of kanji numerals; every value a full
    // list can number, its largest offset included, must read as itself.
    void readsBackAsItselfOverTheWholeDomain()
    {
        // A digit's position is its value: 五 is found at 5. 〇 is at 0 and other characters give
        // -1, so the test d > 0 accepts neither as a digit.
        const QString digits = QStringLiteral("〇一二三四五六七八九");
        for (int n = 1; n <= 1009999; ++n) {
            const QString k = toKanjiNumeral(n);
            int total = 0;
            int section = 0;
            // -1 means that no digit is waiting. A place character then counts once, so 百 alone
            // adds 100 while 三百 adds 300.
            int pending = -1;
            bool ok = !k.isEmpty();
            for (QChar c : k) {
                const int d = int(digits.indexOf(c));
                if (d > 0 && pending < 0) {
                    pending = d;
                } else if (c == QChar(u'十') || c == QChar(u'百') || c == QChar(u'千')) {
                    const int place = c == QChar(u'十') ? 10 : c == QChar(u'百') ? 100 : 1000;
                    section += (pending < 0 ? 1 : pending) * place;
                    pending = -1;
                } else if (c == QChar(u'万') && total == 0) {
                    // For 12345, 一 waits and 万 makes total 10000. Then 二千三百四十 brings section to
                    // 2340, and the waiting 五 is added after the loop.
                    total = (section + qMax(pending, 0)) * 10000;
                    section = 0;
                    pending = -1;
                } else {
                    // Two digits in a row, a second 万, 〇 or an unknown character such as 億 ends
                    // here.
                    ok = false;
                    break;
                }
            }
            total += section + qMax(pending, 0);
            if (!ok || total != n)
                QFAIL(qPrintable(QStringLiteral("%1 gave %2").arg(n).arg(k)));
        }
    }
};

QTEST_GUILESS_MAIN(TestKanjiNumeral)
#include "tst_kanjinumeral.moc"
