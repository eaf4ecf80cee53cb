/*
 * Checks how a list of phrases is joined into lines no wider than a given width, with line breaks
 * only between phrases. Each row names a text instead of a number for the width, and it is
 * measured in the same font as the phrases, so the expected breaks do not depend on pixel sizes.
 */
#include "ui/phrasewrap.h"

#include <QApplication>
#include <QFontMetrics>
#include <QtTest>

class TestPhraseWrap : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wrap_data()
    {
        QTest::addColumn<QStringList>("phrases");
        QTest::addColumn<QString>("widthOf"); // the line width is this text's
        QTest::addColumn<QString>("wrapped");
        // The first two phrases are exactly as wide as the line, so a line that is just full must
        // still be accepted.
        QTest::newRow("phrases fill a line up to the width")
            << QStringList { QStringLiteral("ああ"), QStringLiteral("いい"), QStringLiteral("うう") }
            << QStringLiteral("ああいい") << QStringLiteral("ああいい\nうう");
        // The width has room for both phrases, so only the full stop can cause this break.
        QTest::newRow("a full stop ends its line")
            << QStringList { QStringLiteral("ああ。"), QStringLiteral("いい") } << QStringLiteral("ああいいうううう")
            << QStringLiteral("ああ。\nいい");
        QTest::newRow("a phrase wider than the width stays whole") << QStringList { QStringLiteral("ああああ"),
            QStringLiteral("い") } << QStringLiteral("ああ") << QStringLiteral("ああああ\nい");
        QTest::newRow("no phrases") << QStringList() << QStringLiteral("ああ") << QString();
    }
    void wrap()
    {
        QFETCH(QStringList, phrases);
        QFETCH(QString, widthOf);
        QFETCH(QString, wrapped);
        const QFontMetrics metrics(QApplication::font());
        QCOMPARE(wrapAtPhrases(phrases, metrics, metrics.horizontalAdvance(widthOf)), wrapped);
    }
};

QTEST_MAIN(TestPhraseWrap)
#include "tst_phrasewrap.moc"
