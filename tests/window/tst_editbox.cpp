/*
 * Drives the real main window with simulated clicks and keys to test how the in-place edit box
 * opens, commits, moves and closes. The tests fill the list behind the window directly, open the
 * box through the grid, and read the cells back from the list to see whether typed text was
 * committed. init() builds a new window for each test row and waits until it is active, because
 * keyboard focus needs an active window; cleanup() destroys it again.
 */
#include "app/listoperations.h"
#include "scripteduserinterface.h"
#include "window/lineeditbox.h"
#include "window/mainwindow.h"
#include "window/renamegrid.h"
#include "windowparts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QMessageBox>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// The in-place edit box Text1 of the real main window: what the input method
// is told, the ways out of the box, and F2.
class TestEditBox : public QObject {
    Q_OBJECT

private:
    // The state, grid and box are reached through this window, so the helpers below fetch them
    // afresh at each use; a pointer kept from one test row would dangle in the next.
    std::unique_ptr<MainWindow> m_window;
    // Given to the app only by the toolbar case of leavingTheBoxCommitsTheTypedText(); the
    // question box case there needs the window's own interface, which opens a real message box.
    ScriptedUserInterface m_ui;

    AppState &app() { return m_window->app(); }
    RenameGrid *grid() { return m_window->grid(); }
    EditLine *text1() { return editLineOf(*m_window); }

    // Files start at row 1, so two files make three rows. The cells in colAfter and colExt are
    // left empty, and tests rely on that.
    void loadFiles(int count)
    {
        RenameList &list = app().list;
        list.setRows(count + 1);
        for (int r = 1; r <= count; ++r) {
            list.setText(r, colBefore, QStringLiteral("file%1.txt").arg(r));
            list.setText(r, colPath, QStringLiteral("/data/file%1.txt").arg(r));
        }
        renumberRows(list);
        markListLoaded(app());
    }
    void doubleClick(int row, int col)
    {
        const QPoint at = grid()->cellRectPx(row, col).center();
        // A plain click comes first, as with a real mouse, where the double click follows a click
        // on the same spot. cellRectPx() gives viewport coordinates, so the events go to the
        // viewport and not to the grid itself.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
    }
    // What an input method asks the focused control, as the platform asks it.
    bool inputMethodEnabled()
    {
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QObject *focus = QGuiApplication::focusObject();
        if (!focus)
            return false;
        // sendEvent() delivers at once, and the answer is written into the query object. Without a
        // focus object the result is false too, so a test that expects false first has to check
        // where the focus is.
        QApplication::sendEvent(focus, &query);
        return query.value(Qt::ImEnabled).toBool();
    }
    QToolButton *toolButton(const char *name)
    {
        auto *toolbar = m_window->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        // Clicking this button instead of triggering its action keeps the focus behaviour of a
        // real toolbar click in the test.
        return qobject_cast<QToolButton *>(toolbar->widgetForAction(actionNamed(*m_window, QString::fromLatin1(name))));
    }

private Q_SLOTS:
    void init()
    {
        m_ui = ScriptedUserInterface();
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    void cleanup()
    {
        QVERIFY2(m_ui.unexpected.isEmpty(), qPrintable(m_ui.unexpected.join(QLatin1Char(','))));
        m_window.reset();
    }

    // Full-width letters typed into 拡張子 by a Japanese input method were
    // emptied on every commit; the box must tell the input method it is off.
    void inputMethodIsOffInTheExtensionColumnOnly()
    {
        loadFiles(2);
        doubleClick(1, colAfter);
        QCOMPARE(QGuiApplication::focusObject(), text1());
        QVERIFY(inputMethodEnabled());

        doubleClick(1, colExt);
        QVERIFY(text1()->isVisible());
        QCOMPARE(QGuiApplication::focusObject(), text1());
        QVERIFY(!inputMethodEnabled());
        QCOMPARE(text1()->inputMethodQuery(Qt::ImEnabled).toBool(), false);
        // Enter goes down the same column: still off.
        QTest::keyClick(text1(), Qt::Key_Return);
        QCOMPARE(app().list.row(), 2);
        QVERIFY(!inputMethodEnabled());

        // Back in 変換後 Japanese names can be typed again.
        doubleClick(2, colAfter);
        QVERIFY(inputMethodEnabled());
        QCOMPARE(text1()->inputMethodQuery(Qt::ImEnabled).toBool(), true);
    }

    void leavingTheBoxCommitsTheTypedText_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Shift+Tab before the first cell") << "backtab";
        QTest::newRow("a click on the toolbar") << "toolbar";
        QTest::newRow("a question box takes the focus") << "dialog";
    }
    // The typed text reaches the cell, the box closes and the grid has the
    // focus, so that the next edit starts from the typed text.
    void leavingTheBoxCommitsTheTypedText()
    {
        QFETCH(QString, way);
        loadFiles(2);
        app().list.setText(1, colAfter, QStringLiteral("old"));
        doubleClick(1, colAfter);
        // The cell has to end as typed and not as oldtyped, so the box must open with its old text
        // selected.
        QTest::keyClicks(text1(), QStringLiteral("typed"));

        if (way == QLatin1String("backtab")) {
            // Qt reports Shift+Tab as Key_Backtab. There is no editable cell before this one, so
            // the box closes instead of moving.
            QTest::keyClick(text1(), Qt::Key_Backtab, Qt::ShiftModifier);
        } else if (way == QLatin1String("toolbar")) {
            // vmrファイルを取り込む, its file dialog cancelled.
            app().ui = &m_ui;
            m_ui.fileNames.enqueue(QString());
            QTest::mouseClick(toolButton("Toolbar1_2"), Qt::LeftButton);
        } else {
            // 行の削除 asks before it commits anything; its real box is answered
            // キャンセル once the box has been left.
            bool committedWhileAsked = false;
            // Queued before trigger(), which does not return until the box is answered. The lambda
            // runs inside that modal loop, so its reference to committedWhileAsked is still valid.
            QTimer::singleShot(0, this, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(box);
                // As the desktop activates it; the offscreen platform does not.
                QApplication::setActiveWindow(box);
                // Read before Cancel is pressed, which shows that leaving the box made the commit
                // and not the answer to the question.
                committedWhileAsked = text1()->isHidden() && app().list.text(1, colAfter) == QLatin1String("typed");
                box->button(QMessageBox::Cancel)->click();
            });
            actionNamed(*m_window, QStringLiteral("DelLis"))->trigger();
            QVERIFY(committedWhileAsked);
            QCOMPARE(app().list.rows(), 3);
            // Takes back the activation made by hand above; without it the focus checks below
            // would look at an inactive window.
            QApplication::setActiveWindow(m_window.get());
        }

