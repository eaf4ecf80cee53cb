/*
 * Runs the list's editing commands on temporary files with scripted answers and checks that undo
 * and redo restore the list exactly. Fixture holds an AppState wired to test doubles for the
 * clipboard, the messages and the questions; load() fills its list, run() carries out one command,
 * and snapshot() captures what undo has to give back. Many tests take a snapshot, run a command,
 * go back and forth and compare. The others look at the history itself: which changes make a step,
 * how many cells and bytes a step keeps, which steps are dropped, and what clears them all.
 */
#include "../serial/scriptedserialquestions.h"
#include "app/appstate.h"
#include "app/celledit.h"
#include "app/deletecommands.h"
#include "app/gridevents.h"
#include "app/listoperations.h"
#include "app/sortcommand.h"
#include "app/undocommands.h"
#include "clipboard/clipboardops.h"
#include "commandnames.h"
#include "fakeclipboard.h"
#include "intake/dropintake.h"
#include "intake/insertfile.h"
#include "intake/savefile.h"
#include "list/editbox.h"
#include "list/selectionops.h"
#include "rename/renamecommands.h"
#include "rename/renaming.h"
#include "scriptedprogress.h"
#include "scriptedrenamequestions.h"
#include "scripteduserinterface.h"
#include "serial/serialnumbering.h"
#include "textedit/textjob.h"

#include <QTemporaryDir>
#include <QtTest>

#include <numeric>

namespace {

// What undo must give back: every cell, the paths kept beside them, the
// state words and the commands that follow them.
struct Snapshot {
    QStringList cells;
    // What filePath() gives for each row. It is kept besides the cell texts because setFilePath()
    // takes two strings, which may differ.
    QStringList paths;
    bool renamePending;
    bool listHasFiles;
    // Whether mSounyu is enabled, a command of the group that needs a loaded list. It shows that
    // the commands were brought up to date and not just the flags.
    bool insertCommand;

    bool operator==(const Snapshot &o) const
    {
        return cells == o.cells && paths == o.paths && renamePending == o.renamePending
            && listHasFiles == o.listHasFiles && insertCommand == o.insertCommand;
    }
};

// QCOMPARE finds this by the argument's type and prints a failed comparison with it. The text is
// allocated, and whoever receives it must delete[] it. Cells and paths go into one arg() call with
// two arguments, so a percent sign in a cell is not taken for a place marker.
char *toString(const Snapshot &s)
{
    // The state first: the cells are long.
    return QTest::toString(QStringLiteral("pending %1 files %2 mSounyu %3 | %4 | paths %5")
                               .arg(s.renamePending)
                               .arg(s.listHasFiles)
                               .arg(s.insertCommand)
                               .arg(s.cells.join(QLatin1Char(',')), s.paths.join(QLatin1Char(','))));
}

// One value for each case of Fixture::run(), so that a test table can name the command to carry
// out.
enum class Command {
    CellEdit,
    Paste,
    Cut,
    ClearCells,
    DeleteRows,
    DeleteAllRows,
    MoveUp,
    MoveDown,
    Insert,
    Serial,
    ClearList,
    ReadSaveFile,
    Drop,
    Reorder,
    TextJob,
    Sort,
};

// The app holds pointers to the members beside it and a callback that captures this, so a Fixture
// has to stay where it was made.
struct Fixture {
    QTemporaryDir dir;
    AppState app;
    PlainEditBox box;
    ScriptedUserInterface ui;
    FakeClipboard clipboard;
    ScriptedSerialQuestions serial;
    // Read afresh at each call of focusedControl(), so a change here takes effect at once.
    QString focus = QStringLiteral("grd");

    Fixture()
    {
        app.editBox = &box;
        app.ui = &ui;
        app.clipboard = &clipboard;
        app.serialQuestions = &serial;
        app.dataDir = dir.path();
        app.focusedControl = [this] { return focus; };
        // A made-up width of 100 for each UTF-16 unit, so "one" measures 300, which needs neither
        // a font nor a screen.
        app.measure = [](const QString &t) { return int(t.size()) * 100; };
        // Cells of a fixed 1000 by 240: row 2, column 3 starts at x 3000, y 480.
        app.cellRect = [](int row, int col) { return QRect(col * 1000, row * 240, 1000, 240); };
        connectListEvents(app);
        resetList(app);
        renumberRows(app.list);
    }

