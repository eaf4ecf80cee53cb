/*
 * Runs applyRenames on real files in a temporary folder and checks the outcome from three sides:
 * the names on disk, the rows of the list and what the user was shown. Every test starts from a
 * new folder and AppState, with scripted objects answering in place of dialogs. A file made by
 * addRow contains its own original name, so its content still tells where it came from after a
 * move. The functions that compose names and replace characters are also tested directly, and
 * RenameFaultCalls makes moves fail where a test needs an error.
 */
#include "files/renameplan.h"
#include "files/renaming.h"
#include "renamefaultcalls.h"
#include "scriptedrenamequestions.h"
#include "scripteduserinterface.h"
#include "window/appstate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

class TestRenameFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before each test function and again before each data row, so no row sees
    // files left by the one before.
    void init();
    // QtTest pairs a slot ending in _data with the slot of the same name without it and runs that
    // slot once per row.
    void composeNewName_data();
    void composeNewName();
    void composeNewPathKeepsTheFolder();
    void forbiddenCharsTable();
    void forbiddenCharsAnswers_data();
    void forbiddenCharsAnswers();
    void renamedRowsAreUpdated();
    void rowsLeftAlone();
    void missingFileIsReportedAndKeepsItsRow();
    void refusedAndFailedRowsAreReported_data();
    void refusedAndFailedRowsAreReported();
    void swapInTheList();
    void strandedRowFollowsItsFile();

private:
    // Returns the index of the new row. With create false the row names a file that isn't on disk.
    int addRow(const QString &name, const QString &after, const QString &ext, bool create = true);
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QByteArray read(const QString &name) const;
    // Hidden files are included so that a leftover temporary name, which starts with a dot, would
    // make a comparison fail. Sorting makes the result independent of directory order, and
    // expected lists have to be written in the same order.
    QStringList names() const
    {
        QStringList n = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
        n.sort();
        return n;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppState> m_app;
    // The scripted objects are members reset by assignment, so they keep their addresses and the
    // pointers held by m_app stay valid for the whole test.
    ScriptedUserInterface m_ui;
    ScriptedRenameQuestions m_questions;
};

void TestRenameFlow::init()
{
    // Replacing the old QTemporaryDir also deletes its folder with everything in it.
    m_dir = std::make_unique<QTemporaryDir>();
    m_app = std::make_unique<AppState>();
    m_ui = ScriptedUserInterface();
    m_questions = ScriptedRenameQuestions();
    m_app->ui = &m_ui;
    m_app->renameQuestions = &m_questions;
    m_app->dataDir = m_dir->path();
    // Row 0 exists before any file is added, so the first addRow returns 1.
    m_app->list.setRows(1);
    m_app->state.listHasFiles = true;
    // Set beforehand so that a test can tell whether the run cleared it: a finished run does, a
    // cancelled one leaves it.
    m_app->state.renamePending = true;
}

int TestRenameFlow::addRow(const QString &name, const QString &after, const QString &ext, bool create)
{
    if (create) {
        QFile f(path(name));
        // The content is the file's first name, which lets read show which file now sits under a
        // given name.
        if (f.open(QIODevice::WriteOnly))
            f.write(name.toUtf8());
    }
    RenameList &list = m_app->list;
    // The old row count is the index of the row about to be appended.
    const int row = list.rows();
    list.setRows(row + 1);
    list.setText(row, colBefore, name);
    list.setText(row, colAfter, after);
    list.setText(row, colExt, ext);
    // A fixed text, so renamedRowsAreUpdated can check that a rename leaves this column as it was.
    list.setText(row, colCreated, QStringLiteral("2026/01/02 3:04:05"));
    list.setText(row, colPath, path(name));
    return row;
}

