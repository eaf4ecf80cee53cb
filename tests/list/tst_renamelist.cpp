/*
 * Exercises RenameList, the grid of files and their new names, together with the helpers that
 * reset, renumber, mark and fit it. Several tests compare what the list keeps up to date by
 * itself, such as file counts, fitted widths and names read from paths, with a slow answer worked
 * out from the cells after each change. Undo and redo are judged by snapshots of all cells taken
 * before and after a step. Signals are counted with spies that add up over a whole test, so later
 * counts build on earlier ones.
 */
#include "app/appstate.h"
#include "app/listoperations.h"
#include "commandnames.h"
#include "io/pathnames.h"
#include "list/datetext.h"
#include "list/renamelist.h"

#include <QSignalSpy>
#include <QtTest>

// QTest runs the private slots; a slot whose name ends in _data fills the table for the slot named
// without it. The class has no fields and each slot builds the list it needs, so a slot can be run
// alone.
class TestRenameList : public QObject {
    Q_OBJECT

private:
    // Gives rows 1 to dataRows a typed name and path, then marks the list as loaded, after which
    // markRenamePending takes effect. setRows comes first so that the rows exist when their texts
    // are written.
    static void fillRows(AppState &app, int dataRows)
    {
        app.list.setRows(dataRows + 1);
        for (int r = 1; r <= dataRows; ++r) {
            app.list.setText(r, colBefore, QStringLiteral("f%1.txt").arg(r));
            app.list.setText(r, colPath, QStringLiteral("/d/f%1.txt").arg(r));
        }
        renumberRows(app.list);
        markListLoaded(app);
    }

    // Every cell of every row, read as the grid reads them, and the paths.
    static QStringList cellsOf(const RenameList &list)
    {
        // Flattened row by row, header included. Each row adds the same number of entries, so
        // lists with different row counts give different lengths and a comparison checks the row
        // count too.
        QStringList cells;
        for (int r = 0; r < list.rows(); ++r) {
            for (int c = 0; c < list.cols(); ++c)
                cells << list.text(r, c);
            // Taken beside the path column because a row can keep a stored path that differs from
            // the text it shows.
            cells << list.filePath(r);
        }
        return cells;
    }

    // Rows pointed at files as intake does: the name read from the path, the
    // date from the file's time.
    static void putFile(RenameList &list, int row, const QString &path, qint64 time)
    {
        // The stored path and the shown path are the same here; tests that need them to differ
        // call setFilePath.
        list.setFile(row, path, path);
        list.setFileDate(row, time);
    }

private Q_SLOTS:
    void startupState()
    {
        AppState app;
        resetList(app);
        renumberRows(app.list);
        // The header and 20 data rows.
        QCOMPARE(app.list.rows(), 21);
        QCOMPARE(app.list.text(0, colBefore), QStringLiteral("変換前"));
        QCOMPARE(app.list.text(0, colPath), QStringLiteral("ファイルパス"));
        QCOMPARE(app.list.text(0, colNumber), QString());
        QCOMPARE(app.list.text(20, colNumber), QStringLiteral("20"));
        const QList<int> widths { 300, 1800, 1800, 675, 1500, 1500 };
        for (int c = 0; c < 6; ++c)
            QCOMPARE(app.list.colWidth(c), widths.at(c));
        QVERIFY(!app.state.renamePending);
        QVERIFY(!app.state.listHasFiles);
        QVERIFY(!commandEnabled(app.commands, QStringLiteral("mSounyu")));
        QVERIFY(!commandEnabled(app.commands, QStringLiteral("mFileN")));
    }

    void settingRowRaisesLeaveCellThenRowColChange()
    {
        RenameList list;
        // Puts the current cell at row 1, column 2 and stretches the selection to row 4, column 3.
        list.selectBlock(1, 2, 4, 3);
        QStringList events;
        // Both handlers read row() while the signal is being sent: leaveCell must still see the
        // old row 1, and rowColChange the new row 3.
        connect(&list, &RenameList::leaveCell, this, [&] { events << QStringLiteral("leave %1").arg(list.row()); });
        connect(&list, &RenameList::rowColChange, this, [&] { events << QStringLiteral("change %1").arg(list.row()); });
        list.setRow(3);
        QCOMPARE(events, (QStringList { QStringLiteral("leave 1"), QStringLiteral("change 3") }));
        // The block has collapsed to the single cell at row 3, column 2.
        QCOMPARE(list.rowSel(), 3);
        QCOMPARE(list.colSel(), 2);
        events.clear();
        list.setRow(3); // no change of cell: no events, selection collapsed
        QVERIFY(events.isEmpty());
    }