    // Opening for writing creates the file empty, so the path returned names a file that exists.
    // The temporary folder takes it away when the Fixture goes.
    QString file(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return QDir::toNativeSeparators(path);
    }

    // Four files, two of them with new names; a fresh list is not yet pending.
    void load()
    {
        QStringList paths;
        for (int i = 1; i <= 4; ++i)
            paths << file(QStringLiteral("f%1.txt").arg(i));
        dropPaths(app, paths);
        app.list.setText(1, colAfter, QStringLiteral("one"));
        app.list.setText(3, colAfter, QStringLiteral("three"));
        app.list.setText(3, colExt, QStringLiteral("doc"));
        // The drop and the three edits must not count: the tests expect the first command after
        // load() to be step 1.
        app.list.clearHistory();
    }

    Snapshot snapshot() const
    {
        Snapshot s;
        // Starts at the heading row, so the first cols() entries of cells are the headings.
        for (int r = 0; r < app.list.rows(); ++r) {
            for (int c = 0; c < app.list.cols(); ++c)
                s.cells << app.list.text(r, c);
            s.paths << app.list.filePath(r);
        }
        s.renamePending = app.state.renamePending;
        s.listHasFiles = app.state.listHasFiles;
        s.insertCommand = commandEnabled(app.commands, QStringLiteral("mSounyu"));
        return s;
    }

