/*
 * Drives in-place editing of list cells without a window: a fixture joins the application state to
 * a plain edit box, a scripted user interface and fixed measurements, so that sizes come out as
 * exact numbers. The tests select a cell, open the box on it with beginCellEdit, set a text and
 * end the edit by a commit, by Enter or by moving the selection. They then check what reached the
 * list, how box and column were sized, whether a rename is pending and which warnings were shown.
 * Selecting comes before opening, since the edit works on the list's current cell.
 */
#include "app/appstate.h"
#include "app/celledit.h"
#include "app/gridevents.h"
#include "app/listoperations.h"
#include "commandnames.h"
#include "list/editbox.h"
#include "scripteduserinterface.h"

#include <QtTest>

namespace {

// Every character measures 100 twips; cells sit on a 240-twip raster.
struct Fixture {
    AppState app;
    PlainEditBox box;
    ScriptedUserInterface ui;

    // The state keeps pointers to the box and the user interface, and the cellRect callback
    // captures this, so a fixture must stay where it was built and not be copied or moved.
    explicit Fixture(bool loaded = true, int dataRows = 3)
    {
        app.editBox = &box;
        app.ui = &ui;
        app.measure = [](const QString &t) { return int(t.size()) * 100; };
        // A cell's left edge is the sum of the widths of the columns before it, read at the time
        // of the call, so a widened column shifts the cells to its right. Row 2 starts at 2 * 240
        // = 480.
        app.cellRect = [this](int row, int col) {
            int left = 0;
            for (int c = 0; c < col; ++c)
                left += app.list.colWidth(c);
            return QRect(left, row * 240, app.list.colWidth(col), 240);
        };
        // Connects the list's events to the edit code. Without it, moving the selection during an
        // open edit would not commit the text, which several tests rely on.
        connectListEvents(app);
        resetList(app);
        if (loaded) {
            // One row more than the data, because row 0 holds the headers; data rows count from 1.
            app.list.setRows(dataRows + 1);
            for (int r = 1; r <= dataRows; ++r) {
                app.list.setText(r, colBefore, QStringLiteral("f%1.txt").arg(r));
                app.list.setText(r, colPath, QStringLiteral("/d/f%1.txt").arg(r));
            }
            // A commit makes a rename pending only in a list marked as loaded. Fixtures built with
            // loaded set to false skip this to show the other case.
            markListLoaded(app);
        }
        renumberRows(app.list);
    }
    void select(int row, int col)
    {
        app.list.setRow(row);
        app.list.setCol(col);
    }
    // Title and text are joined with a bar, so that one comparison covers both.
    QStringList warnings() const
    {
        QStringList out;
        for (const auto &s : ui.shownOfKind(QStringLiteral("warning")))
            out << s.title + QLatin1Char('|') + s.text;
        return out;
    }
};

const QString warningText = QStringLiteral("拡張子には　「0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n"
                                           "abcdefghijklmnopqrstuvwxyz」以外の文字は使えません");

} // namespace