    void markRenamePendingNeedsFiles()
    {
        AppState app;
        resetList(app);
        // With no files listed this must change neither the flag nor the menu command. The same
        // call after fillRows turns both on, and the toolbar button with them.
        markRenamePending(app);
        QVERIFY(!app.state.renamePending);
        QVERIFY(!commandEnabled(app.commands, QStringLiteral("mFileN")));
        fillRows(app, 3);
        markRenamePending(app);
        QVERIFY(app.state.renamePending);
        QVERIFY(commandEnabled(app.commands, QStringLiteral("mFileN")));
        QVERIFY(app.commands.isEnabled(CommandId::ToolbarRename));
    }

    // Going from 30 data rows to 20 cuts off rows 21 to 30 but keeps the texts of the others, so
    // resetList alone does not empty a list.
    void resetKeepsTextsOfFirstRows()
    {
        AppState app;
        fillRows(app, 30);
        resetList(app);
        QCOMPARE(app.list.rows(), 21);
        QCOMPARE(app.list.text(20, colBefore), QStringLiteral("f20.txt"));
    }

    void numberColumnWidth_data()
    {
        QTest::addColumn<int>("dataRows");
        QTest::addColumn<int>("width");
        // The expected widths are 100 for each digit of the last row's number and 100 more: 99
        // gives 300, 100 gives 400 and 10000 gives 600.
        QTest::newRow("99 rows") << 99 << 300;
        QTest::newRow("100 rows") << 100 << 400;
        QTest::newRow("999 rows") << 999 << 400;
        QTest::newRow("1000 rows") << 1000 << 500;
        QTest::newRow("the old full list") << 5460 << 500;
        QTest::newRow("9999 rows") << 9999 << 500;
        QTest::newRow("10000 rows") << 10000 << 600;
    }

    void numberColumnWidth()
    {
        QFETCH(int, dataRows);
        QFETCH(int, width);
        AppState app;
        fillRows(app, dataRows);
        // A measure of 0 keeps the texts from widening a column, which leaves the widths that do
        // not depend on them.
        fitColumnWidths(app.list, [](const QString &) { return 0; });
        QCOMPARE(app.list.colWidth(colNumber), width);
        // Comes out at 1700 although the date cells are empty and the measure gives 0, so this
        // width is not taken from the texts.
        QCOMPARE(app.list.colWidth(colCreated), 1700);
    }

    // Beyond what a test fills row by row, the rule alone.
    void numberColumnWidthGrowsADigitAtATime_data()
    {
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("width");
        QTest::newRow("99") << 99 << 300;
        QTest::newRow("1000") << 1000 << 500;
        QTest::newRow("99999") << 99999 << 600;
        QTest::newRow("100000") << 100000 << 700;
        QTest::newRow("999999") << 999999 << 700;
        // A million has seven digits: 7 * 100 + 100 = 800.
        QTest::newRow("a full list") << int(RenameList::MaxDataRows) << 800;
    }

    void numberColumnWidthGrowsADigitAtATime()
    {
        QFETCH(int, lastRow);
        QFETCH(int, width);
        // The leading :: is needed: inside the class the bare name finds the test slot
        // numberColumnWidth, which hides the free function.
        QCOMPARE(::numberColumnWidth(lastRow), width);
    }

    void fitOnlyWidens()
    {
        AppState app;
        fillRows(app, 2);
        app.list.setText(2, colBefore, QStringLiteral("wide"));
        auto measure = [](const QString &t) { return t == QStringLiteral("wide") ? 2345 : 100; };
        fitColumnWidths(app.list, measure);
        QCOMPARE(app.list.colWidth(colBefore), 2345);
        // Its texts measure less than the 1800 it already has, and a fit does not narrow a column.
        QCOMPARE(app.list.colWidth(colAfter), 1800);
        // The only wide text goes, yet the column stays at 2345. To see a smaller fit, a caller
        // has to narrow the column first, as the tests further down do with a width of 0.
        app.list.setText(2, colBefore, QString());
        fitColumnWidths(app.list, measure);
        QCOMPARE(app.list.colWidth(colBefore), 2345);
    }

