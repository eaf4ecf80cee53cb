/*
 * Drives the list's selection, clearing, deleting and row-moving functions directly, without a
 * window, and checks what they leave behind. Test functions build their own Fixture, whose rows
 * carry the same number in several columns, so a row can still be recognised after it has moved.
 * The usual path is to set a selection, queue an answer if a question will be asked, call one
 * operation, and then compare the row order and the selection as short strings. The _data
 * functions supply the cases as start values with the expected strings.
 */
#include "app/appstate.h"
#include "app/deletecommands.h"
#include "app/listoperations.h"
#include "commandnames.h"
#include "list/editbox.h"
#include "list/renamelist.h"
#include "list/selectionops.h"
#include "scripteduserinterface.h"

#include <QtTest>

namespace {

/// A loaded list of n rows, row r named f<r> in every column but the number.
struct Fixture {
    AppState app;
    ScriptedUserInterface ui;
    PlainEditBox editBox;
    // Decides where clearSelectedCells works: with "grd" the tests expect list cells to be
    // emptied, with "Text1" they expect the edit box to change. Tests may assign it at any time
    // before the call.
    QString focus = QStringLiteral("grd");

    explicit Fixture(int dataRows = 5)
    {
        resetList(app);
        fill(dataRows);
        app.ui = &ui;
        app.editBox = &editBox;
        // Reads focus at the moment of the call, so a later assignment takes effect. The lambda
        // holds this, and app holds pointers to ui and editBox, so a Fixture must stay where it
        // was built and not be copied or moved.
        app.focusedControl = [this] { return focus; };
    }

    void fill(int dataRows)
    {
        // One more than the data rows because row 0 is the header. With 5 data rows the list has
        // rows 0 to 5.
        app.list.setRows(dataRows + 1);
        renumberRows(app.list);
        for (int r = 1; r <= dataRows; ++r) {
            app.list.setText(r, colBefore, QStringLiteral("f%1.txt").arg(r));
            app.list.setText(r, colAfter, QStringLiteral("a%1").arg(r));
            app.list.setText(r, colExt, QStringLiteral("e%1").arg(r));
            // Only a marker, not a real date: in the 5460-row cases it reaches 2024/01/5460.
            // Nothing here parses it.
            app.list.setText(r, colCreated, QStringLiteral("2024/01/%1").arg(r));
            app.list.setText(r, colPath, QStringLiteral("/d/f%1.txt").arg(r));
        }
        markListLoaded(app);
    }

    /// The file number each row holds, read from every column so that a row
    /// torn apart shows as "?"; the number column must stay 1..n.
    QString order() const
    {
        QStringList rows;
        for (int r = 1; r < app.list.rows(); ++r) {
            // The new-name column supplies the number and the four other columns must agree with
            // it. "a3" gives 3, which requires f3.txt, e3, 2024/01/3 and /d/f3.txt. A row whose
            // new name was emptied gives an empty number, fails the comparison with f3.txt and
            // shows as "?".
            const QString n = app.list.text(r, colAfter).mid(1);
            const bool whole = app.list.text(r, colBefore) == QStringLiteral("f%1.txt").arg(n)
                && app.list.text(r, colExt) == QStringLiteral("e%1").arg(n)
                && app.list.text(r, colCreated) == QStringLiteral("2024/01/%1").arg(n)
                && app.list.text(r, colPath) == QStringLiteral("/d/f%1.txt").arg(n);
            rows << (whole ? n : QStringLiteral("?"));
        }
        return rows.join(QLatin1Char(' '));
    }

    // Complements order(), which looks at neither the header row nor the number column. An
    // operation that dragged the header along, or moved row numbers together with their rows,
    // passes order() but fails here.
    bool frameIntact() const
    {
        static const QStringList headers { QString(), QStringLiteral("変換前"), QStringLiteral("変換後"),
            QStringLiteral("拡張子"), QStringLiteral("作成日時"), QStringLiteral("ファイルパス") };
        // One header text is needed for each column: headers.at(c) is out of range if
        // RenameList::Cols grows and the list above does not.
        for (int c = 0; c < RenameList::Cols; ++c) {
            if (app.list.text(0, c) != headers.at(c))
                return false;
        }
        for (int r = 1; r < app.list.rows(); ++r) {
            if (app.list.text(r, colNumber) != QString::number(r))
                return false;
        }
        return true;
    }

    // Gives the raw anchor and extent as "row,col-rowSel,colSel" without sorting them, so
    // direction stays visible: a selection from row 4 up to row 2 reads "4,2-2,3".
    QString selection() const
    {
        const RenameList &l = app.list;
        return QStringLiteral("%1,%2-%3,%4").arg(l.row()).arg(l.col()).arg(l.rowSel()).arg(l.colSel());
    }

