/*
 * Runs the commands that clear the list, apply the planned names, close the window and quit,
 * without a window but against real files in a temporary folder. A test queues its answers in the
 * scripted user interface before it calls a command, because the command asks its questions while
 * it runs. Afterwards the test compares the questions that were shown, the cells and state flags
 * that are left, and the files on the disk. The rows with menu and toolbar, or close box and 終了,
 * pin down where two ways into the same work differ.
 */
#include "app/appstate.h"
#include "app/gridevents.h"
#include "app/listoperations.h"
#include "commandnames.h"
#include "list/editbox.h"
#include "rename/renamecommands.h"
#include "scripteduserinterface.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Both texts are compared whole, line break included, so a changed wording in the commands fails
// these tests. The longer one is expected only from confirmClose; clearing, applying and quitting
// use the short one.
const QString applyQuestion = QStringLiteral("ファイル名を更新しますか？");
const QString closeQuestionText = QStringLiteral("ファイル名が更新されていません\r\nファイル名を更新しますか？");

// Two real files in a temporary folder; row 1 asks a.txt to become renamed.txt.
struct Fixture {
    // Declared first and so destroyed last: the folder is removed only after the other members are
    // gone.
    QTemporaryDir dir;
    AppState app;
    ScriptedUserInterface ui;
    PlainEditBox box;