    // A command tells the list's watchers once, with the rows it changed.
    void aBatchTellsOnceWithTheChangedRows()
    {
        RenameList list;
        list.setRows(101);
        QSignalSpy texts(&list, &RenameList::textsChanged);
        QSignalSpy shape(&list, &RenameList::shapeChanged);
        QSignalSpy selection(&list, &RenameList::selectionChanged);
        {
            // Holds the signals back until the outermost batch goes out of scope, hence the
            // braces; the counts have to be read after them.
            const RenameList::Batch batch(list);
            for (int r = 40; r <= 90; ++r)
                list.setText(r, colAfter, QStringLiteral("x"));
            {
                // This batch ends first, but inside another one, so its end must send nothing; the
                // zero count below would show it.
                const RenameList::Batch inner(list);
                list.setText(12, colExt, QStringLiteral("y"));
            }
            list.selectBlock(3, 2, 9, 3);
            QCOMPARE(texts.count() + shape.count() + selection.count(), 0);
        }
        QCOMPARE(texts.count(), 1);
        // One rectangle around all the changes: row 12 from the inner batch stretches rows 40 to
        // 90 into 12 to 90, and its column stretches colAfter to colExt. Rows 13 to 39 are told as
        // well, though nothing in them changed.
        QCOMPARE(texts.at(0), (QList<QVariant> { 12, 90, int(colAfter), int(colExt) }));
        QCOMPARE(shape.count(), 0);
        QCOMPARE(selection.count(), 1);

        // A change of rows takes in the texts: the view lays out and paints all.
        {
            const RenameList::Batch batch(list);
            list.setRows(201);
            list.setText(150, colPath, QStringLiteral("/d/f"));
        }
        // Still the one signal of the first batch: the write to row 150 was covered by
        // shapeChanged.
        QCOMPARE(texts.count(), 1);
        QCOMPARE(shape.count(), 1);

        // Outside a batch each write tells at once.
        list.setText(7, colAfter, QStringLiteral("z"));
        QCOMPARE(texts.count(), 2);
        QCOMPARE(texts.at(1), (QList<QVariant> { 7, 7, int(colAfter), int(colAfter) }));
    }

    // A fit of the widths moves no row: its watchers hear of the widths and of
    // the rows whose texts changed with them, not of every row.
    void aWidthChangeTellsTheChangedRowsApart()
    {
        RenameList list;
        list.setRows(20001);
        QSignalSpy texts(&list, &RenameList::textsChanged);
        QSignalSpy shape(&list, &RenameList::shapeChanged);
        QSignalSpy widths(&list, &RenameList::widthsChanged);
        {
            const RenameList::Batch batch(list);
            list.setText(15000, colAfter, QStringLiteral("x"));
            list.setColWidth(colAfter, list.colWidth(colAfter) + 100);
            list.setText(17000, colExt, QStringLiteral("y"));
        }
        QCOMPARE(shape.count(), 0);
        QCOMPARE(widths.count(), 1);
        QCOMPARE(texts.count(), 1);
        // The range runs between the two written rows, so a watcher need not go through all 20000.
        QCOMPARE(texts.at(0), (QList<QVariant> { 15000, 17000, int(colAfter), int(colExt) }));

        // The same width again changes nothing.
        list.setColWidth(colAfter, list.colWidth(colAfter));
        QCOMPARE(widths.count(), 1);

        // Rows that came with a width change take in the texts and the widths.
        {
            const RenameList::Batch batch(list);
            list.setColWidth(colExt, list.colWidth(colExt) + 100);
            list.insertRow(3);
            list.setText(3, colAfter, QStringLiteral("z"));
        }
        // The counts of widths and texts stay at 1 from before: the inserted row raised
        // shapeChanged, which stands for the other two.
        QCOMPARE(shape.count(), 1);
        QCOMPARE(widths.count(), 1);
        QCOMPARE(texts.count(), 1);
    }

    void numbersAreTheRowsOwn()
    {
        RenameList list;
        list.setRows(30001);
        QCOMPARE(list.text(30000, colNumber), QStringLiteral("30000"));
        // Writing the number of a data row has no effect, because that text follows from the row's
        // position. Only the header's number cell holds a text of its own.
        list.setText(5, colNumber, QStringLiteral("x"));
        QCOMPARE(list.text(5, colNumber), QStringLiteral("5"));
        list.setText(0, colNumber, QStringLiteral("corner"));
        QCOMPARE(list.text(0, colNumber), QStringLiteral("corner"));
        list.setText(5, colBefore, QStringLiteral("a"));
        // Takes out rows 2 and 3, so the name from row 5 is now in row 3. Of 30001 rows 29999 are
        // left, numbered 0 to 29998, and reading row 29999 gives an empty text.
        list.removeRows(2, 2);
        QCOMPARE(list.text(3, colBefore), QStringLiteral("a"));
        QCOMPARE(list.text(3, colNumber), QStringLiteral("3"));
        QCOMPARE(list.text(29998, colNumber), QStringLiteral("29998"));
        QCOMPARE(list.text(29999, colNumber), QString());

        // A clear empties the header's number cell too; undo brings it back.
        list.beginStep();
        list.clear();
        list.endStep();
        QCOMPARE(list.text(0, colNumber), QString());
        QCOMPARE(list.text(3, colBefore), QString());
        list.undo();
        QCOMPARE(list.text(0, colNumber), QStringLiteral("corner"));
        QCOMPARE(list.text(3, colBefore), QStringLiteral("a"));
        list.redo();
        QCOMPARE(list.text(0, colNumber), QString());
    }