class TestCellEdit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void beginOpensOnlyNewNameColumns_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("opens");
        QTest::newRow("変換前 opens nothing") << 1 << int(colBefore) << false;
        QTest::newRow("作成日時 opens nothing") << 1 << int(colCreated) << false;
        QTest::newRow("ファイルパス opens nothing") << 1 << int(colPath) << false;
        QTest::newRow("number column opens nothing") << 1 << int(colNumber) << false;
        QTest::newRow("変換後 opens") << 2 << int(colAfter) << true;
        QTest::newRow("拡張子 opens") << 2 << int(colExt) << true;
        QTest::newRow("header row never opens, its texts survive") << 0 << int(colAfter) << false;
    }
    void beginOpensOnlyNewNameColumns()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, opens);
        Fixture f;
        f.select(row, col);
        beginCellEdit(f.app);
        QCOMPARE(f.box.isVisible(), opens);
        QCOMPARE(f.box.hasFocus(), opens);
        // Where no box was opened, this commit must write nothing. On the header row, storing the
        // empty box text would wipe out 変換後, which the next check would show.
        commitCellEdit(f.app);
        QCOMPARE(f.app.list.text(0, colAfter), QStringLiteral("変換後"));
    }

    void beginPlacesBoxOverCell_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("cellText");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<bool>("imeOff");
        // Row 2: CellTop 480; 変換後 CellLeft 2100, width 1800; 拡張子 CellLeft 3900, width 675.
        QTest::newRow("変換後, empty: 15 below, 20 right, 50 narrower, 10 lower")
            << int(colAfter) << QString() << QRect(2120, 915, 1750, 230) << 256 << false;
        QTest::newRow("拡張子: as long as a name, input method off")
            << int(colExt) << QStringLiteral("jpg") << QRect(3920, 915, 625, 230) << 256 << true;
        // 16 characters measure 1600, more than 1800 - 250 = 1550, so the box becomes 1600 + 180 =
        // 1780 wide. The next row's 15 characters measure 1500 and keep it at 1750.
        QTest::newRow("text wider than column less 250 widens the box to W + 180")
            << int(colAfter) << QString(16, QLatin1Char('n')) << QRect(2120, 915, 1780, 230) << 256 << false;
        QTest::newRow("text just within column less 250 keeps the width")
            << int(colAfter) << QString(15, QLatin1Char('n')) << QRect(2120, 915, 1750, 230) << 256 << false;
        // Four characters measure 400, still within 675 - 250 = 425, so the box keeps its 675 - 50
        // = 625.
        QTest::newRow("long extension is shown whole")
            << int(colExt) << QStringLiteral("jpeg") << QRect(3920, 915, 625, 230) << 256 << true;
    }
    void beginPlacesBoxOverCell()
    {
        QFETCH(int, col);
        QFETCH(QString, cellText);
        QFETCH(QRect, geometry);
        QFETCH(int, maxLength);
        QFETCH(bool, imeOff);
        Fixture f;
        f.app.list.setText(2, col, cellText);
        f.select(2, col);
        beginCellEdit(f.app);
        QVERIFY(f.box.isVisible());
        QCOMPARE(f.box.geometryTwips(), geometry);
        QCOMPARE(f.box.maxLength(), maxLength);
        QCOMPARE(f.box.inputMethodOff(), imeOff);
        QCOMPARE(f.box.text(), cellText);
        // The whole text is selected on opening, so that typing replaces it.
        QCOMPARE(f.box.selStart(), 0);
        QCOMPARE(f.box.selLength(), int(cellText.size()));
    }

    // One box serves both columns, so the input method switched off for an extension has to be
    // switched on again when a name is edited next.
    void inputMethodComesBackForNames()
    {
        Fixture f;
        f.select(1, colExt);
        beginCellEdit(f.app);
        QVERIFY(f.box.inputMethodOff());
        f.select(1, colAfter); // commits through LeaveCell
        beginCellEdit(f.app);
        QVERIFY(!f.box.inputMethodOff());
    }

    void typingGrowsBoxNotColumn()
    {
        Fixture f;
        f.select(1, colAfter);
        beginCellEdit(f.app);
        f.box.setText(QString(10, QLatin1Char('a')));
        // Ten characters measure 1000 and fit, so the width stays 1750; twenty measure 2000 and
        // give 2000 + 180 = 2180. The column keeps its 1800 until a commit.
        editBoxTextChanged(f.app);
        QCOMPARE(f.box.geometryTwips().width(), 1750);
        f.box.setText(QString(20, QLatin1Char('a')));
        editBoxTextChanged(f.app);
        QCOMPARE(f.box.geometryTwips().width(), 2180);
        QCOMPARE(f.app.list.colWidth(colAfter), 1800);
        // Focus coming back measures against the column alone.
        editBoxGotFocus(f.app);
        // The same 2000 of text now yields 30 more and not 180 more, so regaining focus makes the
        // box narrower than typing left it.
        QCOMPARE(f.box.geometryTwips().width(), 2030);
    }

    void enterMovesDownTheColumn()
    {
        Fixture f(true, 3);
        f.app.list.setText(2, colAfter, QStringLiteral("old2"));
        f.select(1, colAfter);
        beginCellEdit(f.app);
        f.box.setText(QStringLiteral("new1"));
        // Enter does three things in turn: it stores the text in row 1, moves the selection to row
        // 2 and opens the box there with that row's own text, all of it selected.
        editBoxEnter(f.app);
        QCOMPARE(f.app.list.text(1, colAfter), QStringLiteral("new1"));
        QCOMPARE(f.app.list.row(), 2);
        QCOMPARE(f.app.list.col(), int(colAfter));
        QVERIFY(f.box.isVisible());
        QCOMPARE(f.box.text(), QStringLiteral("old2"));
        QCOMPARE(f.box.selLength(), 4);
        QCOMPARE(f.box.geometryTwips().top(), 2 * 240 + 435);

        // The next cell is empty: the box opens empty, not with the old text.
        f.box.setText(QStringLiteral("new2"));
        editBoxEnter(f.app);
        QCOMPARE(f.app.list.text(2, colAfter), QStringLiteral("new2"));
        QCOMPARE(f.box.text(), QString());

        // The last row: the edit stays open with its text.
        f.box.setText(QStringLiteral("new3"));
        // With no row below, Enter neither moves nor stores: the cell stays empty while the box
        // keeps the typed text.
        editBoxEnter(f.app);
        QCOMPARE(f.app.list.row(), 3);
        QVERIFY(f.box.isVisible());
        QCOMPARE(f.box.text(), QStringLiteral("new3"));
        QCOMPARE(f.app.list.text(3, colAfter), QString());
        // Pending comes from the commits in rows 1 and 2, as the text of row 3 has not been
        // stored.
        QVERIFY(f.app.state.renamePending);
    }

    void commitWritesAndWidens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("narrower text keeps the width") << QStringLiteral("short") << 1800;
        // 18 characters measure 1800, which is not wider than the column. One more makes 1900, and
        // the column grows to 1900 + 200 = 2100.
        QTest::newRow("exactly the column's width keeps it") << QString(18, QLatin1Char('x')) << 1800;
        QTest::newRow("wider text widens to W + 200") << QString(19, QLatin1Char('x')) << 2100;
        QTest::newRow("empty box empties the cell") << QString() << 1800;
    }
    void commitWritesAndWidens()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        Fixture f;
        f.app.list.setText(1, colAfter, QStringLiteral("before"));
        f.select(1, colAfter);
        beginCellEdit(f.app);
        f.box.setText(text);
        commitCellEdit(f.app);
        QCOMPARE(f.app.list.text(1, colAfter), text);
        QCOMPARE(f.app.list.colWidth(colAfter), width);
        QVERIFY(!f.box.isVisible());
        // The box is emptied on closing, so its text cannot turn up in the cell opened next.
        QCOMPARE(f.box.text(), QString());
    }

    void everyCommitIsAnEdit_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("pending");
        QTest::newRow("unchanged text in a loaded list sets pending") << true << true;
        QTest::newRow("after a reset the text is written, nothing pending") << false << false;
    }
    void everyCommitIsAnEdit()
    {
        QFETCH(bool, loaded);
        QFETCH(bool, pending);
        Fixture f(loaded);
        // The cell already holds the text the box will give back. The commit does not compare the
        // two: storing "same" over "same" counts as an edit in a loaded list.
        f.app.list.setText(1, colAfter, QStringLiteral("same"));
        f.select(1, colAfter);
        beginCellEdit(f.app);
        commitCellEdit(f.app);
        QCOMPARE(f.app.list.text(1, colAfter), QStringLiteral("same"));
        QCOMPARE(f.app.state.renamePending, pending);
        // The menu command and the toolbar button have to follow the pending state together.
        QCOMPARE(commandEnabled(f.app.commands, QStringLiteral("mFileN")), pending);
        QCOMPARE(commandEnabled(f.app.commands, QStringLiteral("Toolbar1_4")), pending);
    }

    void commitWithoutOpenEditDoesNothing()
    {
        Fixture f;
        f.select(1, colAfter);
        // Set without opening the box, whose text is empty; a commit that ignored this would
        // replace "kept" with nothing.
        f.app.list.setText(1, colAfter, QStringLiteral("kept"));
        commitCellEdit(f.app);
        QCOMPARE(f.app.list.text(1, colAfter), QStringLiteral("kept"));
        QVERIFY(!f.app.state.renamePending);
    }

    void leavingTheCellCommitsIntoTheOldCell()
    {
        Fixture f;
        f.select(1, colAfter);
        beginCellEdit(f.app);
        f.box.setText(QStringLiteral("typed"));
        // The commit has to use the cell being left: if it ran against the new selection, "typed"
        // would land in row 3.
        f.app.list.setRow(3);
        QCOMPARE(f.app.list.text(1, colAfter), QStringLiteral("typed"));
        QCOMPARE(f.app.list.text(3, colAfter), QString());
        QVERIFY(!f.box.isVisible());
    }

    void committedExtensionIsValidated_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("warnings");
        QTest::newRow("mp3 stays") << QStringLiteral("mp3") << QStringLiteral("mp3") << 0;
        QTest::newRow("JPG stays") << QStringLiteral("JPG") << QStringLiteral("JPG") << 0;
        QTest::newRow("9 stays") << QStringLiteral("9") << QStringLiteral("9") << 0;
        // One bad character empties the whole extension; the valid part "tx" is not kept.
        // Full-width letters and katakana fail too, as just the ASCII letters and digits are
        // allowed.
        QTest::newRow("tx_ is emptied") << QStringLiteral("tx_") << QString() << 1;
        QTest::newRow("full-width ｔｘｔ is emptied") << QStringLiteral("ｔｘｔ") << QString() << 1;
        QTest::newRow("half-width katakana is emptied") << QStringLiteral("ｱ") << QString() << 1;
        QTest::newRow("a dot is emptied") << QStringLiteral(".gz") << QString() << 1;
    }
    void committedExtensionIsValidated()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(int, warnings);
        Fixture f;
        f.select(2, colExt);
        beginCellEdit(f.app);
        f.box.setText(typed);
        commitCellEdit(f.app);
        QCOMPARE(f.app.list.text(2, colExt), stored);
        QCOMPARE(f.warnings().size(), warnings);
        if (warnings)
            QCOMPARE(f.warnings().first(), QStringLiteral("Vemora|") + warningText);
    }

    void validationWarnsOnceAndOnlyInTheExtensionColumn()
    {
        Fixture f(true, 4);
        const QStringList exts { QStringLiteral("a-b"), QStringLiteral("jpeg"), QStringLiteral("ｔ"),
            QStringLiteral("x y") };
        for (int r = 1; r <= 4; ++r)
            f.app.list.setText(r, colExt, exts.at(r - 1));

        f.select(1, colAfter);
        // What counts is the column selected at the time of the call. With 変換後 selected, even the
        // invalid "a-b" stays and no warning appears.
        validateExtensions(f.app, 1, 4);
        QCOMPARE(f.app.list.text(1, colExt), exts.at(0));
        QVERIFY(f.warnings().isEmpty());

        f.select(1, colExt);
        // Rows 1 and 3 are both invalid and both emptied, yet the user sees a single warning for
        // the whole range. The last row number given is included.
        validateExtensions(f.app, 1, 3);
        QCOMPARE(f.app.list.text(1, colExt), QString());
        QCOMPARE(f.app.list.text(2, colExt), QStringLiteral("jpeg")); // length is not limited here
        QCOMPARE(f.app.list.text(3, colExt), QString());
        QCOMPARE(f.app.list.text(4, colExt), QStringLiteral("x y")); // outside the rows given
        QCOMPARE(f.warnings().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCellEdit)
#include "tst_celledit.moc"
