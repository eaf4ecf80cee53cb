/*
 * Runs a progress window against a real QMainWindow and event loop, checking its label text, when
 * its dialog appears and whether the user can stop the task. The window tests call begin(), then
 * advance() with the running count, then end(); a true result from advance() tells the task to go
 * on. Timing is steered by setShowDelay() and nextTurn(): a delay of 0 lets the dialog open at the
 * next turn, while a huge one holds it back. dialog() is null as long as no window has opened, and
 * again after end().
 */
#include "window/progresswindow.h"

#include <QMainWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

class TestProgressWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countsInJapanese_data();
    void countsInJapanese();
    void cancelStopsATaskThatOffersIt();
    void aTaskThatCannotStopHasNoWayToCancel();
    void quickTaskShowsNoWindow();
    void waitingCallerGetsItsTurnAfterFastItems();
    void aSlowItemAfterQuickOnesIsShownSoon();
};

void TestProgressWindow::countsInJapanese_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("with a total") << qint64(1234) << qint64(100000)
                                  << QStringLiteral("ファイルを取り込んでいます\n1,234 / 100,000件");
    // A total of 0 stands for an unknown total, so the text gives the count alone, without a
    // slash.
    QTest::newRow("unknown total") << qint64(56789) << qint64(0)
                                   << QStringLiteral("ファイルを取り込んでいます\n56,789件");
    // A count of 12 against a total of 10 is held at the total and reads 10 / 10.
    QTest::newRow("never past the total")
        << qint64(12) << qint64(10) << QStringLiteral("ファイルを取り込んでいます\n10 / 10件");
}

void TestProgressWindow::countsInJapanese()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(progressText(QStringLiteral("ファイルを取り込んでいます"), done, total), text);
}

// Waits out the pause between two turns of the event loop.
static void nextTurn()
{
    // qWait() keeps the event loop running while it waits, so events already queued are handled
    // during the pause too.
    QTest::qWait(40);
}

void TestProgressWindow::cancelStopsATaskThatOffersIt()
{
    QMainWindow main;
    main.show();
    ProgressWindow progress(&main);
    progress.setShowDelay(0);
    progress.begin(QStringLiteral("ファイルの名前を変更しています"), 10, Stopping::Offered);
    nextTurn();
    QVERIFY(progress.advance(3));
    QProgressDialog *dialog = progress.dialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), &main);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->labelText(), QStringLiteral("ファイルの名前を変更しています\n3 / 10件"));
    QPushButton *cancel = dialog->findChild<QPushButton *>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("キャンセル"));
    // The task learns of the click from the return value of its next advance(), which turns false.
    cancel->click();
    nextTurn();
    QVERIFY(!progress.advance(4));
    progress.end();
    QVERIFY(!progress.dialog());

    // The next task starts afresh.
    progress.begin(QStringLiteral("ファイルを取り込んでいます"), 5, Stopping::Offered);
    nextTurn();
    QVERIFY(progress.advance(1));
    progress.end();
}

void TestProgressWindow::aTaskThatCannotStopHasNoWayToCancel()
{
    QMainWindow main;
    main.show();
    ProgressWindow progress(&main);
    progress.setShowDelay(0);
    progress.begin(QStringLiteral("ファイルを保存しています"), 10, Stopping::NotOffered);
    nextTurn();
    QVERIFY(progress.advance(5));
    QProgressDialog *dialog = progress.dialog();
    QVERIFY(dialog);
    QVERIFY(!dialog->findChild<QPushButton *>());
    // Without a button, Escape and closing the window are the ways left to dismiss a dialog.
    // Neither may make advance() return false or leave the window hidden.
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    nextTurn();
    QVERIFY(progress.advance(6));
    QVERIFY(progress.dialog() && progress.dialog()->isVisible());
    progress.end();
    QVERIFY(!progress.dialog());
}

void TestProgressWindow::quickTaskShowsNoWindow()
{
    QMainWindow main;
    main.show();
    ProgressWindow progress(&main);
    // 3,600,000 is far beyond the pause below, so advance() gets a turn but still may not open the
    // window.
    progress.setShowDelay(60 * 60 * 1000);
    progress.begin(QStringLiteral("ファイルを取り込んでいます"), 3, Stopping::Offered);
    nextTurn();
    QVERIFY(progress.advance(3));
    QVERIFY(!progress.dialog());
    progress.end();
}

// Items that went by quickly, then a caller that waits on other work and
// asks for turns with the count it has: its first call after the pause takes
// the turn (here: opens the window), not one many calls later.
void TestProgressWindow::waitingCallerGetsItsTurnAfterFastItems()
{
    QMainWindow main;
    main.show();
    ProgressWindow progress(&main);
    progress.setShowDelay(60 * 60 * 1000);
    progress.begin(QStringLiteral("名前の変更を準備しています"), 100000, Stopping::NotOffered);
    for (qint64 done = 1; done <= 100000; ++done)
        progress.advance(done);
    QVERIFY(!progress.dialog());
    // The long delay kept the window shut during the loop. With 0, the very next turn can open it,
    // so dialog() shows whether the single advance() below took that turn.
    progress.setShowDelay(0);
    nextTurn();
    progress.advance(100000);
    QVERIFY(progress.dialog());
    progress.end();
}

// Quick items read the clock only now and then; one that took long still
// gets its turn within a few items.
void TestProgressWindow::aSlowItemAfterQuickOnesIsShownSoon()
{
    QMainWindow main;
    main.show();
    ProgressWindow progress(&main);
    progress.setShowDelay(0);
    const qint64 total = 100000;
    progress.begin(QStringLiteral("コピーしています"), total, Stopping::NotOffered);
    qint64 done = 0;
    while (done < 50000)
        QVERIFY(progress.advance(++done));
    nextTurn();
    // done is 50000 here, so the slow item is 50001 and the loop below goes on to 50016.
    const qint64 slow = done + 1;
    for (int i = 0; i < 16; ++i)
        QVERIFY(progress.advance(++done));
    QVERIFY(progress.dialog());
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    // The dialog may have opened during the quick items already, so its existence proves little.
    // The label has to show a count from 50,001 to 50,016, which only a turn taken after the pause
    // can have written.
    bool shown = false;
    for (qint64 d = slow; d <= done; ++d)
        shown = shown || progress.dialog()->labelText().contains(locale.toString(d) + QStringLiteral(" / "));
    QVERIFY2(shown, qPrintable(progress.dialog()->labelText()));
    progress.end();
}

QTEST_MAIN(TestProgressWindow)
#include "tst_progresswindow.moc"