    void capacityIsEnforced()
    {
        QCOMPARE(RenameList::MaxDataRows, 1000000);
        RenameList list;
        QCOMPARE(list.capacity(), RenameList::MaxDataRows);
        // A count beyond the limit is cut down to it, not refused. The last data row can then be
        // read, and insertRow on the full list leaves the row count as it is.
        list.setRows(RenameList::MaxRows + 10);
        QCOMPARE(list.rows(), RenameList::MaxRows);
        QCOMPARE(list.text(RenameList::MaxDataRows, colPath), QString());
        list.insertRow(3);
        QCOMPARE(list.rows(), RenameList::MaxRows);

        RenameList small;
        small.setCapacity(5);
        // The capacity counts data rows only, so 5 allows 6 rows with the header.
        small.setRows(100);
        QCOMPARE(small.rows(), 6);
        small.insertRow(3);
        QCOMPARE(small.rows(), 6);
        // A capacity above the fixed maximum is cut down to that maximum.
        small.setCapacity(RenameList::MaxDataRows + 1);
        QCOMPARE(small.capacity(), RenameList::MaxDataRows);
    }

    void rotateMovesBlockAndKeepsNumbers()
    {
        AppState app;
        fillRows(app, 5);
        // The block of rows 2 to 4 moves down by one and row 5 jumps over it into row 2, giving
        // f1, f5, f2, f3, f4.
        app.list.rotateRowContents(2, 4, +1);
        QCOMPARE(app.list.text(2, colBefore), QStringLiteral("f5.txt"));
        QCOMPARE(app.list.text(3, colBefore), QStringLiteral("f2.txt"));
        QCOMPARE(app.list.text(5, colBefore), QStringLiteral("f4.txt"));
        QCOMPARE(app.list.text(2, colNumber), QStringLiteral("2"));
        // The way back: the block, now at rows 3 to 5, moves up and f5 returns from row 2 to row
        // 5.
        app.list.rotateRowContents(3, 5, -1);
        for (int r = 1; r <= 5; ++r)
            QCOMPARE(app.list.text(r, colBefore), QStringLiteral("f%1.txt").arg(r));
    }

    // The counts the status bar shows follow every kind of change, as a count
    // of the cells themselves gives them.
    void rowCountsFollowEveryChange()
    {
        AppState app;
        RenameList &list = app.list;
        resetList(app);
        // Counts again from the texts: a row holds a file if its path is not empty, and is to be
        // renamed if it also has a new name or extension. The step goes into the message because
        // every call fails at the same source line.
        const auto check = [&list](const char *step) {
            int files = 0, toRename = 0;
            for (int r = 1; r < list.rows(); ++r) {
                if (list.text(r, colPath).isEmpty())
                    continue;
                ++files;
                if (!list.text(r, colAfter).isEmpty() || !list.text(r, colExt).isEmpty())
                    ++toRename;
            }
            QVERIFY2(list.fileRows() == files && list.rowsToRename() == toRename,
                qPrintable(QStringLiteral("%1: %2/%3 counted, %4/%5 held")
                               .arg(QLatin1String(step))
                               .arg(list.fileRows())
                               .arg(list.rowsToRename())
                               .arg(files)
                               .arg(toRename)));
        };
        check("start: the header row is no file");
        QCOMPARE(list.fileRows(), 0);
        fillRows(app, 6);
        check("filled");
        QCOMPARE(list.fileRows(), 6);
        list.setText(2, colAfter, QStringLiteral("a"));
        list.setText(2, colExt, QStringLiteral("b"));
        list.setText(3, colExt, QStringLiteral("c"));
        list.setText(6, colAfter, QStringLiteral("d"));
        check("names typed");
        // Rows 2, 3 and 6; row 2 has both cells filled but counts once.
        QCOMPARE(list.rowsToRename(), 3);
        // Row 2 still has the extension b, so it has to stay counted.
        list.setText(2, colAfter, QString());
        check("one of two cells emptied");
        // Rows 1 and 4 gain an extension and row 2 loses its last new text, which leaves rows 1,
        // 3, 4 and 6 to rename. Emptying the path of row 5 then leaves five files.
        list.setColumnTexts(colExt, { { 1, QStringLiteral("e") }, { 2, QString() }, { 4, QStringLiteral("f") } });
        list.setColumnTexts(colPath, { { 5, QString() } });
        check("columns written in one go");
        // Row 3 still has the extension c, but without a path it must drop out of both counts.
        list.setText(3, colPath, QString());
        check("a path emptied");
        list.setFilePath(3, QStringLiteral("/d/\x82\xa0"), QStringLiteral("/d/あ"));
        check("a stored path");
        list.swapRowContents(1, 6);
        list.rotateRowContents(2, 4, +1);
        check("rows moved");
        list.insertRow(2);
        check("a row inserted");
        list.removeRows(3, 2);
        check("rows removed");
        list.setRows(3);
        check("rows cut off");
        // The new rows must count for nothing until they are written; row 9 is the last of the
        // ten.
        list.setRows(10);
        list.setText(9, colPath, QStringLiteral("/d/x"));
        list.setText(9, colAfter, QStringLiteral("x"));
        check("rows added");
        // Undo and redo put cells and rows back without the setters.
        {
            // The step ends when this object goes out of scope, so the undo has to come after the
            // closing brace.
            UndoStep step(list);
            list.setText(9, colExt, QStringLiteral("y"));
            list.setText(2, colPath, QString());
            list.removeRows(1, 2);
        }
        check("a step done");
        list.undo();
        check("a step undone");
        list.redo();
        check("a step redone");
        {
            UndoStep step(list);
            list.clear();
        }
        check("cleared");
        QCOMPARE(list.fileRows(), 0);
        QCOMPARE(list.rowsToRename(), 0);
        list.undo();
        check("a clear undone");
        // Keeps the check before it from passing on an empty list, where both counts would agree
        // on 0. The file written to row 9, which the removal moved up to row 7, has to be back.
        QVERIFY(list.fileRows() > 0);
    }