    // Wires the state by hand: the scripted interface and the plain edit box take the place of
    // real dialogs and a real editor. The list is then reset and numbered, so a test that never
    // calls load() starts from blank rows.
    Fixture()
    {
        app.ui = &ui;
        app.editBox = &box;
        // The data folder is the folder of the test files, which is why the tests look for
        // Backup.vmr through path().
        app.dataDir = dir.path();
        // There is no grid to measure, so one fixed rectangle is given for whichever cell is asked
        // about.
        app.cellRect = [](int, int) { return QRect(0, 0, 1800, 240); };
        connectListEvents(app);
        resetList(app);
        renumberRows(app.list);
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // QVERIFY leaves the function with a plain return, so this has to stay a void function.
    void load()
    {
        // Row 0 holds the headings, so three rows make room for two files.
        app.list.setRows(3);
        int row = 1;
        for (const QString &name : { QStringLiteral("a.txt"), QStringLiteral("b.txt") }) {
            QFile f(path(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            app.list.setText(row, colBefore, name);
            app.list.setText(row, colCreated, QStringLiteral("2024/01/01 00:00:00"));
            app.list.setText(row, colPath, path(name));
            ++row;
        }
        renumberRows(app.list);
        markListLoaded(app);
        // The name is planned only after the list is marked as loaded, and the pending flag is
        // raised last. The tests thus start with listHasFiles and renamePending both set. The cell
        // has no extension; a.txt keeps its own and becomes renamed.txt.
        app.list.setText(1, colAfter, QStringLiteral("renamed"));
        markRenamePending(app);
    }
    // Asks the disk, not the list, so a cell that merely shows the name does not count.
    bool renamed() const { return QFile::exists(path(QStringLiteral("renamed.txt"))); }
    // Turns each yesNoCancel or okCancel prompt into one string of kind, title and text, for
    // example "okCancel|更新確認|ファイル名を更新しますか？". Anything else shown is passed over, so the tests
    // count only these two kinds.
    QStringList asked() const
    {
        QStringList out;
        for (const auto &s : ui.shown) {
            if (s.kind == QLatin1String("yesNoCancel") || s.kind == QLatin1String("okCancel"))
                out << s.kind + QLatin1Char('|') + s.title + QLatin1Char('|') + s.text;
        }
        return out;
    }
    // True only for a list that is fully reset: the heading row plus 20 numbered blank rows, both
    // flags down, the column widths and the heading back, and the commands that need files
    // disabled. One leftover is enough to make it false.
    bool isEmptyList() const
    {
        if (app.list.rows() != 21 || app.state.renamePending || app.state.listHasFiles)
            return false;
        for (int r = 1; r <= 20; ++r) {
            if (app.list.text(r, colNumber) != QString::number(r))
                return false;
            for (int c = 1; c < 6; ++c) {
                if (!app.list.text(r, c).isEmpty())
                    return false;
            }
        }
        const QList<int> widths { 300, 1800, 1800, 675, 1500, 1500 };
        for (int c = 0; c < 6; ++c) {
            if (app.list.colWidth(c) != widths.at(c))
                return false;
        }
        return app.list.text(0, colBefore) == QStringLiteral("変換前")
            && !commandEnabled(app.commands, QStringLiteral("mFileC"))
            && !commandEnabled(app.commands, QStringLiteral("mSave"))
            && !commandEnabled(app.commands, QStringLiteral("Toolbar1_1"));
    }
};

} // namespace

// Every test function builds its own Fixture, so no files, answers or flags pass from one test or
// data row to the next.
class TestRenameCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each letter in the answer column is one queued reply. The first two rows show the difference
    // between the entries: with an empty first row the menu returns without asking, while the
    // toolbar asks and clears.
    void clearList_data()
    {
        QTest::addColumn<bool>("fromToolbar");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<bool>("renamed");
        const QString menuAsk = QStringLiteral("yesNoCancel|Vemora|") + applyQuestion;
        const QString toolbarAsk = QStringLiteral("yesNoCancel|更新確認|") + applyQuestion;
        QTest::newRow("menu on an empty first row does nothing") << false << false << ""
                                                                 << "" << false << false;
        QTest::newRow("toolbar on an empty first row asks anyway")
            << true << false << "N" << toolbarAsk << true << false;
        QTest::newRow("menu Yes renames, then clears") << false << true << "Y" << menuAsk << true << true;
        QTest::newRow("menu No clears without renaming") << false << true << "N" << menuAsk << true << false;
        QTest::newRow("menu Cancel keeps the list") << false << true << "C" << menuAsk << false << false;
        QTest::newRow("toolbar Yes renames, then clears") << true << true << "Y" << toolbarAsk << true << true;
        QTest::newRow("toolbar Cancel keeps the list") << true << true << "C" << toolbarAsk << false << false;
    }
    void clearList()
    {
        QFETCH(bool, fromToolbar);
        QFETCH(bool, loaded);
        QFETCH(QString, answer);
        QFETCH(QString, asked);
        QFETCH(bool, cleared);
        QFETCH(bool, renamed);
        Fixture f;
        // Without files, a name is typed in row 2 while row 1 stays blank. The menu must go by the
        // first row alone and leave that text in place.
        if (loaded)
            f.load();
        else
            f.app.list.setText(2, colAfter, QStringLiteral("typed"));
        for (QChar a : answer)
            f.ui.answers.enqueue(a == QLatin1Char('Y') ? Answer::Yes
                    : a == QLatin1Char('N')            ? Answer::No
                                                       : Answer::Cancel);

        clearListCommand(f.app, fromToolbar);

        // An empty column means no question at all, so it becomes an empty list and not a list
        // holding one empty string.
        QCOMPARE(f.asked(), asked.isEmpty() ? QStringList() : QStringList { asked });
        QCOMPARE(f.isEmptyList(), cleared);
        if (!cleared)
            QCOMPARE(f.app.list.text(loaded ? 1 : 2, colAfter),
                loaded ? QStringLiteral("renamed") : QStringLiteral("typed"));
        QCOMPARE(f.renamed(), renamed);
        QVERIFY(f.ui.unexpected.isEmpty());
    }

    void clearStopsWhenRenamingIsCancelled()
    {
        Fixture f;
        f.load();
        // A forbidden character with nobody to answer the question cancels the run.
        f.app.list.setText(2, colAfter, QStringLiteral("a?b"));
        // One answer is queued, for the question about renaming. The question about the forbidden
        // character then finds none, and the cancelled run must also stop the clearing that would
        // have followed it.
        f.ui.answers.enqueue(Answer::Yes);
        clearListCommand(f.app, false);
        QCOMPARE(f.app.list.rows(), 3);
        QCOMPARE(f.app.list.text(2, colAfter), QStringLiteral("a?b"));
        QVERIFY(f.app.state.listHasFiles);
    }

    // はい asks for the renaming first: when the backup's file dialog is closed
    // nothing is renamed, and the typed names stay for the next try.
    void clearKeepsTheListWhenTheBackupDialogIsClosed()
    {
        Fixture f;
        f.load();
        f.app.settings.backupMode = BackupAsk;
        f.ui.answers.enqueue(Answer::Yes); // rename first
        f.ui.answers.enqueue(Answer::Yes); // with a backup
        // An empty file name is how the script closes the dialog without a choice.
        f.ui.fileNames.enqueue(QString());
        clearListCommand(f.app, false);
        QVERIFY(!f.renamed());
        QCOMPARE(f.app.list.text(1, colAfter), QStringLiteral("renamed"));
        QVERIFY(f.app.state.renamePending);
        QVERIFY(f.app.state.listHasFiles);
    }

    void clearCommitsAnOpenEditFirst()
    {
        Fixture f;
        f.load();
        f.app.list.setRow(2);
        f.app.list.setCol(colAfter);
        f.box.setVisible(true);
        f.box.setText(QStringLiteral("b2"));
        // Cancel keeps the list, so the typed text can still be seen in its cell. Finding it there
        // shows that the edit was committed before the question was answered.
        f.ui.answers.enqueue(Answer::Cancel);
        clearListCommand(f.app, false);
        QCOMPARE(f.app.list.text(2, colAfter), QStringLiteral("b2"));
        QVERIFY(!f.box.isVisible());
    }

    void applyRenames_data()
    {
        QTest::addColumn<bool>("fromToolbar");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("title");
        QTest::newRow("menu OK renames") << false << true << "Vemora";
        QTest::newRow("menu Cancel does nothing") << false << false << "Vemora";
        QTest::newRow("toolbar OK renames") << true << true << "更新確認";
        QTest::newRow("toolbar Cancel does nothing") << true << false << "更新確認";
    }
    void applyRenames()
    {
        QFETCH(bool, fromToolbar);
        QFETCH(bool, ok);
        QFETCH(QString, title);
        Fixture f;
        f.load();
        // Answer::Yes also serves as the OK button of an okCancel question.
        f.ui.answers.enqueue(ok ? Answer::Yes : Answer::Cancel);
        applyRenamesCommand(f.app, fromToolbar);
        QCOMPARE(f.asked(), QStringList { QStringLiteral("okCancel|") + title + QLatin1Char('|') + applyQuestion });
        QCOMPARE(f.renamed(), ok);
        // The flag falls only when the run took place; after Cancel the names are still waiting.
        QCOMPARE(f.app.state.renamePending, !ok);
        // The list keeps its rows either way.
        QCOMPARE(f.app.list.rows(), 3);
    }

    // The close box and 終了 ask the same way; only 終了 writes no backup and
    // leaves an open edit uncommitted.
    void closeAndQuit_data()
    {
        // The loop gives both ways out the same four cases, so a difference in their answers shows
        // up as a failing row.
        QTest::addColumn<bool>("quitting");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("renamed");
        for (const bool quitting : { false, true }) {
            const char *how = quitting ? "終了" : "close box";
            QTest::addRow("%s: nothing pending closes without a question", how)
                << quitting << false << QString() << true << false;
            QTest::addRow("%s: Yes renames and closes", how) << quitting << true << QStringLiteral("Y") << true << true;
            QTest::addRow("%s: No closes without renaming", how)
                << quitting << true << QStringLiteral("N") << true << false;
            QTest::addRow("%s: Cancel keeps the window", how)
                << quitting << true << QStringLiteral("C") << false << false;
        }
    }
    void closeAndQuit()
    {
        QFETCH(bool, quitting);
        QFETCH(bool, pending);
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        QFETCH(bool, renamed);
        Fixture f;
        f.load();
        // Overrides the flag load() raised, so the cases with nothing pending still have files and
        // a planned name in the list.
        f.app.state.renamePending = pending;
        for (QChar a : answer)
            f.ui.answers.enqueue(a == QLatin1Char('Y') ? Answer::Yes
                    : a == QLatin1Char('N')            ? Answer::No
                                                       : Answer::Cancel);
        // Sets up the two things quitting must ignore, a backup mode and an open edit. The checks
        // at the end expect no Backup.vmr and an empty cell in row 2, even when the answer was
        // Yes.
        if (quitting) {
            f.app.settings.backupMode = BackupInDataFolder; // but not when quitting
            f.app.list.setRow(2);
            f.app.list.setCol(colAfter);
            f.box.setVisible(true);
            f.box.setText(QStringLiteral("typed"));
        }

        QCOMPARE(quitting ? quitProgram(f.app) : confirmClose(f.app), closes);
        const QString question = quitting ? applyQuestion : closeQuestionText;
        QCOMPARE(
            f.asked(), pending ? QStringList { QStringLiteral("yesNoCancel|更新確認|") + question } : QStringList());
        QCOMPARE(f.renamed(), renamed);
        if (quitting) {
            QVERIFY(!QFile::exists(f.path(QStringLiteral("Backup.vmr"))));
            QCOMPARE(f.app.list.text(2, colAfter), QString());
        }
    }

    void closeBoxAsksForANameStillBeingTyped()
    {
        Fixture f;
        f.load();
        // With the flag lowered first, only committing the open edit can raise it again and bring
        // up the question.
        f.app.state.renamePending = false;
        f.app.list.setRow(2);
        f.app.list.setCol(colAfter);
        f.box.setVisible(true);
        f.box.setText(QStringLiteral("typed"));
        f.ui.answers.enqueue(Answer::Cancel);

        QVERIFY(!confirmClose(f.app));
        QCOMPARE(f.asked(), QStringList { QStringLiteral("yesNoCancel|更新確認|") + closeQuestionText });
        QCOMPARE(f.app.list.text(2, colAfter), QStringLiteral("typed"));
        QVERIFY(f.app.state.renamePending);
    }

    void closeWritesTheBackupThatQuitDoesNot()
    {
        Fixture f;
        f.load();
        f.app.settings.backupMode = BackupInDataFolder;
        // This Yes is the only answer needed: with the backup going to the data folder, no file
        // name is queued.
        f.ui.answers.enqueue(Answer::Yes);
        QVERIFY(confirmClose(f.app));
        QVERIFY(f.renamed());
        QVERIFY(QFile::exists(f.path(QStringLiteral("Backup.vmr"))));
    }

    void cancelledRunKeepsTheWindow_data()
    {
        QTest::addColumn<bool>("quitting");
        QTest::newRow("close box") << false;
        QTest::newRow("終了") << true;
    }
    void cancelledRunKeepsTheWindow()
    {
        QFETCH(bool, quitting);
        Fixture f;
        f.load();
        // A forbidden character with nobody to answer the question cancels the run.
        f.app.list.setText(2, colAfter, QStringLiteral("a?b"));
        f.ui.answers.enqueue(Answer::Yes);
        QVERIFY(!(quitting ? quitProgram(f.app) : confirmClose(f.app)));
        QVERIFY(!f.renamed());
        // The flag has to survive a cancelled run, so that the next attempt to close asks again.
        QVERIFY(f.app.state.renamePending);
        QCOMPARE(f.app.list.text(1, colAfter), QStringLiteral("renamed"));
    }

    void quitOnAnEmptyFirstRowAsksNothing()
    {
        Fixture f;
        // The flag is raised although no file was loaded: the blank first row alone must keep
        // quitting silent.
        f.app.state.renamePending = true;
        QVERIFY(quitProgram(f.app));
        QVERIFY(f.asked().isEmpty());
    }

    void afterApplyingNothingIsAskedUntilTheNextEdit()
    {
        Fixture f;
        f.load();
        f.ui.answers.enqueue(Answer::Yes);
        applyRenamesCommand(f.app, false);
        QVERIFY(f.renamed());
        QVERIFY(confirmClose(f.app));
        QVERIFY(quitProgram(f.app));
        // The one question is the okCancel from applying; neither closing nor quitting added
        // another. Both only return whether the program may end, so they can be called in turn
        // here.
        QCOMPARE(f.asked().size(), 1);

        markRenamePending(f.app);
        f.ui.answers.enqueue(Answer::Cancel);
        QVERIFY(!confirmClose(f.app));
        QCOMPARE(f.asked().size(), 2);
    }
};

// The guiless main creates only a QCoreApplication, so the code run here must not create widgets;
// its questions have to go through app.ui.
QTEST_GUILESS_MAIN(TestRenameCommands)
#include "tst_renamecommands.moc"
