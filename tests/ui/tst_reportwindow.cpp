/*
 * Opens the modal report window, examines it from inside its own event loop, and also tests the
 * line list on its own. whenShown() has to be called before showReportWindow(): it only queues a
 * timer, which fires once the modal window runs its loop. The callback then runs the test's checks
 * and presses OK, which lets showReportWindow() return to the test.
 */
#include "ui/linelistview.h"
#include "ui/reportwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <functional>

class TestReportWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsReportReadOnlyAndScrolls();
    void resizeRule_data();
    void resizeRule();
    void reportsInARowShowOnlyTheirOwnPaths();
    void aHundredThousandLinesAreRowsThatCopy();
    void linesGivenAsTheyAreReachTheLastOne();

private:
    // Runs check on the open Form8 once the modal window is up, then presses OK.
    void whenShown(const std::function<void(ReportWindow *)> &check);
};

void TestReportWindow::whenShown(const std::function<void(ReportWindow *)> &check)
{
    // check is captured by value: the std::function behind the reference is a temporary of the
    // caller's statement and is gone when the timer fires.
    QTimer::singleShot(0, this, [check] {
        auto *window = qobject_cast<ReportWindow *>(QApplication::activeModalWidget());
        QVERIFY(window);
        // A failing QCOMPARE or QVERIFY in check returns from check alone, so OK is still pressed
        // and the modal loop ends.
        check(window);
        auto *ok = window->findChild<QPushButton *>(QStringLiteral("Command1"));
        QVERIFY(ok);
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        ok->click();
        // Closing empties the text for the next report.
        QCOMPARE(window->findChild<LineListView *>(QStringLiteral("Text1"))->toPlainText(), QString());
    });
}

void TestReportWindow::showsReportReadOnlyAndScrolls()
{
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("/home/user/写真/とても長いフォルダの名前/img%1.jpg\r\n").arg(i);
    // Stays false if the window did not open or a check left the lambda early, since a failure in
    // there does not stop this function.
    bool checked = false;
    whenShown([&](ReportWindow *window) {
        QCOMPARE(window->objectName(), QStringLiteral("Form8"));
        QCOMPARE(window->windowTitle(), QStringLiteral("存在しないファイル"));
        QVERIFY(window->isModal());
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
            QStringLiteral("以下のファイルが存在しませんでした"));
        auto *text1 = window->findChild<LineListView *>(QStringLiteral("Text1"));
        QCOMPARE(text1->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The list gives its lines back joined by a plain newline, and the break after the last
        // line is kept.
        QCOMPARE(text1->toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(text1->verticalScrollBar()->isVisible());
        QVERIFY(text1->verticalScrollBar()->maximum() > 0);
        QVERIFY(text1->horizontalScrollBar()->isVisible());
        QVERIFY(text1->palette().color(QPalette::Base) != QApplication::palette().color(QPalette::Base));
        // Typing changes nothing.
        const QString before = text1->toPlainText();
        QTest::keyClicks(text1, QStringLiteral("abc"));
        QCOMPARE(text1->toPlainText(), before);
        const QRect screen = window->screen()->geometry();
        // Dividing by 4 allows for a few pixels of difference: centres at 400 and 403 both give
        // 100.
        QCOMPARE(window->frameGeometry().center().x() / 4, screen.center().x() / 4);
        checked = true;
    });
    showReportWindow(
        nullptr, QStringLiteral("存在しないファイル"), QStringLiteral("以下のファイルが存在しませんでした"), text);
    QVERIFY(checked);
}

void TestReportWindow::resizeRule_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("textSize");
    // Width less 120 twips (8 px), height less 1080 twips (72 px).
    QTest::newRow("larger") << QSize(600, 400) << QSize(592, 328);
    QTest::newRow("smaller") << QSize(300, 200) << QSize(292, 128);
}