QByteArray TestRenameFlow::read(const QString &name) const
{
    QFile f(path(name));
    // The marker keeps a file that can't be opened apart from an empty one, and shows up plainly
    // in a failed comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// An empty new name keeps the current base name and an empty extension keeps the current
// extension. When both are empty the result is empty, which stands for no rename.
void TestRenameFlow::composeNewName_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("expected");

    QTest::newRow("both given") << "a.doc"
                                << "report"
                                << "txt"
                                << "report.txt";
    QTest::newRow("only extension keeps the base name") << "a.doc"
                                                        << ""
                                                        << "bak"
                                                        << "a.bak";
    QTest::newRow("only name keeps the extension") << "a.doc"
                                                   << "b"
                                                   << ""
                                                   << "b.doc";
    QTest::newRow("neither: no rename") << "a.doc"
                                        << ""
                                        << ""
                                        << "";
    // The split is at the last dot: a.tar.gz has the base a.tar and the extension gz, so a new
    // name drops .tar while a new extension keeps it.
    QTest::newRow("only name keeps the last extension") << "a.tar.gz"
                                                        << "x"
                                                        << ""
                                                        << "x.gz";
    QTest::newRow("only extension replaces the last one") << "a.tar.gz"
                                                          << ""
                                                          << "zip"
                                                          << "a.tar.zip";
    QTest::newRow("only name, no extension stays none") << "README"
                                                        << "x"
                                                        << ""
                                                        << "x";
    QTest::newRow("only extension on a name without one") << "README"
                                                          << ""
                                                          << "md"
                                                          << "README.md";
    // A dot in first place belongs to the base name. So .bashrc renamed to x gets no extension,
    // and bak is added after the full name instead of replacing bashrc.
    QTest::newRow("a leading dot is no extension") << ".bashrc"
                                                   << "x"
                                                   << ""
                                                   << "x";
    QTest::newRow("only extension after a leading-dot name") << ".bashrc"
                                                             << ""
                                                             << "bak"
                                                             << ".bashrc.bak";
    // These last rows rule out treating the extension as a fixed four characters: jpeg fills four
    // without its dot, ab is shorter than that, and in x.c the last four would reach past the dot.
    QTest::newRow("four-letter extension kept whole") << "photo.jpeg"
                                                      << "p"
                                                      << ""
                                                      << "p.jpeg";
    QTest::newRow("name shorter than four characters") << "ab"
                                                       << ""
                                                       << "txt"
                                                       << "ab.txt";
    QTest::newRow("one-letter extension") << "x.c"
                                          << "main"
                                          << ""
                                          << "main.c";
}

void TestRenameFlow::composeNewName()
{
    QFETCH(QString, current);
    QFETCH(QString, after);
    QFETCH(QString, ext);
    QFETCH(QString, expected);
    // The leading :: is needed because inside the class the plain name means this test slot. The
    // folder is put in front to show that only the file name comes back.
    QCOMPARE(::composeNewName(QStringLiteral("/d/") + current, after, ext), expected);
}

void TestRenameFlow::composeNewPathKeepsTheFolder()
{
    QCOMPARE(composeNewPath(QStringLiteral("/d/e/a.doc"), QStringLiteral("report"), QStringLiteral("txt")),
        QStringLiteral("/d/e/report.txt"));
    // With nothing to change the path is empty too, rather than the folder or the old path.
    QCOMPARE(composeNewPath(QStringLiteral("/d/e/a.doc"), QString(), QString()), QString());
}

void TestRenameFlow::forbiddenCharsTable()
{
    // Each character becomes one full-width character, so the length stays the same. The escaped
    // pair is a single backslash, and it turns into a full-width yen sign.
    QCOMPARE(replaceForbiddenChars(QStringLiteral("/<>?|\\,;:")), QStringLiteral("／＜＞？｜￥，；："));
    // Only the nine are looked for: * and " pass unchanged.
    QCOMPARE(replaceForbiddenChars(QStringLiteral("a*b\"c")), QStringLiteral("a*b\"c"));
    QVERIFY(!hasForbiddenChars(QStringLiteral("a*b\"c.d")));
    QVERIFY(hasForbiddenChars(QStringLiteral("a:b")));
}

