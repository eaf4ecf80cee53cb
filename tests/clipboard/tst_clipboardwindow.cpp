/*
 * Drives the real main window with key presses, toolbar actions, mouse presses and message boxes,
 * and checks the list cells, the system clipboard and the painted pixels that result. Each test
 * gets a fresh window holding three loaded rows, selects a block directly in the list, then sends
 * the command through the grid or a named action. Modal boxes and the context menu are answered by
 * zero timers, which have to be queued before the command that opens them. The system clipboard is
 * shared by all the tests, so it is cleared before each one.
 */
#include "app/celledit.h"
#include "app/listoperations.h"
#include "window/lineeditbox.h"
#include "window/mainwindow.h"
#include "window/renamegrid.h"
#include "windowparts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

/// What a message box showed, and the button that answered it.
struct BoxSeen {
    QString text;
    QString title;
    int count = 0;
};

/// Answers every message box that opens with the button of the given role.
void answerBoxes(BoxSeen &seen, QMessageBox::StandardButton button, int times)
{
    // The timer fires inside the event loop that the modal box runs, while the caller is still
    // blocked in the command that opened it. The caller therefore has to queue this first and keep
    // `seen` alive until the answer is in.
    QTimer::singleShot(0, qApp, [&seen, button, times] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Without a box the chain ends here and the count stays as it was, so comparing the count
        // also proves that a box appeared.
        if (!box)
            return;
        seen.text = box->text();
        seen.title = box->windowTitle();
        ++seen.count;
        // The next answer is queued before the click, so it is already waiting when a following
        // box starts its event loop.
        if (times > 1)
            answerBoxes(seen, button, times - 1);
        box->button(button)->click();
    });
}

/// The regions of the paints a widget gets.
struct PaintRegions : QObject {
    QList<QRegion> regions;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent *>(event)->region());
        // False passes the event on, so the widget still paints while it is being watched.
        return false;
    }
};

} // namespace

class TestClipboardWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> m_window;

    AppState &app() { return m_window->app(); }
    RenameGrid *grid() { return m_window->grid(); }
    // Row 0 holds the headings and is left out. The result has one entry per data row, so
    // comparing it also catches a row added or lost.
    QStringList column(int col)
    {
        QStringList texts;
        for (int r = 1; r < app().list.rows(); ++r)
            texts << app().list.text(r, col);
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        // Key clicks and focus checks need an active window, so the test stops here if it never
        // becomes active.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        AppState &a = app();
        // Four rows are the heading row and three data rows.
        a.list.setRows(4);
        renumberRows(a.list);
        for (int r = 1; r <= 3; ++r) {
            a.list.setText(r, colBefore, QStringLiteral("f%1.txt").arg(r));
            a.list.setText(r, colAfter, QStringLiteral("n%1").arg(r));
            a.list.setText(r, colPath, QStringLiteral("/d/f%1.txt").arg(r));
        }
        markListLoaded(a);
        a.settings.copyDelimiter = QStringLiteral(",");
        a.settings.copyDotBetweenNameAndExt = true;
        a.settings.pasteSplitChar = QStringLiteral(".");
        a.settings.fitColumnsAfterEdit = false;
        grid()->setFocus();
        // Text left by an earlier test could otherwise satisfy a clipboard check in this one.
        QGuiApplication::clipboard()->clear();
    }

    void cleanup() { m_window.reset(); }

    void namesGoOutToAnEditorAndComeBack()
    {
        // The arguments are first row, first column, last row, last column; column 2 is the one
        // `colAfter` names.
        app().list.selectBlock(1, 2, 3, 2);
        QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("n1\r\nn2\r\nn3"));

        // Changed in a text editor, which ends the last line too.
        QGuiApplication::clipboard()->setText(QStringLiteral("alpha\r\nbeta\r\ngamma\r\n"));
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
        // Three lines fill three rows: the line end after "gamma" starts no fourth entry.
        QCOMPARE(column(colAfter),
            (QStringList { QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma") }));
        QVERIFY(app().state.renamePending);
        QVERIFY(actionNamed(*m_window, QStringLiteral("mFileN"))->isEnabled());
    }

    // A paste of lines repaints its column and the number cells, which show
    // the rows' marks, and leaves on screen what a whole paint shows.
    void aPasteRepaintsItsColumnAndTheNumbers()
    {
        app().list.selectBlock(1, colAfter, 3, colAfter);
        QGuiApplication::clipboard()->setText(QStringLiteral("alpha\r\nbeta\r\ngamma"));
        // Paints still waiting from the selection are flushed before the filter goes in, so that
        // the first recorded region belongs to the paste.
        QCoreApplication::processEvents();
        PaintRegions paints;
        QWidget *viewport = grid()->viewport();
        viewport->installEventFilter(&paints);
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
        // Widget updates are delivered later through the event loop, so the paint has to be waited
        // for.
        QTRY_VERIFY(!paints.regions.isEmpty());
        QCoreApplication::processEvents();
        // The grab of the viewport further down renders it again, and that paint must not be
        // recorded.
        viewport->removeEventFilter(&paints);
        QCOMPARE(column(colAfter),
            (QStringList { QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma") }));
        for (int r = 1; r <= 3; ++r) {
            QVERIFY(paints.regions.first().contains(grid()->cellRectPx(r, colAfter)));
            QVERIFY(paints.regions.first().contains(grid()->cellRectPx(r, colNumber)));
            // One pixel is taken off the left and right of the cell, so a repaint that only
            // touches its edge with a neighbouring column still passes.
            QVERIFY(!paints.regions.first().intersects(grid()->cellRectPx(r, colBefore).adjusted(1, 0, -1, 0)));
        }

        // The screen shows the result of the partial repaint, while the grab of the viewport
        // renders everything anew; a cell the paste forgot to repaint makes the two differ.
        const QPixmap shown = m_window->windowHandle()->screen()->grabWindow(m_window->winId());
        const QRect at(viewport->mapTo(m_window.get(), QPoint(0, 0)), viewport->size());
        // Images of different formats compare as unequal, so both are brought to the same one
        // first.
        const QImage onScreen = shown.copy(at).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(onScreen.size(), whole.size());
        QVERIFY(onScreen == whole);
    }

    void splitQuestionInTheRealMessageBox()
    {
        app().list.selectBlock(1, 2, 3, 3);
        QGuiApplication::clipboard()->setText(QStringLiteral("a.txt\r\nb.txt\r\nc"));
        BoxSeen seen;
        // Queued ahead of the trigger, which does not return until the box is answered.
        answerBoxes(seen, QMessageBox::Yes, 1);
        actionNamed(*m_window, QStringLiteral("rPast"))->trigger();
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.title, QStringLiteral("Vemora"));
        QCOMPARE(seen.text,
            QStringLiteral(
                "貼り付けないようには「.が含まれています。\r\n「.」から右側を同じ行の拡張子列に挿入しますか？」"));
        // With Yes, "a.txt" is split at the dot into "a" and "txt". The line "c" has no dot, so it
        // goes in whole and its extension stays empty.
        QCOMPARE(column(colAfter), (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
        QCOMPARE(column(colExt), (QStringList { QStringLiteral("txt"), QStringLiteral("txt"), QString() }));
    }

    void rightClickOutsideTheBlockThenCut()
    {
        app().list.selectBlock(1, 2, 2, 2);
        const QRect cell = grid()->cellRectPx(3, colAfter);
        QTimer::singleShot(0, qApp, [this] {
            QCOMPARE(QApplication::activePopupWidget(), contextMenuOf(*m_window));
            contextMenuOf(*m_window)->close();
        });
        // Row 3 lies outside the selected rows 1 to 2, so the press moves the selection there. The
        // cut that follows then takes "n3" and leaves "n1" and "n2" alone.
        QTest::mousePress(grid()->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
        QCOMPARE(app().list.row(), 3);
        QCOMPARE(app().list.rowSel(), 3);
        actionNamed(*m_window, QStringLiteral("rCut"))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("n3"));
        QCOMPARE(column(colAfter), (QStringList { QStringLiteral("n1"), QStringLiteral("n2"), QStringLiteral("") }));
        QVERIFY(!app().state.renamePending);
    }

    void editBoxTakesTheClipboardKeys()
    {
        app().list.selectBlock(1, 2, 1, 2);
        beginCellEdit(app());
        EditLine *line = editLineOf(*m_window);
        QVERIFY(line->isVisible());
        // Focus may arrive only after some events have run, and the keys below are meant for the
        // line.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(line));
        // From here the text goes from "n1" to "1" by the cut, "1n" by the paste at the end, "n"
        // by Delete at the start, and "xyz" by pasting over the selected "n".
        line->setSelection(0, 1);
        QTest::keyClick(line, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("n"));
        QCOMPARE(line->text(), QStringLiteral("1"));
        line->setCursorPosition(1);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(line->text(), QStringLiteral("1n"));
        line->setCursorPosition(0);
        QTest::keyClick(line, Qt::Key_Delete);
        QCOMPARE(line->text(), QStringLiteral("n"));
        QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
        line->setSelection(0, 1);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(line->text(), QStringLiteral("xyz"));
        QCOMPARE(line->cursorPosition(), 3);
        // The list itself is untouched until the edit is committed.
        QCOMPARE(app().list.text(1, colAfter), QStringLiteral("n1"));
    }

    void rowCommandsFromKeysAndToolbar()
    {
        app().list.selectBlock(1, 2, 1, 2);
        actionNamed(*m_window, QStringLiteral("Toolbar1_11"))->trigger();
        QCOMPARE(column(colBefore),
            (QStringList { QStringLiteral("f2.txt"), QStringLiteral("f1.txt"), QStringLiteral("f3.txt") }));
        // The selection moves along with the row, so the next command takes the same row back up.
        QCOMPARE(app().list.row(), 2);
        actionNamed(*m_window, QStringLiteral("Toolbar1_10"))->trigger();
        QCOMPARE(column(colBefore),
            (QStringList { QStringLiteral("f1.txt"), QStringLiteral("f2.txt"), QStringLiteral("f3.txt") }));
        // The numbers follow the position and not the row's content, so they read 1 to 3 after the
        // moves.
        QCOMPARE(column(colNumber), (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));

        // Delete empties the cells of the block but keeps the rows, unlike the row removal below.
        app().list.selectBlock(2, 2, 3, 3);
        QTest::keyClick(grid(), Qt::Key_Delete);
        QCOMPARE(column(colAfter), (QStringList { QStringLiteral("n1"), QStringLiteral(""), QStringLiteral("") }));

        app().list.selectBlock(2, 1, 2, 1);
        BoxSeen seen;
        answerBoxes(seen, QMessageBox::Ok, 1);
        QTest::keyClick(grid(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.title, QStringLiteral("確認"));
        QCOMPARE(seen.text, QStringLiteral("選択された行の内容を削除しますか？"));
        // Row 2 is gone as a whole, "f3.txt" has moved up into its place and the numbers have
        // closed the gap.
        QCOMPARE(column(colBefore), (QStringList { QStringLiteral("f1.txt"), QStringLiteral("f3.txt") }));
        QCOMPARE(column(colNumber), (QStringList { QStringLiteral("1"), QStringLiteral("2") }));

        // Select all covers the two remaining data rows from column 1 to 5 and leaves out the
        // heading row.
        QTest::keyClick(grid(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(app().list.row(), 1);
        QCOMPARE(app().list.col(), 1);
        QCOMPARE(app().list.rowSel(), 2);
        QCOMPARE(app().list.colSel(), 5);
        QCOMPARE(app().list.text(0, colAfter), QStringLiteral("変換後"));
    }
};

// The class with `Q_OBJECT` is declared in this source file, so its moc output has to be included
// below it.
QTEST_MAIN(TestClipboardWindow)
#include "tst_clipboardwindow.moc"