    // Places the anchor before the extent, so that setting the anchor cannot disturb an extent
    // already placed. The values are passed on as given, including reversed ranges and row 0,
    // which many cases rely on.
    void select(int row, int col, int rowSel, int colSel)
    {
        app.list.setRow(row);
        app.list.setCol(col);
        app.list.setRowSel(rowSel);
        app.list.setColSel(colSel);
    }
};

} // namespace

class TestSelectionOps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void selectAllCoversEveryDataCell()
    {
        Fixture f(30);
        // A smaller block somewhere in the middle, so the test shows that an earlier selection is
        // replaced and not extended.
        f.select(7, 3, 9, 4);
        int rowColChanges = 0;
        // Connected after the select() above, so only signals sent by selectAll are counted. The
        // check asks for at least one and leaves the exact number open.
        connect(&f.app.list, &RenameList::rowColChange, this, [&] { ++rowColChanges; });
        selectAll(f.app.list);
        QCOMPARE(f.selection(), QStringLiteral("1,1-30,5"));
        QVERIFY(rowColChanges > 0);
    }

    void dragNormalisation_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("rowSel");
        QTest::addColumn<int>("colSel");
        QTest::addColumn<QString>("selection");
        QTest::newRow("down and right keeps the block") << 2 << 2 << 5 << 3 << "2,2-5,3";
        // Dragging from row 5 up to row 2 does not give the block 2 to 5. Only the end cell, row
        // 2, remains selected.
        QTest::newRow("upwards leaves the cell under the pointer") << 5 << 2 << 2 << 2 << "2,2-2,2";
        QTest::newRow("leftwards leaves the column under the pointer") << 2 << 3 << 4 << 1 << "2,1-2,1";
        // The column is dealt with first, which collapses the selection to column 1 in the anchor
        // row 5. The rows are then no longer reversed, so the result stays in row 5 and does not
        // go to row 2, where the pointer is.
        QTest::newRow("up and left collapses at the column first") << 5 << 3 << 2 << 1 << "5,1-5,1";
    }

    void dragNormalisation()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, rowSel);
        QFETCH(int, colSel);
        QFETCH(QString, selection);
        Fixture f;
        f.select(row, col, rowSel, colSel);
        normaliseDragSelection(f.app.list);
        QCOMPARE(f.selection(), selection);
    }

    void rightClick_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("rowSel");
        QTest::addColumn<int>("colSel");
        QTest::addColumn<int>("mouseRow");
        QTest::addColumn<int>("mouseCol");
        QTest::addColumn<QString>("selection");
        QTest::newRow("inside the block keeps it") << 2 << 2 << 4 << 3 << 3 << 3 << "2,2-4,3";
        QTest::newRow("on the block's corner keeps it") << 2 << 2 << 4 << 3 << 4 << 2 << "2,2-4,3";
        QTest::newRow("outside selects the cell alone") << 2 << 2 << 4 << 3 << 5 << 3 << "5,3-5,3";
        // Row 3, column 2 lies between the two corners, but the containment test expects anchor <=
        // extent. With row 4 and rowSel 2 no row satisfies that, so the click selects its own
        // cell.
        QTest::newRow("a non-normal block contains no cell") << 4 << 2 << 2 << 3 << 3 << 2 << "3,2-3,2";
        QTest::newRow("a header cell becomes current") << 2 << 2 << 4 << 3 << 0 << 2 << "0,2-0,2";
        QTest::newRow("a number cell becomes current") << 2 << 2 << 4 << 3 << 3 << 0 << "3,0-3,0";
    }

    void rightClick()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, rowSel);
        QFETCH(int, colSel);
        QFETCH(int, mouseRow);
        QFETCH(int, mouseCol);
        QFETCH(QString, selection);
        Fixture f;
        f.select(row, col, rowSel, colSel);
        selectCellUnderPointer(f.app.list, mouseRow, mouseCol);
        QCOMPARE(f.selection(), selection);
    }

    void clearInGrid_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("rowSel");
        QTest::addColumn<int>("colSel");
        QTest::addColumn<QList<int>>("emptied"); // rows whose new-name cells are emptied
        // The anchor column decides whether anything is emptied, and the new name and extension go
        // together. Columns 2 to 4 are selected here, yet the creation date in column 4 must
        // survive.
        QTest::newRow("anchor in 変換後, columns 2 to 4") << 3 << 2 << 4 << 4 << QList<int> { 3, 4 };
        QTest::newRow("拡張子 alone empties both new-name cells") << 3 << 3 << 3 << 3 << QList<int> { 3 };
        // Columns 1 to 3 include both new-name cells, but the anchor is in column 1, so nothing is
        // emptied.
        QTest::newRow("anchor in 変換前 empties nothing") << 3 << 1 << 4 << 3 << QList<int> {};
        QTest::newRow("anchor in the number column empties nothing") << 3 << 0 << 4 << 3 << QList<int> {};
        QTest::newRow("selection extended upwards empties nothing") << 4 << 2 << 2 << 3 << QList<int> {};
        // Rows 0 to 2 are selected. Row 0 is passed over and rows 1 and 2 are emptied, so the
        // header texts stay for frameIntact() to find.
        QTest::newRow("header row in the selection stays") << 0 << 2 << 2 << 2 << QList<int> { 1, 2 };
        QTest::newRow("header cell alone empties nothing") << 0 << 3 << 0 << 3 << QList<int> {};
    }

    void clearInGrid()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, rowSel);
        QFETCH(int, colSel);
        QFETCH(QList<int>, emptied);
        Fixture f;
        f.select(row, col, rowSel, colSel);
        clearSelectedCells(f.app);
        // Goes through all five rows, not just those expected to change, so a cell emptied outside
        // the selection is noticed too.
        for (int r = 1; r <= 5; ++r) {
            const bool gone = emptied.contains(r);
            QCOMPARE(f.app.list.text(r, colAfter), gone ? QString() : QStringLiteral("a%1").arg(r));
            QCOMPARE(f.app.list.text(r, colExt), gone ? QString() : QStringLiteral("e%1").arg(r));
            QCOMPARE(f.app.list.text(r, colBefore), QStringLiteral("f%1.txt").arg(r));
            QCOMPARE(f.app.list.text(r, colCreated), QStringLiteral("2024/01/%1").arg(r));
        }
        QVERIFY(f.frameIntact());
        QVERIFY(!f.app.state.renamePending);
    }

    void clearRecomputesCommands()
    {
        Fixture f;
        f.select(2, 2, 3, 3);
        clearSelectedCells(f.app);
        // The emptied block is an empty editable selection now.
        QVERIFY(!commandEnabled(f.app.commands, QStringLiteral("mDelSel")));
        // Pasting must remain possible: the cells are empty but still selected and editable,
        // unlike deletion, which has nothing left to remove.
        QVERIFY(commandEnabled(f.app.commands, QStringLiteral("mPast")));
        // With neither the grid nor the edit box focused, the call must still bring the commands
        // up to date. The selection now is the filled cell f1.txt, so copying has to be enabled
        // again.
        f.focus = QString();
        f.select(1, 1, 1, 1);
        clearSelectedCells(f.app);
        QVERIFY(commandEnabled(f.app.commands, QStringLiteral("mCopy")));
        // Rows 2 and 3 show "?" from the first clear, which emptied their new names. Row 1 is
        // still whole after the second.
        QCOMPARE(f.order(), QStringLiteral("1 ? ? 4 5"));
    }

    void clearInEditBox_data()
    {
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        // The box holds "report". With the caret at 2 and nothing selected, the "p" after it goes
        // and the caret stays at 2, as with the Delete key.
        QTest::newRow("nothing selected removes the character after the caret") << 2 << 0 << "reort" << 2;
        // Start 1 and length 3 cover "epo", so "r" and "rt" remain and the caret lands where the
        // selection began.
        QTest::newRow("a selection is removed") << 1 << 3 << "rrt" << 1;
        QTest::newRow("at the end nothing goes") << 6 << 0 << "report" << 6;
    }

    void clearInEditBox()
    {
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, text);
        QFETCH(int, caret);
        Fixture f;
        f.focus = QStringLiteral("Text1");
        f.editBox.setText(QStringLiteral("report"));
        f.editBox.setSelection(selStart, selLength);
        // Selects a new-name cell that would be emptied if the grid were the target. The order
        // check at the end proves that the list was left alone while the edit box had the focus.
        f.select(2, 2, 2, 2);
        clearSelectedCells(f.app);
        QCOMPARE(f.editBox.text(), text);
        QCOMPARE(f.editBox.selStart(), caret);
        QCOMPARE(f.editBox.selLength(), 0);
        QCOMPARE(f.order(), QStringLiteral("1 2 3 4 5"));
    }

    void deleteRows_data()
    {
        QTest::addColumn<int>("dataRows");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("rowSel");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("order");
        QTest::newRow("rows 2 to 3 of 5") << 5 << 2 << 3 << true << "1 4 5";
        QTest::newRow("last row") << 5 << 5 << 5 << true << "1 2 3 4";
        QTest::newRow("first row") << 5 << 1 << 1 << true << "2 3 4 5";
        QTest::newRow("cancelled") << 5 << 2 << 3 << false << "1 2 3 4 5";
        QTest::newRow("selection extended upwards deletes nothing") << 5 << 4 << 2 << true << "1 2 3 4 5";
        // Rows 0 to 2 are selected, but only 1 and 2 are deleted, which leaves "3 4 5".
        QTest::newRow("header row in the selection stays") << 5 << 0 << 2 << true << "3 4 5";
        QTest::newRow("header row alone deletes nothing") << 5 << 0 << 0 << true << "1 2 3 4 5";
        // Row 5460 is the only survivor and moves to row 1, where frameIntact() expects it to be
        // renumbered. One row fewer in the selection than in the list is what keeps this from
        // being a full reset.
        QTest::newRow("all but the last of many") << 5460 << 1 << 5459 << true << "5460";
    }

    void deleteRows()
    {
        QFETCH(int, dataRows);
        QFETCH(int, row);
        QFETCH(int, rowSel);
        QFETCH(bool, ok);
        QFETCH(QString, order);
        Fixture f(dataRows);
        // Set beforehand so the check below means something: deleting some of the rows must leave
        // a pending rename and the loaded state as they were. Deleting all of them clears both,
        // see deleteAllRowsResetsTheList.
        f.app.state.renamePending = true;
        // Queued before the call because deleteSelectedRows asks its question while it runs.
        f.ui.answers.enqueue(ok ? Answer::Yes : Answer::Cancel);
        // Only columns 2 and 3 are selected, yet whole rows are expected to go: the selected
        // columns play no part in deleting.
        f.select(row, 2, rowSel, 3);
        deleteSelectedRows(f.app);
        const auto asked = f.ui.shownOfKind(QStringLiteral("okCancel"));
        // The question appears exactly once in every case, even where nothing is deleted
        // afterwards, such as an upward selection or the header row alone.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().text, QStringLiteral("選択された行の内容を削除しますか？"));
        QCOMPARE(asked.first().title, QStringLiteral("確認"));
        QCOMPARE(f.order(), order);
        QVERIFY(f.frameIntact());
        QVERIFY(f.app.state.renamePending);
        QVERIFY(f.app.state.listHasFiles);
    }

    void deleteAllRowsResetsTheList_data()
    {
        QTest::addColumn<int>("dataRows");
        QTest::addColumn<int>("row");
        QTest::newRow("3 rows") << 3 << 1;
        QTest::newRow("30 rows") << 30 << 1;
        // Here the list has 21 rows before and after, so the row count alone would prove nothing.
        // The emptied cells and the cleared state show that the reset took place.
        QTest::newRow("20 rows, from the header row") << 20 << 0;
        QTest::newRow("a full list") << 5460 << 1;
    }

    void deleteAllRowsResetsTheList()
    {
        QFETCH(int, dataRows);
        QFETCH(int, row);
        Fixture f(dataRows);
        f.app.state.renamePending = true;
        f.ui.answers.enqueue(Answer::Yes);
        f.select(row, 1, dataRows, 5);
        deleteSelectedRows(f.app);
        // The header plus 20 empty rows, whatever the size before: 3 data rows grow to 20 and 5460
        // shrink to 20.
        QCOMPARE(f.app.list.rows(), 21);
        for (int r = 1; r <= 20; ++r) {
            // Starts at column 1 because the number column is not emptied. frameIntact() checks
            // that it reads 1 to 20.
            for (int c = 1; c < RenameList::Cols; ++c)
                QCOMPARE(f.app.list.text(r, c), QString());
        }
        QVERIFY(f.frameIntact());
        QVERIFY(!f.app.state.renamePending);
        QVERIFY(!f.app.state.listHasFiles);
        QVERIFY(!commandEnabled(f.app.commands, QStringLiteral("mSounyu")));
        QVERIFY(!commandEnabled(f.app.commands, QStringLiteral("mFileC")));
    }

    void moves_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("rowSel");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("selection");
        QTest::newRow("up from row 1 does nothing") << true << 1 << 1 << "1 2 3 4 5"
                                                    << "1,2-1,3";
        QTest::newRow("down from the last row does nothing") << false << 5 << 5 << "1 2 3 4 5"
                                                             << "5,2-5,3";
        // A move that takes place narrows the selection to the anchor column, so columns 2 to 3
        // become 2 to 2. A move that is refused, as in the two cases above, leaves the columns
        // untouched.
        QTest::newRow("one row up stays current") << true << 3 << 3 << "1 3 2 4 5"
                                                  << "2,2-2,2";
        QTest::newRow("one row down stays current") << false << 3 << 3 << "1 2 4 3 5"
                                                    << "4,2-4,2";
        QTest::newRow("block up stays selected") << true << 2 << 4 << "2 3 4 1 5"
                                                 << "1,2-3,2";
        // Rows 2 to 4 go down by one and row 5, just below them, takes the place above the block,
        // which gives "1 5 2 3 4".
        QTest::newRow("block down stays selected") << false << 2 << 4 << "1 5 2 3 4"
                                                   << "3,2-5,2";
        QTest::newRow("block at the top does not go up") << true << 1 << 3 << "1 2 3 4 5"
                                                         << "1,2-3,3";
        QTest::newRow("block at the bottom does not go down") << false << 3 << 5 << "1 2 3 4 5"
                                                              << "3,2-5,3";
        QTest::newRow("all rows up") << true << 1 << 5 << "1 2 3 4 5"
                                     << "1,2-5,3";
        QTest::newRow("all rows down") << false << 1 << 5 << "1 2 3 4 5"
                                       << "1,2-5,3";
        // The anchor is row 4 and the extent row 2. The block 2 to 4 moves as usual, and the
        // selection keeps its upward direction, now from 3 to 1.
        QTest::newRow("upward selection moves up as its block") << true << 4 << 2 << "2 3 4 1 5"
                                                                << "3,2-1,2";
        QTest::newRow("upward selection moves down as its block") << false << 4 << 2 << "1 5 2 3 4"
                                                                  << "5,2-3,2";
        QTest::newRow("header row current: up does nothing") << true << 0 << 0 << "1 2 3 4 5"
                                                             << "0,2-0,3";
        QTest::newRow("header row current: down does nothing") << false << 0 << 0 << "1 2 3 4 5"
                                                               << "0,2-0,3";
        // The header cannot move, so the block counts as rows 1 to 2. Row 3 goes above them, and
        // the selection afterwards starts at row 2, with the header no longer part of it.
        QTest::newRow("block from the header row goes down without it") << false << 0 << 2 << "3 1 2 4 5"
                                                                        << "2,2-3,2";
        QTest::newRow("header row and row 1: down moves row 1") << false << 0 << 1 << "2 1 3 4 5"
                                                                << "2,2-2,2";
    }

    void moves()
    {
        QFETCH(bool, up);
        QFETCH(int, row);
        QFETCH(int, rowSel);
        QFETCH(QString, order);
        QFETCH(QString, selection);
        Fixture f;
        // Cleared first, so the check after the move shows that reordering rows does not mark a
        // rename as pending.
        f.app.state.renamePending = false;
        f.select(row, 2, rowSel, 3);
        const QVector<int> widths { f.app.list.colWidth(1), f.app.list.colWidth(2) };
        if (up)
            moveRowsUp(f.app.list);
        else
            moveRowsDown(f.app.list);
        QCOMPARE(f.order(), order);
        QCOMPARE(f.selection(), selection);
        QVERIFY(f.frameIntact());
        QVERIFY(!f.app.state.renamePending);
        QCOMPARE(f.app.list.colWidth(1), widths.at(0));
    }

    void movesAFullListLinearly()
    {
        const int rows = 5460; // a full list before lists grew
        Fixture f(rows);
        // All rows but the last, so there is room for a single step down. The first call brings
        // f5460.txt to row 1 and the block to rows 2 to 5460, and the other 19 calls must change
        // nothing.
        f.select(1, 1, rows - 1, 5);
        for (int i = 0; i < 20; ++i)
            moveRowsDown(f.app.list);
        // Only the first move fits: the block then reaches the last row.
        QCOMPARE(f.app.list.text(1, colBefore), QStringLiteral("f5460.txt"));
        QCOMPARE(f.app.list.text(2, colBefore), QStringLiteral("f1.txt"));
        QCOMPARE(f.app.list.text(rows, colBefore), QStringLiteral("f5459.txt"));
        // The way back is the same: the first call returns the block to row 1 and the rest find it
        // at the top. The original order must be restored, with the numbers intact.
        for (int i = 0; i < 20; ++i)
            moveRowsUp(f.app.list);
        QCOMPARE(f.app.list.text(1, colBefore), QStringLiteral("f1.txt"));
        QCOMPARE(f.app.list.text(rows, colBefore), QStringLiteral("f5460.txt"));
        QVERIFY(f.frameIntact());
    }
};

// Runs with a QCoreApplication only, so nothing reached from these tests may create a widget. The
// moc include below is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestSelectionOps)
#include "tst_selectionops.moc"