void TestRenameFlow::forbiddenCharsAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("namesOnDisk");
    QTest::addColumn<QString>("firstAfter");
    QTest::addColumn<bool>("cancelled");

    // The scripted answers are 1 for yes, 2 for no and 3 for cancel. In the first list clean.txt
    // comes before c；d.txt because the full-width semicolon sorts after the letter l.
    QTest::newRow("はい converts and renames")
        << 1 << QStringList { "a／b.txt", "clean.txt", "c；d.txt" } << QString() << false;
    // The first row keeps a/b in its new-name column, so the user can still correct it; after a
    // yes the column is empty because the row was renamed.
    QTest::newRow("いいえ leaves the offending rows, renames the rest")
        << 2 << QStringList { "clean.txt", "one.txt", "two.txt" } << QStringLiteral("a/b") << false;
    QTest::newRow("キャンセル renames nothing")
        << 3 << QStringList { "one.txt", "three.txt", "two.txt" } << QStringLiteral("a/b") << true;
}

// Two offending rows raise the question once; a later clean row is renamed
// whatever the answer, unless the run was cancelled.
void TestRenameFlow::forbiddenCharsAnswers()
{
    QFETCH(int, answer);
    QFETCH(QStringList, namesOnDisk);
    QFETCH(QString, firstAfter);
    QFETCH(bool, cancelled);

    addRow(QStringLiteral("one.txt"), QStringLiteral("a/b"), QString());
    addRow(QStringLiteral("two.txt"), QStringLiteral("c;d"), QString());
    addRow(QStringLiteral("three.txt"), QStringLiteral("clean"), QString());
    // One answer is queued although two rows offend, matching the single question expected below.
    m_questions.forbiddenCharsAnswers << answer;

    bool renameCancelled = false;
    applyRenames(*m_app, renameCancelled);
    QCOMPARE(m_questions.forbiddenCharsAsked, 1);
    QCOMPARE(renameCancelled, cancelled);
    QCOMPARE(names(), namesOnDisk);
    QCOMPARE(m_app->list.text(1, colAfter), firstAfter);
    // The flag follows cancellation alone: answering no also clears it, even though two rows still
    // hold names that were not applied.
    QCOMPARE(m_app->state.renamePending, cancelled);
    // The user's own choice is no failure to report.
    QVERIFY(m_ui.shownOfKind(QStringLiteral("report")).isEmpty());
}

void TestRenameFlow::renamedRowsAreUpdated()
{
    const int row = addRow(QStringLiteral("a.doc"), QStringLiteral("report"), QStringLiteral("txt"));
    bool cancelled = false;
    applyRenames(*m_app, cancelled);
    QVERIFY(!cancelled);
    QCOMPARE(names(), QStringList { QStringLiteral("report.txt") });
    // The content still reads a.doc, so the original file was moved and not created anew.
    QCOMPARE(read(QStringLiteral("report.txt")), QByteArray("a.doc"));
    const RenameList &list = m_app->list;
    QCOMPARE(list.text(row, colPath), path(QStringLiteral("report.txt")));
    QCOMPARE(list.text(row, colBefore), QStringLiteral("report.txt"));
    // With both columns empty the row composes to no rename, so applying the list again would
    // leave this file alone.
    QCOMPARE(list.text(row, colAfter), QString());
    QCOMPARE(list.text(row, colExt), QString());
    QCOMPARE(list.text(row, colCreated), QStringLiteral("2026/01/02 3:04:05"));
    QCOMPARE(m_app->state.renamePending, false);
    QVERIFY(m_ui.shown.isEmpty());
}

void TestRenameFlow::rowsLeftAlone()
{
    addRow(QStringLiteral("first.txt"), QStringLiteral("renamed"), QString());
    const int untouched = addRow(QStringLiteral("keep.txt"), QString(), QString());
    // Composes to same.txt, the name the file already has. Such a row is skipped, and its columns
    // are not cleared as they are after a rename.
    const int same = addRow(QStringLiteral("same.txt"), QStringLiteral("same"), QStringLiteral("txt"));
    // An empty row of the list, as after a reset, with a stray new name.
    m_app->list.setRows(m_app->list.rows() + 1);
    // The path column of this row is not filled in, so there is no file the new name could apply
    // to.
    m_app->list.setText(m_app->list.rows() - 1, colAfter, QStringLiteral("nothing"));

    bool cancelled = false;
    applyRenames(*m_app, cancelled);
    // Only the first row had a real change, and the skipped rows did not keep it from being
    // carried out.
    QCOMPARE(names(), (QStringList { "keep.txt", "renamed.txt", "same.txt" }));
    QCOMPARE(m_app->list.text(untouched, colPath), path(QStringLiteral("keep.txt")));
    QCOMPARE(m_app->list.text(same, colAfter), QStringLiteral("same"));
    QVERIFY(m_ui.shown.isEmpty());
}

