/*
 * Pins the exact wording of the texts for a renaming run and for the list's counts, and the form
 * of the window title, so a change of wording has to be made here as well.
 */
#include "app/statustext.h"

#include <QtTest>

class TestStatusText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void renameRunText_data()
    {
        QTest::addColumn<int>("renamed");
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("missing");
        QTest::addColumn<QString>("text");
        QTest::newRow("all renamed") << 3 << 0 << 0 << QStringLiteral("3件の名前を変更しました");
        QTest::newRow("none renamed") << 0 << 0 << 0 << QStringLiteral("0件の名前を変更しました");
        // A count of zero leaves its phrase out: with nothing missing the brackets name the
        // failures alone.
        QTest::newRow("failures") << 2 << 1 << 0
                                  << QStringLiteral("2件の名前を変更しました（変更できなかったファイル 1件）");
        QTest::newRow("failures and missing files, digits grouped")
            << 100000 << 2 << 1500
            << QStringLiteral(
                   "100,000件の名前を変更しました（変更できなかったファイル 2件、存在しないファイル 1,500件）");
    }
    void renameRunText()
    {
        QFETCH(int, renamed);
        QFETCH(int, failed);
        QFETCH(int, missing);
        QFETCH(QString, text);
        // The leading :: reaches the function under test, which this slot of the same name would
        // hide.
        QCOMPARE(::renameRunText({ renamed, failed, missing }), text);
    }

    void listCountsAndTitle()
    {
        QCOMPARE(listCountsText(5460, 12), QStringLiteral("ファイル 5,460件　名前の変更待ち 12件"));
        QCOMPARE(windowTitleFor(QString()), QStringLiteral("Vemora"));
        // Qt shows [*] in a window title as the mark of unsaved changes, or as nothing.
        QCOMPARE(windowTitleFor(QStringLiteral("/home/u/旅行/京都.vmr")), QStringLiteral("京都.vmr[*] - Vemora"));
        QCOMPARE(windowTitleFor(QStringLiteral("C:\\data\\list.vmr")), QStringLiteral("list.vmr[*] - Vemora"));
    }
};

QTEST_GUILESS_MAIN(TestStatusText)
#include "tst_statustext.moc"