    // Expects the four rows of load(). Each case makes the selection it needs and queues its
    // answers before it calls the command, since the command asks while it runs and cannot wait
    // for them.
    void run(Command command)
    {
        RenameList &list = app.list;
        switch (command) {
        case Command::CellEdit:
            // Row 2 has no new name after load(), so the typed text is sure to be a change.
            list.selectBlock(2, colAfter, 2, colAfter);
            beginCellEdit(app);
            // Set between begin and commit, as a user would type: the commit takes what the box
            // holds by then.
            box.setText(QStringLiteral("typed"));
            commitCellEdit(app);
            break;
        case Command::Paste:
            list.selectBlock(1, colAfter, 3, colAfter);
            // Three lines for three selected rows: row 1 gets a, row 2 b and row 3 c. The test of
            // the renaming run relies on row 1 being called a.
            clipboard.hold(QStringLiteral("a\r\nb\r\nc"));
            pasteIntoSelection(app);
            break;
        case Command::Cut:
            // Row 3 has the name "three"; cutting an empty cell would leave the list as it was.
            list.selectBlock(3, colAfter, 3, colAfter);
            cutSelection(app);
            break;
        case Command::ClearCells:
            // Of the selected cells only three hold text: "one" in row 1, "three" and "doc" in row
            // 3. The rest are empty already.
            list.selectBlock(1, colAfter, 3, colExt);
            clearSelectedCells(app);
            break;
        case Command::DeleteRows:
            list.selectBlock(2, colBefore, 3, colBefore);
            ui.answers.enqueue(Answer::Yes);
            deleteSelectedRows(app);
            break;
        case Command::DeleteAllRows:
            // All four rows are selected, which ends in a reset list and not just in four rows
            // fewer.
            list.selectBlock(1, colBefore, 4, colPath);
            ui.answers.enqueue(Answer::Yes);
            deleteSelectedRows(app);
            break;
        case Command::MoveUp:
            list.selectBlock(3, colBefore, 4, colBefore);
            moveRowsUp(list);
            break;
        case Command::MoveDown:
            list.selectBlock(1, colBefore, 1, colBefore);
            moveRowsDown(list);
            break;
        case Command::Insert:
            list.selectBlock(2, colBefore, 2, colBefore);
            ui.fileNames.enqueue(file(QStringLiteral("inserted.txt")));
            insertFileAtRow(app);
            break;
        case Command::Serial:
            list.selectBlock(1, colAfter, 4, colAfter);
            // The press has to be queued before the preview's answer is needed: Ok hands over the
            // pattern, and true then accepts the preview.
            serial.presses.enqueue({ ScriptedSerialQuestions::Button::Ok, QStringLiteral("img<n2>"), 0 });
            serial.previewAnswers.enqueue(true);
            runSerialNumbering(app);
            break;
        case Command::ClearList:
            // No does not stop this command: the list is cleared all the same, as the row counts
            // in later tests show.
            ui.answers.enqueue(Answer::No);
            clearListCommand(app, false);
            break;
        case Command::ReadSaveFile: {
            const QString saved = dir.filePath(QStringLiteral("list.vmr"));
            SaveData data;
            data.count = 3;
            data.records = { { QStringLiteral("x"), QStringLiteral("jpg"), file(QStringLiteral("r1.jpg")) },
                { QString(), QString(), file(QStringLiteral("r2.jpg")) } };
            // The save file is written with the program's own writer and then read back. A failed
            // QVERIFY leaves only run(), not the test that called it, but the test still counts as
            // failed.
            QVERIFY(bool(writeSaveData(saved, data)));
            ui.fileNames.enqueue(saved);
            ui.answers.enqueue(Answer::Yes); // clear the list first
            readListCommand(app);
            break;
        }
        case Command::Drop:
            dropPaths(app, { file(QStringLiteral("d1.txt")), file(QStringLiteral("d2.txt")) });
            break;
        case Command::Reorder: {
            // reorderRows() is called here without a command around it, so the case opens the step
            // itself; a change outside any step would clear the history. The step ends with this
            // block, before run() returns.
            UndoStep step(list, &app.state);
            // Row 3 stays in place and the other three form one cycle, 1 to 4 to 2 and back to 1,
            // so undo has to apply the inverse order: repeating this one would not restore the
            // list.
            list.reorderRows({ 4, 1, 3, 2 });
            break;
        }
        case Command::Sort:
            // The files are loaded in ascending order of name, so an ascending sort would find
            // nothing to move.
            sortListCommand(app, SortKey::Before, SortOrder::Descending);
            break;
        case Command::TextJob: {
            TextJobPlan plan;
            plan.column = colExt;
            // Each change gives the row, the old text and the new one. The old texts match what
            // load() left: no extension in row 1 and "doc" in row 3.
            plan.changes
                = { { 1, QString(), QStringLiteral("md") }, { 3, QStringLiteral("doc"), QStringLiteral("DOC") } };
            applyTextJob(app, plan);
            break;
        }
        }
    }
};

} // namespace

// Stands outside the unnamed namespace because the macro has to be used at global scope. It lets
// the enum be a column of a test table.
Q_DECLARE_METATYPE(Command)