void TestRenameFlow::missingFileIsReportedAndKeepsItsRow()
{
    const int gone = addRow(QStringLiteral("gone.txt"), QStringLiteral("new"), QStringLiteral("md"), false);
    addRow(QStringLiteral("here.txt"), QStringLiteral("there"), QString());
    bool cancelled = false;
    applyRenames(*m_app, cancelled);

    // The row after the missing file is still renamed; one bad row doesn't stop the run.
    QCOMPARE(names(), QStringList { QStringLiteral("there.txt") });
    const auto reports = m_ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("存在しないファイル"));
    QCOMPARE(reports.at(0).label, QStringLiteral("以下のファイルが存在しませんでした"));
    // Each reported path ends in a carriage return and line feed, the last one included.
    QCOMPARE(reports.at(0).text, path(QStringLiteral("gone.txt")) + QStringLiteral("\r\n"));
    // The row keeps its path, new name and extension, so the rename can be tried again once the
    // file is back.
    QCOMPARE(m_app->list.text(gone, colAfter), QStringLiteral("new"));
    QCOMPARE(m_app->list.text(gone, colExt), QStringLiteral("md"));
    QCOMPARE(m_app->list.text(gone, colPath), path(QStringLiteral("gone.txt")));
}

void TestRenameFlow::refusedAndFailedRowsAreReported_data()
{
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<int>("failError"); // 0: real file system
    QTest::addColumn<QString>("reason");

    // The obstacle is taken.txt, which the test makes without a list row, so nothing will move it
    // out of the way.
    QTest::newRow("target exists") << "taken"
                                   << "" << 0 << "同じ名前のファイルが既にあります";
    // A slash in the extension column ends in a refusal with a reason of its own. The test queues
    // no answer for the forbidden-characters question.
    QTest::newRow("slash from the extension column") << ""
                                                     << "a/b" << 0 << "新しい名前に「/」は使えません";
    // The errno values below are injected, since a full disk or a read-only one is hard to produce
    // in a test; each has its own Japanese text.
    QTest::newRow("access denied") << "new"
                                   << "" << EACCES << "アクセスが拒否されました";
    QTest::newRow("disk full") << "new"
                               << "" << ENOSPC << "ディスクの空きが足りません";
    QTest::newRow("read-only") << "new"
                               << "" << EROFS << "書き込みできない場所です";
}

// Each row that could not be renamed is listed with its reason, keeps its
// new name and extension, and its file stays untouched.
void TestRenameFlow::refusedAndFailedRowsAreReported()
{
    QFETCH(QString, after);
    QFETCH(QString, ext);
    QFETCH(int, failError);
    QFETCH(QString, reason);

    QFile taken(path(QStringLiteral("taken.txt")));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write("other file");
    taken.close();
    const int row = addRow(QStringLiteral("mine.txt"), after, ext);

    RenameFaultCalls fs;
    // With failError 0 the object is left as constructed and works on the real files. Otherwise
    // failFrom 0 makes the very first move fail.
    if (failError) {
        fs.failFrom = 0;
        fs.failError = failError;
    }
    bool cancelled = false;
    applyRenames(*m_app, cancelled, fs);

    // Both names are still there and no temporary file is left beside them.
    QCOMPARE(names(), (QStringList { "mine.txt", "taken.txt" }));
    QCOMPARE(read(QStringLiteral("taken.txt")), QByteArray("other file"));
    const auto reports = m_ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("変更できなかったファイル"));
    QCOMPARE(reports.at(0).label, QStringLiteral("以下のファイルは名前を変更できませんでした"));
    // The member call binds tighter than +, so arg fills in only the bracketed part, and a percent
    // sign in the temporary path can't be mistaken for a placeholder.
    QCOMPARE(reports.at(0).text, path(QStringLiteral("mine.txt")) + QStringLiteral("（%1）\r\n").arg(reason));
    QCOMPARE(m_app->list.text(row, colAfter), after);
    QCOMPARE(m_app->list.text(row, colExt), ext);
    QCOMPARE(m_app->list.text(row, colPath), path(QStringLiteral("mine.txt")));
}