    // Fitting measures what changed since the last fit; whatever the change,
    // a column narrowed to nothing fits back to its widest text.
    void fittedWidthsFollowEveryChange()
    {
        AppState app;
        RenameList &list = app.list;
        resetList(app);
        int factor = 100;
        qint64 measured = 0;
        // The width is the text's length times factor. The lambda holds factor by reference, so
        // changing it later acts like a change of font. The calls are counted for the end of the
        // test.
        const TextMeasure measure = [&](const QString &t) {
            ++measured;
            return int(t.size()) * factor;
        };
        const auto check = [&](const char *step) {
            for (int c = 0; c < RenameList::Cols; ++c) {
                if (!RenameList::fitsToTexts(c))
                    continue;
                // The slow answer, from the data rows only; the header's texts do not count
                // towards a fit.
                int widest = 0;
                for (int r = 1; r < list.rows(); ++r)
                    widest = qMax(widest, int(list.text(r, c).size()) * factor);
                // A fit only widens, so it has to start from 0 to show the widest text. A maximum
                // left over from a text that is gone would come out too wide here.
                list.setColWidth(c, 0);
                fitColumnWidths(list, measure);
                QVERIFY2(list.colWidth(c) == widest,
                    qPrintable(QStringLiteral("%1: column %2 fitted to %3, its widest text needs %4")
                                   .arg(QLatin1String(step))
                                   .arg(c)
                                   .arg(list.colWidth(c))
                                   .arg(widest)));
            }
        };
        check("start");
        fillRows(app, 6);
        check("filled");
        // Two texts tie at 400. Shortening the one in row 2 must leave 400, and emptying the one
        // in row 3 must bring the column down to 100 for the "a" that remains.
        list.setText(2, colAfter, QStringLiteral("aaaa"));
        list.setText(3, colAfter, QStringLiteral("bbbb"));
        list.setText(3, colExt, QStringLiteral("c"));
        check("names typed, two of them the widest");
        list.setText(2, colAfter, QStringLiteral("a"));
        check("one of the two widest shortened");
        list.setText(3, colAfter, QString());
        check("the other emptied");
        list.setColumnTexts(colExt, { { 1, QStringLiteral("eee") }, { 2, QString() }, { 4, QStringLiteral("f") } });
        // These 24 characters need 2400. Once setFilePath below puts a short path in their place,
        // the column must fall back to 900 for paths such as /d/f1.txt.
        list.setColumnTexts(colPath, { { 5, QStringLiteral("/a/very/long/path/f5.txt") } });
        check("columns written in one go");
        list.setFilePath(5, QStringLiteral("/d/\x82\xa0"), QStringLiteral("/d/あ"));
        check("the longest path replaced by a stored one");
        list.swapRowContents(1, 6);
        list.rotateRowContents(2, 4, +1);
        check("rows moved");
        list.insertRow(2);
        // The 22 characters need 2200; removing rows 2 and 3 takes the name away, and the column
        // goes back to 600 for names such as f1.txt.
        list.setText(2, colBefore, QStringLiteral("a-much-longer-name.txt"));
        check("a row inserted");
        list.removeRows(2, 2);
        check("rows removed, the widest name with them");
        list.setRows(3);
        check("rows cut off");
        list.setRows(10);
        list.setText(9, colPath, QStringLiteral("/d/x"));
        check("rows added");
        {
            UndoStep step(list);
            list.setText(9, colExt, QStringLiteral("yyyyyy"));
            list.setText(2, colPath, QString());
            // A text, a path and two rows change in one step, so a single undo has to bring the
            // widths back for all three.
            list.removeRows(1, 2);
        }
        check("a step done");
        list.undo();
        check("a step undone");
        list.redo();
        check("a step redone");
        {
            UndoStep step(list);
            list.clear();
        }
        check("cleared");
        list.undo();
        check("a clear undone");
        // No cell changes here, yet every width must follow; a width remembered from the factor
        // 100 would be 2.5 times too small.
        factor = 250;
        check("the font's widths changed");

        // A fit after nothing changed measures no cell, and one after a
        // changed cell measures its old text and its new one.
        list.setText(1, colAfter, QStringLiteral("zz"));
        // Takes in the text just written, so that the next fit finds nothing changed.
        fitColumnWidths(list, measure);
        measured = 0;
        fitColumnWidths(list, measure);
        // What a fit measures even with no changed cell. It is subtracted below to leave only the
        // old text "zz" and the new one "qqq".
        const qint64 samples = measured;
        measured = 0;
        list.setText(1, colAfter, QStringLiteral("qqq"));
        fitColumnWidths(list, measure);
        QCOMPARE(measured - samples, qint64(2));
    }