void TestReportWindow::resizeRule()
{
    QFETCH(QSize, size);
    QFETCH(QSize, textSize);
    ReportWindow window;
    window.show();
    // The window is shown first, since a hidden widget gets its resize event only when it is
    // shown.
    window.resize(size);
    QCOMPARE(window.findChild<LineListView *>(QStringLiteral("Text1"))->size(), textSize);

    // At the minimised height of 360 twips (24 px) nothing is resized.
    window.resize(size.width() + 40, 24);
    // A platform may refuse so low a window, and then there is nothing to check. The extra 40
    // pixels of width make an unwanted resize visible: 600 + 40 - 8 would give 632 instead of 592.
    if (window.height() == 24)
        QCOMPARE(window.findChild<LineListView *>(QStringLiteral("Text1"))->size(), textSize);
}

void TestReportWindow::reportsInARowShowOnlyTheirOwnPaths()
{
    QStringList seen;
    auto record = [&](ReportWindow *window) {
        seen << window->windowTitle() + QLatin1Char(':')
                + window->findChild<LineListView *>(QStringLiteral("Text1"))->toPlainText();
    };
    whenShown(record);
    showReportWindow(nullptr, QStringLiteral("重複ファイル"), QStringLiteral("以下のファイルが重複していました"),
        QStringLiteral("/a\r\n"));
    whenShown(record);
    showReportWindow(nullptr, QStringLiteral("存在しないファイル"),
        QStringLiteral("以下のファイルが存在しませんでした"), QStringLiteral("/b\r\n"));
    QCOMPARE(seen, QStringList({ QStringLiteral("重複ファイル:/a\n"), QStringLiteral("存在しないファイル:/b\n") }));
}

// A text box laid out every line of a long report before it opened; the list
// holds one row per line and copies the picked ones back as lines.
void TestReportWindow::aHundredThousandLinesAreRowsThatCopy()
{
    const int lines = 100000;
    QString text;
    // The longest line, with img99999 and its line break, has 23 characters, so 24 for each line
    // avoids growing the string in the loop.
    text.reserve(lines * 24);
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("/data/写真/img%1.jpg\r\n").arg(i);
    bool checked = false;
    whenShown([&](ReportWindow *window) {
        auto *text1 = window->findChild<LineListView *>(QStringLiteral("Text1"));
        QCOMPARE(text1->lineCount(), lines);
        QCOMPARE(text1->model()->rowCount(), lines);
        QCOMPARE(text1->model()->index(lines - 1, 0).data().toString(), QStringLiteral("/data/写真/img99999.jpg"));
        text1->setFocus();
        // Rows count from 0 as the image numbers do, so rows 2 and 3 are img2 and img3.
        text1->selectionModel()->select(QItemSelection(text1->model()->index(2, 0), text1->model()->index(3, 0)),
            QItemSelectionModel::ClearAndSelect);
        QTest::keySequence(text1, QKeySequence::Copy);
        // Copied lines end in \r\n, the last one too, unlike toPlainText(), which uses \n.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("/data/写真/img2.jpg\r\n/data/写真/img3.jpg\r\n"));
        checked = true;
    });
    showReportWindow(
        nullptr, QStringLiteral("存在しないファイル"), QStringLiteral("以下のファイルが存在しませんでした"), text);
    QVERIFY(checked);
}

// Lines handed over as a list are shown as they are, and the rows placed
// in batches between the window's turns still reach the last line.
void TestReportWindow::linesGivenAsTheyAreReachTheLastOne()
{
    const int count = 70000;
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("第%1回_講義").arg(i);
    LineListView view;
    view.resize(300, 200);
    view.setLines(lines);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.lineCount(), count);
    QCOMPARE(view.lines(), lines);
    // The wait runs the event loop, which gives the batches their turns. Scrolling to the end
    // before the range is nearly complete could stop short of the last line.
    QTRY_VERIFY(view.verticalScrollBar()->maximum() > count - 20);
    view.scrollToBottom();
    QCoreApplication::processEvents();
    const QModelIndex last = view.model()->index(count - 1, 0);
    QVERIFY(view.viewport()->rect().contains(view.visualRect(last).center()));
    // Finding a row by position must agree with finding a position by row, even at the far end.
    QCOMPARE(view.indexAt(view.visualRect(last).center()), last);
}

QTEST_MAIN(TestReportWindow)
#include "tst_reportwindow.moc"