// Each target name is taken when the run starts, but by a file that is itself about to move, so
// neither row may be refused as a clash.
void TestRenameFlow::swapInTheList()
{
    const int a = addRow(QStringLiteral("a.txt"), QStringLiteral("b"), QString());
    const int b = addRow(QStringLiteral("b.txt"), QStringLiteral("a"), QString());
    bool cancelled = false;
    applyRenames(*m_app, cancelled);
    // Contents are the proof here: the folder lists the same two names before and after, so names
    // alone could not show that anything moved.
    QCOMPARE(read(QStringLiteral("b.txt")), QByteArray("a.txt"));
    QCOMPARE(read(QStringLiteral("a.txt")), QByteArray("b.txt"));
    // Hidden files count as well, so a total of two means that no temporary name was left behind.
    QCOMPARE(names().size(), 2);
    QCOMPARE(m_app->list.text(a, colPath), path(QStringLiteral("b.txt")));
    QCOMPARE(m_app->list.text(b, colPath), path(QStringLiteral("a.txt")));
    QVERIFY(m_ui.shown.isEmpty());
}

// When every move fails from the last step of a swap on, one file is left
// under its temporary name: its row follows it there and keeps its new name,
// so applying again finishes the swap.
void TestRenameFlow::strandedRowFollowsItsFile()
{
    const int a = addRow(QStringLiteral("a.txt"), QStringLiteral("b"), QString());
    const int b = addRow(QStringLiteral("b.txt"), QStringLiteral("a"), QString());
    RenameFaultCalls fs;
    // Moves are counted from 0. Move 0 takes a.txt to a temporary name, move 1 takes b.txt to
    // a.txt, and move 2, from the temporary name to b.txt, is the first to fail. Later moves fail
    // too, so the first two can't be undone.
    fs.failFrom = 2;
    bool cancelled = false;
    applyRenames(*m_app, cancelled, fs);

    // Row a is the stranded one. Its path column has to hold the temporary name, or the next run
    // would look for the file under a.txt, where the other file now is.
    const QString temporary = m_app->list.text(a, colPath);
    QVERIFY(nameOfPath(temporary).startsWith(QLatin1String(".vemora-")));
    QCOMPARE(m_app->list.text(a, colBefore), nameOfPath(temporary));
    QCOMPARE(m_app->list.text(a, colAfter), QStringLiteral("b"));
    // Row b had already reached its target, so it counts as renamed, and the single report is for
    // row a.
    QCOMPARE(m_app->list.text(b, colPath), path(QStringLiteral("a.txt")));
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("report")).size(), 1);

    // Cleared so that the last check sees only what the second run shows.
    m_ui.shown.clear();
    // Without the fs argument this run uses the default file system calls, so the remaining move
    // can succeed.
    applyRenames(*m_app, cancelled);
    QCOMPARE(names(), (QStringList { "a.txt", "b.txt" }));
    QCOMPARE(read(QStringLiteral("b.txt")), QByteArray("a.txt"));
    QCOMPARE(m_app->list.text(a, colPath), path(QStringLiteral("b.txt")));
    QVERIFY(m_ui.shown.isEmpty());
}

// The guiless main creates no GUI application; the user interface and the questions are scripted,
// so no display is needed. The moc include below is required because the Q_OBJECT class is
// declared in a source file.
QTEST_GUILESS_MAIN(TestRenameFlow)
#include "tst_renameflow.moc"