    // Names of one width are common (numbered names): one of them going
    // leaves the others at the widest, with nothing measured again.
    void oneOfManyWidestTextsGoingMeasuresOnlyIt()
    {
        AppState app;
        RenameList &list = app.list;
        fillRows(app, 2000);
        // Padding the number to four digits gives every name six characters, 名前0001 to 名前2000, so
        // all of them need the same 600.
        for (int r = 1; r <= 2000; ++r)
            list.setText(r, colAfter, QStringLiteral("名前%1").arg(r, 4, 10, QLatin1Char('0')));
        qint64 measured = 0;
        const TextMeasure measure = [&](const QString &t) {
            ++measured;
            return int(t.size()) * 100;
        };
        fitColumnWidths(list, measure);
        // The names need only 600, so the column keeps the width it started with.
        QCOMPARE(list.colWidth(colAfter), 1800);
        measured = 0;
        fitColumnWidths(list, measure);
        const qint64 samples = measured;
        // Narrowed so that the last fit shows the width it finds, not the 1800 from before.
        list.setColWidth(colAfter, 0);
        list.removeRows(1, 10);
        list.setText(20, colAfter, QStringLiteral("名"));
        measured = 0;
        fitColumnWidths(list, measure);
        // The three texts of each of the ten rows, the changed cell's two.
        QCOMPARE(measured - samples, qint64(32));
        // 1989 names of six characters are left after ten went and one was shortened, so the
        // widest is still 600.
        QCOMPARE(list.colWidth(colAfter), 600);
    }