class TestUndo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachCommandIsOneStep_data()
    {
        QTest::addColumn<Command>("command");
        QTest::newRow("a committed cell edit") << Command::CellEdit;
        QTest::newRow("paste of lines") << Command::Paste;
        QTest::newRow("cut") << Command::Cut;
        QTest::newRow("削除 of new names") << Command::ClearCells;
        QTest::newRow("行の削除 of two rows") << Command::DeleteRows;
        QTest::newRow("行の削除 of every row resets the list") << Command::DeleteAllRows;
        QTest::newRow("moving a block up") << Command::MoveUp;
        QTest::newRow("moving one row down") << Command::MoveDown;
        QTest::newRow("挿入") << Command::Insert;
        QTest::newRow("連番入力") << Command::Serial;
        QTest::newRow("リストのクリア") << Command::ClearList;
        QTest::newRow("reading a save file, clearing first") << Command::ReadSaveFile;
        QTest::newRow("a drop of files") << Command::Drop;
        QTest::newRow("rows put in a new order") << Command::Reorder;
        QTest::newRow("a テキスト編集 job") << Command::TextJob;
        QTest::newRow("並べ替え") << Command::Sort;
    }
    void eachCommandIsOneStep()
    {
        QFETCH(Command, command);
        // A new Fixture for each row of the table, so no command sees the steps or files of
        // another.
        Fixture f;
        f.load();
        f.app.list.selectBlock(2, colPath, 2, colPath);
        const Snapshot before = f.snapshot();
        f.run(command);
        const Snapshot after = f.snapshot();
        // Without this a command that did nothing would pass the comparisons below.
        QVERIFY(!(after == before));
        QCOMPARE(f.app.list.history().undoCount(), 1);
        QVERIFY(commandEnabled(f.app.commands, QStringLiteral("mUndo")));
        QVERIFY(!commandEnabled(f.app.commands, QStringLiteral("mRedo")));

        undoListStep(f.app);
        QCOMPARE(f.snapshot(), before);
        QVERIFY(!commandEnabled(f.app.commands, QStringLiteral("mUndo")));
        QVERIFY(commandEnabled(f.app.commands, QStringLiteral("mRedo")));
        redoListStep(f.app);
        QCOMPARE(f.snapshot(), after);
        // A second undo, because the step has by now been used both ways and must still hold what
        // it needs to go back.
        undoListStep(f.app);
        QCOMPARE(f.snapshot(), before);
        QVERIFY(f.ui.unexpected.isEmpty());
    }

    // Takes three steps back one at a time, redoes one and then makes a new change, which has to
    // discard the steps still waiting to be redone.
    void stepsUndoInTurnAndANewStepEndsRedo()
    {
        Fixture f;
        f.load();
        const Snapshot start = f.snapshot();
        f.run(Command::Paste);
        const Snapshot pasted = f.snapshot();
        f.run(Command::DeleteRows);
        f.run(Command::CellEdit);
        QCOMPARE(f.app.list.history().undoCount(), 3);
        undoListStep(f.app);
        undoListStep(f.app);
        QCOMPARE(f.snapshot(), pasted);
        // The selection is where it was before the step.
        QCOMPARE(f.app.list.row(), 2);
        QCOMPARE(f.app.list.rowSel(), 3);
        undoListStep(f.app);
        QCOMPARE(f.snapshot(), start);
        undoListStep(f.app); // nothing left: nothing happens
        QCOMPARE(f.snapshot(), start);

        redoListStep(f.app);
        QCOMPARE(f.snapshot(), pasted);
        // Three steps undone and one redone leave two.
        QCOMPARE(f.app.list.history().redoCount(), 2);
        // Row 3 holds the pasted c here, so the cut is a real change and makes a step. That step
        // starts from a list the two waiting ones do not fit.
        f.run(Command::Cut);
        QCOMPARE(f.app.list.history().redoCount(), 0);
        QVERIFY(!commandEnabled(f.app.commands, QStringLiteral("mRedo")));
    }

    void commandsThatChangeNothingMakeNoStep_data()
    {
        QTest::addColumn<Command>("command");
        QTest::newRow("moving the first row up") << Command::MoveUp;
        QTest::newRow("削除 of empty cells") << Command::ClearCells;
    }
    void commandsThatChangeNothingMakeNoStep()
    {
        Fixture f;
        f.load();
        RenameList &list = f.app.list;
        // Row 1 selected for the move; rows 2 and 4 hold no new names.
        list.selectBlock(1, colBefore, 1, colBefore);
        moveRowsUp(list);
        list.selectBlock(4, colAfter, 4, colExt);
        clearSelectedCells(f.app);
        // An edit committed unchanged.
        list.selectBlock(1, colAfter, 1, colAfter);
        beginCellEdit(f.app);
        commitCellEdit(f.app);
        // A sort of rows already in order.
        sortListCommand(f.app, SortKey::Path, SortOrder::Ascending);
        // One check for all four commands above: they share the Fixture, and nothing clears the
        // history between them.
        QCOMPARE(list.history().undoCount(), 0);
        QVERIFY(!commandEnabled(f.app.commands, QStringLiteral("mUndo")));
    }

    // The first row pastes into rows 1001 to 1100. Ten of them, 1010 to 1100, hold the name
    // already, so 100 - 10 = 90 cells are recorded.
    void aStepKeepsOnlyTheChangedCells_data()
    {
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<qint64>("recordedCells");
        // Every tenth row already holds the pasted name.
        QTest::newRow("paste into 100 of 50,000 rows") << 1001 << 1100 << qint64(90);
        QTest::newRow("paste into all 50,000 rows") << 1 << -1 << qint64(-1);
    }
    void aStepKeepsOnlyTheChangedCells()
    {
        QFETCH(int, firstRow);
        QFETCH(int, lastRow);
        QFETCH(qint64, recordedCells);
        // As many as the list holds, where that is fewer.
        const int rows = qMin(50000, int(RenameList::MaxDataRows));
        // The last row is not known in the table when the list holds fewer rows, so -1 asks for it
        // to be worked out here. For 50,000 rows the step records 50,000 - 5,000 = 45,000 cells.
        if (lastRow < 0) {
            lastRow = rows;
            recordedCells = rows - rows / 10;
        }
        Fixture f;
        RenameList &list = f.app.list;
        // One more than the data rows, because row 0 is the heading.
        list.setRows(rows + 1);
        for (int r = 1; r <= rows; ++r) {
            list.setText(r, colBefore, QStringLiteral("f%1.txt").arg(r));
            list.setText(r, colPath, QStringLiteral("/d/f%1.txt").arg(r));
            if (r % 10 == 0)
                list.setText(r, colAfter, QStringLiteral("x"));
        }
        renumberRows(list);
        // Cells written directly do not tell the state that files are loaded; the check of
        // listHasFiles after the undone clear depends on this call.
        markListLoaded(f.app);
        list.selectBlock(firstRow, colAfter, lastRow, colAfter);
        // A single line pasted over many selected rows goes into every one of them.
        f.clipboard.hold(QStringLiteral("x"));
        pasteIntoSelection(f.app);
        QCOMPARE(list.history().nextUndo()->cellCount(), recordedCells);

        undoListStep(f.app);
        // Neither 1001 nor 1 is a tenth row, so undo leaves the first row without a name. Row 1010
        // had its x before the paste and must keep it.
        QCOMPARE(list.text(firstRow, colAfter), QString());
        QCOMPARE(list.text(1010, colAfter), QStringLiteral("x"));
        redoListStep(f.app);
        QCOMPARE(list.text(firstRow, colAfter), QStringLiteral("x"));

        // Rows removed are kept whole, the numbers of the rows below are not:
        // a row's five texts, its number being drawn.
        list.selectBlock(11, colBefore, 20, colBefore);
        f.ui.answers.enqueue(Answer::Yes);
        deleteSelectedRows(f.app);
        QCOMPARE(list.history().nextUndo()->cellCount(), qint64(10 * (RenameList::Cols - 1)));
        undoListStep(f.app);
        QCOMPARE(list.rows(), rows + 1);
        QCOMPARE(list.text(11, colBefore), QStringLiteral("f11.txt"));
        // The step holds no row numbers, so a correct last number shows that they are made anew
        // after the undo.
        QCOMPARE(list.text(rows, colNumber), QString::number(rows));

        // A clear keeps the old table once; the 20 empty rows it is cut down
        // to, and the cleared table that redo makes again, cost nothing.
        const qint64 bytesBefore = list.history().bytes();
        f.ui.answers.enqueue(Answer::No);
        clearListCommand(f.app, false);
        // The 20 empty rows and the heading.
        QCOMPARE(list.rows(), 21);
        // Room for the whole old table and five cells more. A second copy of the table, or the
        // empty rows recorded cell by cell, would go past it.
        QVERIFY(list.history().nextUndo()->cellCount() <= qint64(rows + 1) * RenameList::Cols + 5);
        undoListStep(f.app);
        QCOMPARE(list.rows(), rows + 1);
        QCOMPARE(list.text(rows, colPath), QStringLiteral("/d/f%1.txt").arg(rows));
        QVERIFY(f.app.state.listHasFiles);
        // Undo gives the old table back to the list, and the step must not keep a copy: that would
        // cost far more than the 10,000 bytes allowed.
        QVERIFY(list.history().bytes() < bytesBefore + 10000);
        redoListStep(f.app);
        QCOMPARE(list.rows(), 21);
        QCOMPARE(list.text(1, colPath), QString());
        // Redo numbers the empty rows too.
        QCOMPARE(list.text(20, colNumber), QStringLiteral("20"));
    }

    void theStackIsBounded()
    {
        Fixture f;
        f.load();
        RenameList &list = f.app.list;
        // The edits write 0 up to MaxSteps + 4, each in a step that ends with its pass of the
        // loop. Five steps too many push out those that wrote 0 to 4, so the oldest one left
        // replaced "4" with "5".
        for (int i = 0; i < ListHistory::MaxSteps + 5; ++i) {
            UndoStep step(list, &f.app.state);
            list.setText(1, colAfter, QString::number(i));
        }
        QCOMPARE(list.history().undoCount(), ListHistory::MaxSteps);
        for (int i = 0; i < ListHistory::MaxSteps; ++i)
            undoListStep(f.app);
        // The oldest steps went: the name is the one the sixth edit replaced.
        QCOMPARE(list.text(1, colAfter), QStringLiteral("4"));
        QVERIFY(!list.canUndo());
    }

    void theStackDropsOldStepsPastItsMemory()
    {
        // Steps of 1,000 texts of 100 characters each: about 200 kB apiece.
        ListHistory history(ListHistory::MaxSteps, 1000 * 1000);
        // Builds a step without a list, since only its size matters here. The rows named in it are
        // never written to.
        const auto bigStep = [] {
            ListStep step;
            listrecord::Cells cells;
            for (int r = 0; r < 1000; ++r)
                cells.cells.push_back({ r, colAfter, QString(100, QLatin1Char('n')) });
            step.records.emplace_back(std::move(cells));
            return step;
        };
        for (int i = 0; i < 10; ++i)
            history.push(bigStep());
        QVERIFY(history.bytes() <= 1000 * 1000);
        // A step's characters take 1000 * 100 * 2 = 200,000 bytes. Five steps would reach the
        // limit with their characters alone and pass it with what is stored around them, so four
        // remain.
        QCOMPARE(history.undoCount(), 4);
        // The newest step stays, however large.
        ListHistory small(ListHistory::MaxSteps, 1000);
        // Each step is some 200 times over this limit, so the second push drops the first step but
        // not the one just added.
        small.push(bigStep());
        small.push(bigStep());
        QCOMPARE(small.undoCount(), 1);
    }

    // A run renames files on disk, which undo of the list cannot take back. Steps from before it
    // would bring back names the files no longer have, so a run that goes ahead clears them.
    void aRenamingRunClearsTheSteps()
    {
        Fixture f;
        ScriptedRenameQuestions questions;
        f.app.renameQuestions = &questions;
        f.load();
        f.run(Command::Paste);
        QVERIFY(f.app.list.canUndo());

        // A run cancelled before any file moves keeps the steps.
        f.app.list.selectBlock(4, colAfter, 4, colAfter);
        // The slash is not allowed in a file name, so the run stops to ask and the queued answer
        // cancels it.
        f.clipboard.hold(QStringLiteral("d/e"));
        pasteIntoSelection(f.app);
        questions.forbiddenCharsAnswers.enqueue(ForbiddenCharsAnswer::Cancel);
        bool cancelled = applyRenames(f.app) == RenameEnd::Cancelled;
        QVERIFY(cancelled);
        // The paste of a, b and c, and the paste of the forbidden name.
        QCOMPARE(f.app.list.history().undoCount(), 2);
        // Takes the forbidden name out again, so the next run has nothing to ask about it.
        undoListStep(f.app);
        QCOMPARE(f.app.list.text(4, colAfter), QString());

        cancelled = false;
        cancelled = applyRenames(f.app) == RenameEnd::Cancelled;
        QVERIFY(!cancelled);
        // The new name replaces only the stem: row 1 has no new extension, so f1.txt becomes
        // a.txt.
        QCOMPARE(f.app.list.text(1, colBefore), QStringLiteral("a.txt"));
        QVERIFY(!f.app.list.canUndo());
        QVERIFY(!commandEnabled(f.app.commands, QStringLiteral("mUndo")));
        // With no steps left this must do nothing, and the row keeps the name its file now has.
        undoListStep(f.app);
        QCOMPARE(f.app.list.text(1, colBefore), QStringLiteral("a.txt"));
    }

    void aChangeOutsideAnyStepClearsTheSteps()
    {
        Fixture f;
        f.load();
        f.run(Command::Paste);
        // Row numbers are no change of the rows: written afresh after a
        // step, they leave the steps as they are.
        renumberRows(f.app.list);
        QVERIFY(f.app.list.canUndo());
        // A step restores only the cells it recorded and relies on the others being as it left
        // them. After a change that nobody recorded this no longer holds, so the steps go.
        f.app.list.setText(4, colAfter, QStringLiteral("unrecorded"));
        QVERIFY(!f.app.list.canUndo());
    }

    void emptyingALongListUndoesExactly_data()
    {
        QTest::addColumn<bool>("clearList");
        QTest::newRow("行の削除 of every row") << false;
        QTest::newRow("リストのクリア") << true;
    }
    // A list of many rows cut down to its empty rows gives its table to the
    // step whole, and takes it back.
    void emptyingALongListUndoesExactly()
    {
        QFETCH(bool, clearList);
        constexpr int n = 1000;
        Fixture f;
        RenameList &list = f.app.list;
        list.setRows(n + 1);
        for (int r = 1; r <= n; ++r) {
            list.setText(r, colBefore, QStringLiteral("f%1.txt").arg(r));
            list.setText(r, colAfter, QStringLiteral("g%1").arg(r));
            // The two strings differ on purpose: a restore that confused the path with the text
            // shown would fail the comparison.
            list.setFilePath(r, QStringLiteral("/raw/f%1.txt").arg(r), QStringLiteral("/files/f%1.txt").arg(r));
        }
        markListLoaded(f.app);
        list.clearHistory();
        const Snapshot full = f.snapshot();

        list.selectBlock(1, colBefore, n, colPath);
        if (clearList) {
            // The two commands ask different questions: here No still clears the list, while
            // deleting the rows needs a Yes.
            f.ui.answers.enqueue(Answer::No);
            clearListCommand(f.app, false);
        } else {
            f.ui.answers.enqueue(Answer::Yes);
            deleteSelectedRows(f.app);
        }
        QCOMPARE(list.rows(), 21);
        // The heading row must outlive the emptying. It comes first in the snapshot, so its cell
        // is found at the column's own index.
        QCOMPARE(list.text(0, colBefore), full.cells.at(colBefore));
        const Snapshot emptied = f.snapshot();
        undoListStep(f.app);
        QCOMPARE(f.snapshot(), full);
        redoListStep(f.app);
        QCOMPARE(f.snapshot(), emptied);
        // The table has now moved from the step to the list, back, and to the list again, and must
        // still be complete.
        undoListStep(f.app);
        QCOMPARE(f.snapshot(), full);
    }

    // 削除 of the new names of thousands of rows hands the window its turns
    // and is undone as one step.
    void clearingTheNewNamesOfManyRowsTakesTurns()
    {
        constexpr int n = 5000;
        Fixture f;
        ScriptedProgress progress;
        f.app.progress = &progress;
        RenameList &list = f.app.list;
        list.setRows(n + 1);
        for (int r = 1; r <= n; ++r) {
            list.setText(r, colBefore, QStringLiteral("f%1.txt").arg(r));
            list.setText(r, colAfter, QStringLiteral("g%1").arg(r));
            list.setText(r, colExt, QStringLiteral("md"));
            list.setText(r, colPath, QStringLiteral("/files/f%1.txt").arg(r));
        }
        markListLoaded(f.app);
        list.clearHistory();
        const Snapshot named = f.snapshot();

        // Two columns of 5,000 rows, 10,000 cells in all, each holding text to clear.
        list.selectBlock(1, colAfter, n, colExt);
        clearSelectedCells(f.app);
        // The first, a middle and the last row, to catch a batch that starts late or stops early.
        for (int r : { 1, n / 2, n }) {
            QCOMPARE(list.text(r, colAfter), QString());
            QCOMPARE(list.text(r, colExt), QString());
            QCOMPARE(list.text(r, colBefore), QStringLiteral("f%1.txt").arg(r));
        }
        QCOMPARE(progress.texts(), QStringList { QStringLiteral("削除しています") });
        // Progress is reported once for each row, not for each cell.
        QCOMPARE(progress.tasks.at(0).done.size(), n);
        // Every progress window that was opened has been closed again.
        QCOMPARE(progress.open, 0);
        // Handing over turns in the middle must not split the work into several steps.
        QCOMPARE(list.history().undoCount(), 1);
        undoListStep(f.app);
        QCOMPARE(f.snapshot(), named);
    }

    // Thousands of rows in a shuffled order: their order has cycles of every
    // length, each put in place and back, while the window takes its turns.
    void sortOfManyRowsTakesTurnsAndUndoesExactly()
    {
        constexpr int n = 12000;
        Fixture f;
        ScriptedProgress progress;
        f.app.progress = &progress;
        RenameList &list = f.app.list;
        list.setRows(n + 1);
        // A fixed seed gives the same order on every run, so a failure can be repeated. The
        // unsigned arithmetic wraps around, which is well defined.
        quint32 seed = 12345;
        QVector<int> numbers(n);
        std::iota(numbers.begin(), numbers.end(), 1);
        // Shuffles from the end: the number at i changes places with one at 0 to i, which may be
        // itself. Index 0 has nothing left to swap with.
        for (int i = n - 1; i > 0; --i) {
            seed = seed * 1103515245u + 12345u;
            std::swap(numbers[i], numbers[int(seed % quint32(i + 1))]);
        }
        for (int r = 1; r <= n; ++r) {
            const QString name = QStringLiteral("写真%1.jpg").arg(numbers.at(r - 1));
            list.setText(r, colBefore, name);
            // Marks the row a name starts in, so that the sorted list can show where each row came
            // from.
            list.setText(r, colAfter, QStringLiteral("new%1").arg(r));
            list.setText(r, colPath, QStringLiteral("/photos/") + name);
        }
        markListLoaded(f.app);
        list.clearHistory();
        const Snapshot shuffled = f.snapshot();

        sortListCommand(f.app, SortKey::Before, SortOrder::Ascending);
        // The order goes by the value of the digits: row 2 must hold 写真2.jpg, where a plain
        // comparison of characters would put 写真10.jpg first.
        for (int r : { 1, 2, 10, n / 2, n })
            QCOMPARE(list.text(r, colBefore), QStringLiteral("写真%1.jpg").arg(r));
        // The row that began with number 1 must bring its new name along: indexOf() counts from 0
        // and rows from 1, hence the + 1.
        QCOMPARE(list.text(1, colAfter), QStringLiteral("new%1").arg(numbers.indexOf(1) + 1));
        QCOMPARE(progress.texts(), QStringList { QStringLiteral("並べ替えています") });
        // In whole numbers 12000 / 4096 is 2, so at least two reports are expected while the sort
        // is at work.
        QVERIFY(progress.tasks.at(0).done.size() >= n / 4096);
        QCOMPARE(progress.open, 0);
        const Snapshot sorted = f.snapshot();

        undoListStep(f.app);
        QCOMPARE(f.snapshot(), shuffled);
        redoListStep(f.app);
        QCOMPARE(f.snapshot(), sorted);
    }
};

QTEST_GUILESS_MAIN(TestUndo)
#include "tst_undo.moc"