        QVERIFY(text1()->isHidden());
        QCOMPARE(app().list.text(1, colAfter), QStringLiteral("typed"));
        QVERIFY(app().state.renamePending);
        QTRY_COMPARE(QApplication::focusWidget(), grid());
        QTest::keyClick(grid(), Qt::Key_Return);
        QCOMPARE(text1()->text(), QStringLiteral("typed"));
    }

    // Menus and other programs' windows are no way out: the menu commands act
    // on the box, and the user comes back to go on typing.
    void theBoxStaysOpen_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("another program takes the focus") << "deactivate";
        QTest::newRow("the toolbar's paste acts on the box") << "paste";
    }
    void theBoxStaysOpen()
    {
        QFETCH(QString, way);
        loadFiles(1);
        doubleClick(1, colAfter);
        QTest::keyClicks(text1(), QStringLiteral("half"));
        if (way == QLatin1String("deactivate")) {
            // The focus leaves here with Qt::ActiveWindowFocusReason, which sets this case apart
            // from a click elsewhere in the same window.
            QApplication::setActiveWindow(nullptr);
            QVERIFY(!text1()->hasFocus());
            QApplication::setActiveWindow(m_window.get());
            QCOMPARE(text1()->text(), QStringLiteral("half"));
        } else {
            QGuiApplication::clipboard()->setText(QStringLiteral("ho"));
            // Selects the ha of half, so that pasting ho over it gives holf; a paste at the end
            // would give halfho.
            text1()->setSelection(0, 2);
            QTest::mouseClick(toolButton("Toolbar1_8"), Qt::LeftButton);
            QCOMPARE(text1()->text(), QStringLiteral("holf"));
        }
        QVERIFY(text1()->isVisible());
        QCOMPARE(app().list.text(1, colAfter), QString());
        QTRY_COMPARE(QApplication::focusWidget(), text1());
    }

    void f2OpensTheBoxWithTheTextSelected()
    {
        loadFiles(2);
        app().list.setText(2, colExt, QStringLiteral("jpg"));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->cellRectPx(2, colExt).center());
        QTest::keyClick(grid(), Qt::Key_F2);
        QVERIFY(text1()->isVisible());
        QCOMPARE(QApplication::focusWidget(), text1());
        QCOMPARE(text1()->text(), QStringLiteral("jpg"));
        QCOMPARE(text1()->selectedText(), QStringLiteral("jpg"));
        // Typing replaces the selected text.
        QTest::keyClicks(text1(), QStringLiteral("png"));
        // This is the last editable cell, so Tab commits and closes the box, and the keys below
        // can go to the grid.
        QTest::keyClick(text1(), Qt::Key_Tab);
        QCOMPARE(app().list.text(2, colExt), QStringLiteral("png"));

        // Only the two edited columns open.
        QTest::keyClick(grid(), Qt::Key_Home);
        QCOMPARE(app().list.col(), int(colBefore));
        QTest::keyClick(grid(), Qt::Key_F2);
        QVERIFY(text1()->isHidden());
    }

    // Typing a name straight onto the grid lost its first letter.
    void theFirstKeyTypedOnTheGridIsKept_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("cellText");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("an empty 変換後") << int(colAfter) << QString() << "abcdef"
                                         << "abcdef";
        QTest::newRow("over a name, which it replaces") << int(colAfter) << QStringLiteral("清水寺") << "jpeg"
                                                        << "jpeg";
        QTest::newRow("拡張子") << int(colExt) << QStringLiteral("jpg") << "heic"
                                << "heic";
        QTest::newRow("a space is a character too") << int(colAfter) << QStringLiteral("x") << " a"
                                                    << " a";
    }
    void theFirstKeyTypedOnTheGridIsKept()
    {
        QFETCH(int, col);
        QFETCH(QString, cellText);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        loadFiles(2);
        app().list.setText(1, col, cellText);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->cellRectPx(1, col).center());
        QCOMPARE(QApplication::focusWidget(), grid());
        // The first character goes to the grid and the rest to the box, as when a user types on
        // without a pause.
        QTest::keyClick(grid(), typed.at(0).toLatin1());
        QVERIFY(text1()->isVisible());
        QCOMPARE(QApplication::focusWidget(), text1());
        // Only the new character is in the box, and it must not be selected, or the next key would
        // replace it: j and then peg have to end as jpeg.
        QCOMPARE(text1()->text(), typed.left(1));
        QTest::keyClicks(text1(), typed.mid(1));
        QTest::keyClick(text1(), Qt::Key_Return);
        QCOMPARE(app().list.text(1, col), stored);
    }

    void keysThatTypeNoCharacterOnlyOpenTheBox()
    {
        loadFiles(1);
        app().list.setText(1, colAfter, QStringLiteral("name"));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->cellRectPx(1, colAfter).center());
        // These keys do carry text in their events, a control character such as 8 for Backspace,
        // so a check for empty text is not enough to tell them from letters.
        for (Qt::Key key : { Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Escape }) {
            QTest::keyClick(grid(), key);
            QVERIFY(text1()->isVisible());
            QCOMPARE(text1()->text(), QStringLiteral("name"));
            QCOMPARE(text1()->selectedText(), QStringLiteral("name"));
            // A click on the same cell closes the box and gives the keys back to the grid for the
            // next round.
            QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->cellRectPx(1, colAfter).center());
            QVERIFY(text1()->isHidden());
        }
        QCOMPARE(app().list.text(1, colAfter), QStringLiteral("name"));
    }

    // Tab and Shift+Tab commit and go on through 変換後 and 拡張子 row by row;
    // before the first and after the last of them the edit closes.
    void tabMovesThroughTheEditableCells_data()
    {
        // With two files the order is row 1 colAfter, row 1 colExt, row 2 colAfter, row 2 colExt.
        // Tab walks it forwards and Shift+Tab backwards, with no wrap at either end.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<int>("nextRow"); // 0: the box closes
        QTest::addColumn<int>("nextCol");
        QTest::newRow("Tab: 変換後 to 拡張子") << 1 << int(colAfter) << false << 1 << int(colExt);
        QTest::newRow("Tab: 拡張子 to the next row's 変換後") << 1 << int(colExt) << false << 2 << int(colAfter);
        QTest::newRow("Tab after the last row's 拡張子 closes") << 2 << int(colExt) << false << 0 << 0;
        QTest::newRow("Shift+Tab: 拡張子 to 変換後") << 2 << int(colExt) << true << 2 << int(colAfter);
        QTest::newRow("Shift+Tab: 変換後 to the row above's 拡張子") << 2 << int(colAfter) << true << 1 << int(colExt);
        QTest::newRow("Shift+Tab before the first row's 変換後 closes") << 1 << int(colAfter) << true << 0 << 0;
    }
    void tabMovesThroughTheEditableCells()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, backwards);
        QFETCH(int, nextRow);
        QFETCH(int, nextCol);
        loadFiles(2);
        // Text in the target cell lets the check below tell that the box has loaded the new cell
        // and selected its whole text.
        if (nextRow)
            app().list.setText(nextRow, nextCol, QStringLiteral("next"));
        doubleClick(row, col);
        QTest::keyClicks(text1(), QStringLiteral("typed"));
        if (backwards)
            QTest::keyClick(text1(), Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(text1(), Qt::Key_Tab);

        QCOMPARE(app().list.text(row, col), QStringLiteral("typed"));
        if (!nextRow) {
            QVERIFY(text1()->isHidden());
            QTRY_COMPARE(QApplication::focusWidget(), grid());
            return;
        }
        QCOMPARE(app().list.row(), nextRow);
        QCOMPARE(app().list.col(), nextCol);
        QVERIFY(text1()->isVisible());
        QCOMPARE(QApplication::focusWidget(), text1());
        QCOMPARE(text1()->selectedText(), QStringLiteral("next"));
        // Over its new cell.
        const QRect cell = grid()->cellRectPx(nextRow, nextCol);
        // The box and the viewport may have different origins, so they are compared in screen
        // coordinates. Only the middle of the box has to lie in the cell, which leaves room for a
        // border that reaches past the edges.
        const QRect cellOnScreen(grid()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
        QVERIFY(cellOnScreen.contains(text1()->mapToGlobal(QPoint(text1()->width() / 2, text1()->height() / 2))));
    }
};

QTEST_MAIN(TestEditBox)
#include "tst_editbox.moc"