    // A row's name and date are read from its path and its file's time; they
    // read as the texts intake wrote before, and every change of the row
    // leaves them as they read.
    void cellsReadFromTheFile_data()
    {
        // Each word picks a branch of apply in the test. A word without a branch would leave both
        // lists untouched and check no change at all.
        QTest::addColumn<QByteArray>("change");
        QTest::newRow("a new path through setText") << QByteArray("path");
        QTest::newRow("a path with other bytes kept") << QByteArray("stored");
        QTest::newRow("the name written over") << QByteArray("name");
        QTest::newRow("the date written over") << QByteArray("date");
        QTest::newRow("another time") << QByteArray("time");
        QTest::newRow("rows swapped") << QByteArray("swap");
        QTest::newRow("a block moved") << QByteArray("rotate");
        QTest::newRow("a row inserted above") << QByteArray("insert");
        QTest::newRow("rows removed above") << QByteArray("remove");
        QTest::newRow("rows put in a new order") << QByteArray("reorder");
        QTest::newRow("the list cleared") << QByteArray("clear");
    }
    void cellsReadFromTheFile()
    {
        QFETCH(QByteArray, change);
        RenameList list;
        list.setRows(5);
        // Built from local date and time, so that the texts expected below hold in the time zone
        // the test runs in.
        const qint64 time = QDateTime(QDate(2024, 11, 3), QTime(9, 5, 7)).toSecsSinceEpoch();
        const qint64 midnight = QDateTime(QDate(2025, 1, 31), QTime(0, 0)).toSecsSinceEpoch();
        // The name is what follows the last slash: IMG_0001.JPG here, the whole path in row 2,
        // which has no slash, and nothing in row 3, which ends in one.
        putFile(list, 1, QStringLiteral("/写真/京都/IMG_0001.JPG"), time);
        putFile(list, 2, QStringLiteral("名前だけ.txt"), midnight);
        putFile(list, 3, QStringLiteral("/d/末尾/"), time);
        // Typed cells beside the three rows read from files, so that the swap with row 1 and the
        // reordering mix both kinds.
        list.setText(4, colPath, QStringLiteral("/d/typed.txt"));
        list.setText(4, colBefore, QStringLiteral("typed.txt"));
        list.setText(4, colCreated, QStringLiteral("2020/01/01"));
        QCOMPARE(list.text(1, colBefore), QStringLiteral("IMG_0001.JPG"));
        QCOMPARE(list.textView(1, colBefore), QStringLiteral("IMG_0001.JPG"));
        QCOMPARE(list.text(2, colBefore), QStringLiteral("名前だけ.txt"));
        QCOMPARE(list.text(3, colBefore), QString());
        QCOMPARE(list.text(1, colCreated), QStringLiteral("2024/11/03 9:05:07"));
        // A time of exactly midnight shows as the date alone.
        QCOMPARE(list.text(2, colCreated), QStringLiteral("2025/01/31"));
        QCOMPARE(list.text(1, colCreated), dateColumnText(QDateTime::fromSecsSinceEpoch(time)));
        list.clearHistory();

        // What each row reads as once the change is made, the change made
        // on plain texts of the same rows.
        const auto apply = [&change, midnight](RenameList &l) {
            // The same call runs on both lists, so a difference afterwards can only come from how
            // the cells are held.
            if (change == "path")
                l.setText(1, colPath, QStringLiteral("/写真/別/IMG_0002.JPG"));
            else if (change == "stored")
                l.setFilePath(1, QStringLiteral("/d/\x82\xa0"), QStringLiteral("/d/あ"));
            else if (change == "name")
                l.setText(1, colBefore, QStringLiteral("other.jpg"));
            else if (change == "date")
                l.setText(1, colCreated, QStringLiteral("text"));
            else if (change == "time")
                l.setFileDate(1, midnight);
            else if (change == "swap")
                l.swapRowContents(1, 4);
            else if (change == "rotate")
                l.rotateRowContents(1, 2, +1);
            else if (change == "insert")
                l.insertRow(1);
            else if (change == "remove")
                l.removeRows(1, 2);
            else if (change == "reorder")
                l.reorderRows({ 4, 3, 1, 2 });
            else if (change == "clear")
                l.clear();
        };
        // The yardstick: the same texts, written cell by cell so that no name or date is read from
        // a file. The columns start at 1, past the row number, which takes no text.
        RenameList plain;
        plain.setRows(5);
        for (int r = 1; r < 5; ++r) {
            for (int c = 1; c < RenameList::Cols; ++c)
                plain.setText(r, c, list.text(r, c));
        }
        // Both lists must read alike before the change, or comparing them after it would prove
        // nothing.
        QCOMPARE(cellsOf(plain), cellsOf(list));
        apply(plain);
        const QStringList before = cellsOf(list);
        {
            UndoStep step(list);
            apply(list);
        }
        const QStringList after = cellsOf(list);
        QCOMPARE(after, cellsOf(plain));
        // Undo, redo and undo again: the redo has to leave the step in a state that can be taken
        // back once more.
        list.undo();
        QCOMPARE(cellsOf(list), before);
        list.redo();
        QCOMPARE(cellsOf(list), after);
        list.undo();
        QCOMPARE(cellsOf(list), before);
    }

    // A file's time reads back as it was given, whatever the name beside it
    // does, before the epoch as after it.
    void fileTimesReadBackWhole_data()
    {
        QTest::addColumn<qint64>("time");
        // One second more than a day before the start of 1970, so the value is negative.
        QTest::newRow("a day before the epoch") << qint64(-86401);
        // Zero is a real time and must not read as a missing one.
        QTest::newRow("the epoch") << qint64(0);
        QTest::newRow("an odd second") << qint64(1798714737);
        // More than 32 bits can hold, so the seconds must not be cut down on the way.
        QTest::newRow("the last second of 9999") << qint64(253402300799);
    }
    void fileTimesReadBackWhole()
    {
        QFETCH(qint64, time);
        RenameList list;
        list.setRows(3);
        putFile(list, 1, QStringLiteral("/d/a.txt"), time);
        // A time on a row without a path: the date shows and the name stays empty.
        list.setFileDate(2, time);
        QCOMPARE(list.text(1, colCreated), dateColumnText(time));
        QCOMPARE(list.text(1, colBefore), QStringLiteral("a.txt"));
        QCOMPARE(list.text(2, colCreated), dateColumnText(time));
        QCOMPARE(list.text(2, colBefore), QString());
        // Name and time have to change apart: row 1 gets a typed name over the one read from its
        // path, and row 2 gets its path after its time. The swap then crosses them, so b.txt is
        // expected in row 2 and c.txt in row 1, with both times intact.
        list.setText(1, colBefore, QStringLiteral("b.txt"));
        list.setFile(2, QStringLiteral("/d/c.txt"), QStringLiteral("/d/c.txt"));
        list.swapRowContents(1, 2);
        QCOMPARE(list.text(2, colCreated), dateColumnText(time));
        QCOMPARE(list.text(2, colBefore), QStringLiteral("b.txt"));
        QCOMPARE(list.text(1, colCreated), dateColumnText(time));
        QCOMPARE(list.text(1, colBefore), QStringLiteral("c.txt"));
    }

