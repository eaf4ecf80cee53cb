/*
 * Compares the widths from TextWidthMeter with those QFontMetrics gives for the same font and
 * text, which serve as the truth throughout. Plain texts are checked as sums of single advances,
 * texts that need shaping as a whole, and lists of texts through widths(), which shares work
 * between common starts. The meter keeps advances and sums between calls, so several tests ask the
 * same object twice or switch its font to show that kept values never give a wrong width.
 */
#include "window/textwidthmeter.h"

#include <QFontMetrics>
#include <QtTest>

class TestTextWidthMeter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matchesShapedWidthWithoutKerning_data();
    void matchesShapedWidthWithoutKerning();
    void textsThatNeedShapingAreMeasuredWhole_data();
    void textsThatNeedShapingAreMeasuredWhole();
    void followsAChangedFont();
    void eachOfManyHasItsOwnWidth_data();
    void eachOfManyHasItsOwnWidth();
};

void TestTextWidthMeter::matchesShapedWidthWithoutKerning_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty text") << QString();
    QTest::newRow("Japanese file name") << QStringLiteral("講義資料_0001.txt");
    QTest::newRow("full path") << QStringLiteral("/home/user/写真/2024年（夏）/IMG_0001.JPG");
    QTest::newRow("Latin with accents") << QStringLiteral("Été Ærø déjà vu Straße.pdf");
    QTest::newRow("Cyrillic and Greek") << QStringLiteral("файл αβγ.txt");
    QTest::newRow("half-width katakana") << QStringLiteral("ﾊﾝｶｸｶﾀｶﾅ.txt");
    QTest::newRow("full-width forms") << QStringLiteral("／＜＞？｜￥，；：～");
}

// With kerning off, shaping adds nothing to these texts: the sum of the
// characters' advances must be exactly what QFontMetrics gives.
void TestTextWidthMeter::matchesShapedWidthWithoutKerning()
{
    QFETCH(QString, text);
    QFont font;
    font.setPointSize(9);
    // Kerning moves neighbouring characters closer or apart depending on the pair, so with it on a
    // sum of single advances could differ from the shaped width.
    font.setKerning(false);
    TextWidthMeter meter;
    QCOMPARE(meter.width(font, text), QFontMetrics(font).horizontalAdvance(text));
    // Second time from the looked-up advances.
    QCOMPARE(meter.width(font, text), QFontMetrics(font).horizontalAdvance(text));
}

void TestTextWidthMeter::textsThatNeedShapingAreMeasuredWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("combining accent") << QStringLiteral("cafe\u0301.txt");
    // The first character takes two UTF-16 units, a surrogate pair, so neither unit has a
    // meaningful advance of its own.
    QTest::newRow("character outside the BMP") << QStringLiteral("𠮷野家.txt");
    // Arabic letters change shape with their neighbours, and their widths can change too.
    QTest::newRow("Arabic joins") << QStringLiteral("ملف.txt");
    QTest::newRow("zero-width joiner") << QStringLiteral("a\u200Db.txt");
    QTest::newRow("tab") << QStringLiteral("a\tb");
}

void TestTextWidthMeter::textsThatNeedShapingAreMeasuredWhole()
{
    QFETCH(QString, text);
    QFont font;
    font.setPointSize(9);
    // Kerning stays at the font's default here: a text measured whole must match QFontMetrics
    // either way.
    TextWidthMeter meter;
    QCOMPARE(meter.width(font, text), QFontMetrics(font).horizontalAdvance(text));
}

void TestTextWidthMeter::followsAChangedFont()
{
    QFont small;
    small.setPointSize(9);
    small.setKerning(false);
    QFont large = small;
    large.setPointSize(20);
    const QString text = QStringLiteral("講義資料_0001.txt");
    // One meter serves both fonts, so advances looked up at 9 points must not be used at 20. The
    // last check asks for both sizes again, after the switch.
    TextWidthMeter meter;
    QCOMPARE(meter.width(small, text), QFontMetrics(small).horizontalAdvance(text));
    QCOMPARE(meter.width(large, text), QFontMetrics(large).horizontalAdvance(text));
    QVERIFY(meter.width(large, text) > meter.width(small, text));
}

void TestTextWidthMeter::eachOfManyHasItsOwnWidth_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("no texts") << QStringList();
    QTest::newRow("paths in one folder, the widest last")
        << QStringList { QStringLiteral("/home/user/写真/IMG_0001.JPG"), QStringLiteral("/home/user/写真/IMG_0002.JPG"),
               QStringLiteral("/home/user/写真/IMG_0003_WWWWWW.JPG") };
    // The second text ends within the first and the third shares just the nine characters of
    // /folder/i with both. Sums kept for the rest of the first text must not leak into the third.
    QTest::newRow("a text shorter than the one before, then a longer one")
        << QStringList { QStringLiteral("/folder/iiii"), QStringLiteral("/folder/i"),
               QStringLiteral("/folder/iWWWWW") };
    QTest::newRow("the widest first") << QStringList { QStringLiteral("講義資料_WWWW.txt"),
        QStringLiteral("講義資料_1.txt") };
    // The outer texts share cafeWW, but the one between them has a combining accent after cafe and
    // is measured whole. It must not disturb the sums used for the third.
    QTest::newRow("one that needs shaping between two alike") << QStringList { QStringLiteral("cafeWW.txt"),
        QStringLiteral("cafe\u0301WWWWWWW.txt"), QStringLiteral("cafeWWW.txt") };
    // Four characters, abcd, are common to the last two texts, so the sum has to restart from
    // there and not from the eight shared before.
    QTest::newRow("a prefix, then a text that shares only part of it")
        << QStringList { QStringLiteral("abcdefghWWWW"), QStringLiteral("abcdefgh"), QStringLiteral("abcdiiii") };
}

// Texts of one column are measured together, sharing the sums over their
// common starts: each width is still the text's own.
void TestTextWidthMeter::eachOfManyHasItsOwnWidth()
{
    QFETCH(QStringList, texts);
    QFont font;
    font.setPointSize(9);
    font.setKerning(false);
    QVector<QStringView> views;
    QVector<int> expected;
    for (const QString &text : texts) {
        // A view does not own its characters; they stay valid because texts lives until the end of
        // the test.
        views << text;
        expected << QFontMetrics(font).horizontalAdvance(text);
    }
    TextWidthMeter meter;
    QVector<int> widths;
    meter.widths(font, views, widths);
    QCOMPARE(widths, expected);
    // Again, from the looked-up advances and the sums kept from before,
    // appended after what widths already holds.
    meter.widths(font, views, widths);
    // With three texts, widths now holds six values: the first three untouched, then the same
    // three again.
    QCOMPARE(widths, expected + expected);
}

// QTEST_MAIN sets up the application object that fonts need before any test runs.
QTEST_MAIN(TestTextWidthMeter)
#include "tst_textwidthmeter.moc"