    // Rows a step appends are taken back whole: filling them records no old
    // texts, however many there are; only the rows that were there already
    // keep theirs.
    void rowsAppendedInAStepKeepNoOldTexts_data()
    {
        QTest::addColumn<int>("listed");
        QTest::addColumn<bool>("moveBetween");
        QTest::addColumn<qint64>("recordedCells");
        // A fresh list has 20 empty data rows, which were there before the step, so three cells
        // are recorded for each, 60 in all. Rows 21 to 10000 are appended and record none.
        QTest::newRow("into the empty rows of a fresh list") << 0 << false << qint64(20 * 3);
        // The writes start at row 21, so every row they fill was appended by the step.
        QTest::newRow("after listed rows") << 20 << false << qint64(0);
        // Once rows move, the appended rows are rows like others.
        QTest::newRow("a move between the writes") << 20 << true << qint64(10000 * 3);
    }
    void rowsAppendedInAStepKeepNoOldTexts()
    {
        QFETCH(int, listed);
        QFETCH(bool, moveBetween);
        QFETCH(qint64, recordedCells);
        constexpr int added = 10000;
        RenameList list;
        for (int r = 1; r <= listed; ++r)
            putFile(list, r, QStringLiteral("/d/listed%1.txt").arg(r), 1000 + r);
        list.setText(2, colAfter, QStringLiteral("typed"));
        list.clearHistory();
        const QStringList before = cellsOf(list);
        const int first = listed + 1;
        {
            UndoStep step(list);
            // The rows have to be added inside the step; rows added before it would be old rows
            // whose texts are recorded.
            list.setRows(listed + added + 1);
            if (moveBetween)
                list.swapRowContents(1, 2);
            for (int r = listed == 0 ? 1 : first; r <= listed + added; ++r) {
                putFile(list, r, QStringLiteral("/d/f%1.txt").arg(r), 2000 + r);
                if (r < 21)
                    list.setText(r, colAfter, QString());
            }
        }
        // On the fresh list the loop also empties the "typed" of row 2, one old text beyond the
        // three cells a row, so it is taken off here. With 20 listed rows the loop starts at row
        // 21 and never reaches that cell.
        QCOMPARE(list.history().nextUndo()->cellCount() - (listed == 0 ? 1 : 0), recordedCells);
        const QStringList after = cellsOf(list);
        list.undo();
        QCOMPARE(cellsOf(list), before);
        list.redo();
        QCOMPARE(cellsOf(list), after);
        QCOMPARE(list.text(listed + added, colBefore), QStringLiteral("f%1.txt").arg(listed + added));
    }

    // Names read from their paths are fitted as the texts they read as, when
    // they come, go or change with their paths.
    void namesReadFromPathsAreFitted()
    {
        RenameList list;
        list.setRows(4);
        // The name has 24 characters and needs 2400. Row 2 has the longer folder, but its name is
        // only a.txt, and the folder must not count in this column.
        putFile(list, 1, QStringLiteral("/d/12345678901234567890.txt"), 1);
        putFile(list, 2, QStringLiteral("/a/much/longer/folder/a.txt"), 1);
        putFile(list, 3, QStringLiteral("/d/b.txt"), 1);
        const TextMeasure measure = [](const QString &t) { return int(t.size()) * 100; };
        fitColumnWidths(list, measure);
        QCOMPARE(list.colWidth(colBefore), 2400);
        list.setColWidth(colBefore, 0);
        // Writing the path cell leaves the name as it read, so the long name is still there and
        // still needs 2400.
        list.setText(1, colPath, QStringLiteral("/d/c.txt"));
        fitColumnWidths(list, measure);
        QCOMPARE(list.colWidth(colBefore), 2400);
        list.setColWidth(colBefore, 0);
        // Unlike the write to the path cell, setFile reads the name anew: the widest names now
        // have five characters, so the fit gives 500.
        putFile(list, 1, QStringLiteral("/d/c.txt"), 1);
        fitColumnWidths(list, measure);
        QCOMPARE(list.colWidth(colBefore), 500);
        list.setColWidth(colBefore, 0);
        // The old row 1 moves down to row 2 and is removed below, while the new row 1 brings a
        // name of ten characters, so 1000 is expected.
        list.insertRow(1);
        putFile(list, 1, QStringLiteral("/d/123456.txt"), 1);
        list.removeRows(2, 1);
        fitColumnWidths(list, measure);
        QCOMPARE(list.colWidth(colBefore), 1000);
    }
};

// Runs the tests under a QCoreApplication, with no window system. The moc output is included after
// it because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestRenameList)
#include "tst_renamelist.moc"
