// Ways a user's file could be lost or another file touched: a move whose
// unlink answers late, rows that are hard links of one file in a recovery,
// paths holding a NUL, and leftovers in the data folder.
#include "app/appstate.h"
#include "crashatstep.h"
#include "filecontent.h"
#include "intake/savefile.h"
#include "rename/journal.h"
#include "rename/recovery.h"
#include "rename/renamecalls.h"
#include "rename/renameplan.h"
#include "rename/renaming.h"
#include "renamefaultcalls.h"
#include "renamefixture.h"
#include "renamerun.h"
#include "scripteduserinterface.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <sys/stat.h>

namespace {

// No RENAME_NOREPLACE (NFS): moves are link, then unlink; the unlink of the
// old name answers unlinkError, after having removed it when removes is set
// (an NFS unlink sent again after the first one went through).
class LateUnlinkCalls : public RenameCalls {
public:
    int unlinkError = 0;
    bool removes = false;

    int renameNoReplace(const QString &, const QString &) override { return EINVAL; }
    int link(const QString &from, const QString &to) override
    {
        m_linked = to;
        return real().link(from, to);
    }
    int unlink(const QString &path) override
    {
        if (path == m_linked || unlinkError == 0)
            return real().unlink(path);
        if (removes)
            real().unlink(path);
        return unlinkError;
    }
    int renameReplacing(const QString &from, const QString &to) override { return real().renameReplacing(from, to); }
    int lstat(const QString &path, FileId *id) override { return real().lstat(path, id); }
    int status(const QString &path, FileStatus *status) override { return real().status(path, status); }
    QStringList entryNames(const QString &folder) override { return real().entryNames(folder); }

private:
    static RenameCalls &real() { return systemRenameCalls(); }
    QString m_linked;
};

QStringList namesIn(const QString &dir)
{
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

} // namespace

class TestFileSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void moveWithLateUnlink_data();
    void moveWithLateUnlink();
    void secondEntryIsProven_data();
    void secondEntryIsProven();
    void nameThroughASymlinkedFolderIsNotRemoved();
    void hardLinkedRowsSurviveRecovery_data();
    void hardLinkedRowsSurviveRecovery();
    void pathWithNulNamesNoOtherFile();
    void journalIsNotWrittenThroughALeftoverLink();
    void symlinkRowRenamesTheLink();
    void oneFileUnderTwoSpellings_data();
    void savedPathsReadBackExactly_data();
    void savedPathsReadBackExactly();
    void specialFileIsNoSaveFile_data();
    void specialFileIsNoSaveFile();
    void liveRunIsNoInterruptedRun();
    void appendedVmrAsksBeforeReplacingABackup_data();
    void appendedVmrAsksBeforeReplacingABackup();
    void relativeRowsRecoverFromAnotherFolder();
    void oneFileUnderTwoSpellings();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const char *name) const { return m_dir->filePath(QLatin1String(name)); }
};

void TestFileSafety::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFileSafety::moveWithLateUnlink_data()
{
    QTest::addColumn<int>("unlinkError");
    QTest::addColumn<bool>("removes");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("unlink answers ENOENT after removing the old name: the new name is kept")
        << int(ENOENT) << true << 0 << QStringList { QStringLiteral("b") };
    QTest::newRow("unlink refused: the file keeps its old name only")
        << int(EACCES) << false << int(EACCES) << QStringList { QStringLiteral("a") };
}

void TestFileSafety::moveWithLateUnlink()
{
    QFETCH(int, unlinkError);
    QFETCH(bool, removes);
    QFETCH(int, result);
    QFETCH(QStringList, names);
    QVERIFY(writeFile(path("a"), "content of a"));
    LateUnlinkCalls calls;
    calls.unlinkError = unlinkError;
    calls.removes = removes;
    QCOMPARE(moveWithoutReplacing(calls, path("a"), path("b")), MoveResult::ofError(result));
    QCOMPARE(namesIn(m_dir->path()), names);
    QCOMPARE(contentOf(m_dir->filePath(names.first())), QByteArray("content of a"));
}

void TestFileSafety::secondEntryIsProven_data()
{
    QTest::addColumn<QString>("keep");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("proven");
    QTest::newRow("a hard link in the same folder") << QStringLiteral("d/a") << QStringLiteral("d/hard") << true;
    QTest::newRow("a hard link in another folder") << QStringLiteral("d/a") << QStringLiteral("e/a") << true;
    QTest::newRow("the name through a symlinked folder") << QStringLiteral("d/a") << QStringLiteral("link/a") << false;
    QTest::newRow("the name through a folder and back") << QStringLiteral("d/a") << QStringLiteral("d/../d/a") << false;
    QTest::newRow("the same path") << QStringLiteral("d/a") << QStringLiteral("d/a") << false;
    QTest::newRow("another file") << QStringLiteral("d/a") << QStringLiteral("d/other") << false;
    QTest::newRow("a name that is not there") << QStringLiteral("d/a") << QStringLiteral("d/none") << false;
}

// Only a proven second entry of the same file may be removed: one entry
// under two spellings is the file's only copy.
void TestFileSafety::secondEntryIsProven()
{
    QFETCH(QString, keep);
    QFETCH(QString, extra);
    QFETCH(bool, proven);
    QVERIFY(QDir().mkpath(path("d")));
    QVERIFY(QDir().mkpath(path("e")));
    QVERIFY(QFile::link(path("d"), path("link")));
    QVERIFY(writeFile(path("d/a"), "the file"));
    QVERIFY(writeFile(path("d/other"), "another file"));
    RenameCalls &calls = systemRenameCalls();
    QCOMPARE(calls.link(path("d/a"), path("d/hard")), 0);
    QCOMPARE(calls.link(path("d/a"), path("e/a")), 0);
    const QString k = m_dir->filePath(keep);
    const QString x = m_dir->filePath(extra);
    QCOMPARE(provenSecondEntry(calls, k, x), proven);
}

// A journal (cut short, or planted) that names a file a second time through
// a symlinked folder: one entry, one copy. It stays, and is reported.
void TestFileSafety::nameThroughASymlinkedFolderIsNotRemoved()
{
    QVERIFY(QDir().mkpath(path("d")));
    QVERIFY(QFile::link(path("d"), path("link")));
    QVERIFY(writeFile(path("d/a"), "the only copy"));
    FileId id;
    QCOMPARE(systemRenameCalls().lstat(path("d/a"), &id), 0);
    Journal journal;
    journal.files = { { id, path("d/a"), path("d/b"), { path("link/a") } } };
    journal.steps = { { 0, path("d/a"), path("d/b") } };
    QTemporaryDir data;
    QVERIFY(writeJournal(journalPath(data.path()), journal));

    AppState app;
    ScriptedUserInterface ui;
    app.ui = &ui;
    app.dataDir = data.path();
    ui.answers << Answer::No;
    QVERIFY(recoverInterruptedRenames(app));
    QCOMPARE(namesIn(path("d")), QStringList { QStringLiteral("a") });
    QCOMPARE(contentOf(path("d/a")), QByteArray("the only copy"));
    const auto reports = ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports.at(0).text.contains(QStringLiteral("同じファイルの二つの名前なのか確かめられません")));
    QCOMPARE(namesIn(data.path()), QStringList { QStringLiteral("rename.journal.unsettled") });
}

void TestFileSafety::hardLinkedRowsSurviveRecovery_data()
{
    addCrashAtStepColumns();
    QTest::addColumn<bool>("linkOfNext"); // the next step cut between its link and its unlink
    addCrashAtStepRowsAt(stepsUpTo(2), "killed after %d steps", "the old names", false);
    addCrashAtStepRowsAt(stepsUpTo(1), "killed inside step %d after its link", "the old names", true);
}

// a and b are two names of one file, both listed: a>b, b>c. Both names are
// the file, so two names are no cut move and neither may be unlinked.
void TestFileSafety::hardLinkedRowsSurviveRecovery()
{
    QFETCH(int, killAfter);
    QFETCH(bool, linkOfNext);
    QFETCH(bool, back);
    QVERIFY(writeFile(path("a"), "one file"));
    QCOMPARE(systemRenameCalls().link(path("a"), path("b")), 0);
    RenameCalls &calls = systemRenameCalls();
    const RenamePlan plan
        = planRenames({ { path("a"), QStringLiteral("b") }, { path("b"), QStringLiteral("c") } }, calls);
    QCOMPARE(plan.stepCount(), 2);

    QTemporaryDir data;
    QVERIFY(writeJournal(journalPath(data.path()), journalOf(plan)));
    const QVector<RenameStep> steps = allStepsOf(plan);
    for (int k = 0; k < killAfter; ++k)
        QCOMPARE(moveWithoutReplacing(calls, steps.at(k).from, steps.at(k).to), MoveResult());
    if (linkOfNext)
        QCOMPARE(calls.link(steps.at(killAfter).from, steps.at(killAfter).to), 0);

    AppState app;
    ScriptedUserInterface ui;
    app.ui = &ui;
    app.dataDir = data.path();
    ui.answers << (back ? Answer::Yes : Answer::No);
    app.renameCalls = &calls;
    QVERIFY(recoverInterruptedRenames(app));
    const QStringList expected = back ? QStringList { QStringLiteral("a"), QStringLiteral("b") }
                                      : QStringList { QStringLiteral("b"), QStringLiteral("c") };
    QCOMPARE(namesIn(m_dir->path()), expected);
    QCOMPARE(ui.shownOfKind(QStringLiteral("report")).size(), 0);
    QVERIFY(!QFile::exists(journalPath(data.path())));
}

// The system ends a path at its first NUL: "a<NUL>x" would stand for a. Such
// a path names no file, neither for the loader nor for the renaming.
void TestFileSafety::pathWithNulNamesNoOtherFile()
{
    QVERIFY(writeFile(path("a"), "content of a"));
    const QString withNul = path("a") + QChar(0) + QStringLiteral("x");

    AppState app;
    ScriptedUserInterface ui;
    app.ui = &ui;
    app.list.setRows(1);
    SaveData data;
    data.count = 2;
    data.records = { { QStringLiteral("b"), QString(), withNul } };
    QCOMPARE(loadSaveRecords(app, 1, data), 0);
    QCOMPARE(ui.shownOfKind(QStringLiteral("report")).size(), 1);
    QCOMPARE(ui.shownOfKind(QStringLiteral("report")).at(0).title, QStringLiteral("存在しないファイル"));

    RenameCalls &calls = systemRenameCalls();
    const RenamePlan plan = planRenames({ { withNul, QStringLiteral("b") } }, calls);
    const QVector<RenameOutcome> outcomes = performRenamePlan(plan, calls);
    QCOMPARE(int(outcomes.at(0).status), int(RenameStatus::Missing));
    QCOMPARE(namesIn(m_dir->path()), QStringList { QStringLiteral("a") });
}

// A symlink left at the journal's temporary name is not written through.
void TestFileSafety::journalIsNotWrittenThroughALeftoverLink()
{
    QVERIFY(writeFile(path("mine"), "the user's own file"));
    QVERIFY(writeFile(path("a"), "content of a"));
    QTemporaryDir data;
    const QString journal = journalPath(data.path());
    QVERIFY(QFile::link(path("mine"), journal + QStringLiteral(".new")));

    RenameCalls &calls = systemRenameCalls();
    const RenamePlan plan = planRenames({ { path("a"), QStringLiteral("b") } }, calls);
    const QVector<RenameOutcome> outcomes = performJournaledPlan(plan, calls, journal);
    QCOMPARE(int(outcomes.at(0).status), int(RenameStatus::Done));
    QCOMPARE(contentOf(path("mine")), QByteArray("the user's own file"));
    QCOMPARE(namesIn(m_dir->path()), (QStringList { QStringLiteral("b"), QStringLiteral("mine") }));
    QCOMPARE(namesIn(data.path()), QStringList());
}

// A row whose path is a symlink renames the link; its target keeps its name.
void TestFileSafety::symlinkRowRenamesTheLink()
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target.txt"));
    QVERIFY(writeFile(target, "linked"));
    QVERIFY(QFile::link(target, path("link.txt")));
    RenameCalls &calls = systemRenameCalls();
    const QVector<RenameOutcome> outcomes
        = performRenamePlan(planRenames({ { path("link.txt"), QStringLiteral("renamed.txt") } }, calls), calls);
    QCOMPARE(int(outcomes.at(0).status), int(RenameStatus::Done));
    QCOMPARE(QFileInfo(path("renamed.txt")).symLinkTarget(), target);
    QCOMPARE(namesIn(elsewhere.path()), QStringList { QStringLiteral("target.txt") });
    QVERIFY(!QFileInfo(path("link.txt")).isSymLink());
}

void TestFileSafety::oneFileUnderTwoSpellings_data()
{
    QTest::addColumn<QString>("spelling"); // the folder as the third row spells it
    QTest::newRow("doubled separator") << QStringLiteral("%1//");
    QTest::newRow("a subfolder and back") << QStringLiteral("%1/sub/../");
    QTest::newRow("a symlink to the folder") << QStringLiteral("%1/../folderlink/");
}

// b>a and a>z move the file at a away and another one in; a third row that
// names a again, spelt otherwise, would then rename the file that came in.
// It is the same file as an earlier row's, so it is refused.
void TestFileSafety::oneFileUnderTwoSpellings()
{
    QFETCH(QString, spelling);
    QTemporaryDir root;
    const QString dir = root.filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/sub")));
    QVERIFY(QFile::link(dir, root.filePath(QStringLiteral("folderlink"))));
    QVERIFY(writeFile(dir + QStringLiteral("/a"), "content of a"));
    QVERIFY(writeFile(dir + QStringLiteral("/b"), "content of b"));

    RenameCalls &calls = systemRenameCalls();
    const QVector<RenameRequest> requests { { dir + QStringLiteral("/b"), QStringLiteral("a") },
        { dir + QStringLiteral("/a"), QStringLiteral("z") },
        { spelling.arg(dir) + QStringLiteral("a"), QStringLiteral("c") } };
    const RenamePlan plan = planRenames(requests, calls);
    QCOMPARE(int(plan.outcomes.at(2).status), int(RenameStatus::Refused));
    const QVector<RenameOutcome> outcomes = performRenamePlan(plan, calls);
    QCOMPARE(int(outcomes.at(0).status), int(RenameStatus::Done));
    QCOMPARE(int(outcomes.at(1).status), int(RenameStatus::Done));
    QCOMPARE(namesIn(dir), (QStringList { QStringLiteral("a"), QStringLiteral("z") }));
    QCOMPARE(contentOf(dir + QStringLiteral("/a")), QByteArray("content of b"));
    QCOMPARE(contentOf(dir + QStringLiteral("/z")), QByteArray("content of a"));
}

void TestFileSafety::savedPathsReadBackExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("quotes and commas") << QStringLiteral("a\"b\",c.txt");
    QTest::newRow("line ends") << QStringLiteral("a\r\nb\rc\nd.txt");
    QTest::newRow("spaces at both ends") << QStringLiteral("  a.txt  ");
    QTest::newRow("backslash and yen") << QStringLiteral("a\\b\u00A5c.txt");
    QTest::newRow("wave dash and full-width tilde") << QStringLiteral("a\u301Cb\uFF5Ec.txt");
    QTest::newRow("minus sign and double vertical line") << QStringLiteral("\u2212\u2016.txt");
    QTest::newRow("outside code page 932") << QStringLiteral("caf\u00E9\U0001F600.txt");
    QTest::newRow("tab") << QStringLiteral("a\tb.txt");
}

// A backup's paths name the files that reading it back renames: a path that
// reads back as another text could name another file.
void TestFileSafety::savedPathsReadBackExactly()
{
    QFETCH(QString, name);
    SaveData data;
    data.count = 3;
    data.records = { { name, QStringLiteral("x"), QStringLiteral("/d/") + name },
        { QStringLiteral("plain"), QString(), QStringLiteral("/d/plain.txt") } };
    QByteArray bytes = encodeSaveData(data);
    QBuffer buffer(&bytes);
    const std::optional<SaveData> read = readSaveFile(buffer);
    QVERIFY(read);
    QCOMPARE(read->records.size(), 2);
    QCOMPARE(read->records.at(0).name, name);
    QCOMPARE(read->records.at(0).path, QStringLiteral("/d/") + name);
    QCOMPARE(read->records.at(1).path, QStringLiteral("/d/plain.txt"));
}

void TestFileSafety::specialFileIsNoSaveFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a named pipe, which no one writes") << QStringLiteral("fifo");
    QTest::newRow("a link to an endless device") << QStringLiteral("device");
    QTest::newRow("a folder") << QStringLiteral("folder");
}

// A dropped or picked "x.vmr" that is no plain file is not read: opening a
// pipe waits for a writer and a device never ends, and the window would hang.
// Read in a child process, so that a hang fails the test instead of the run.
void TestFileSafety::specialFileIsNoSaveFile()
{
    QFETCH(QString, kind);
    const QString path = m_dir->filePath(QStringLiteral("list.vmr"));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else
        QVERIFY(QDir().mkdir(path));
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--read"), path });
    const bool finished = child.waitForFinished(30000);
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    QVERIFY(finished);
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1); // nothing read
}

// Another window starting while a run goes on finds its journal: locked by
// the run, it is no run cut short, so nothing is asked and no file moves.
void TestFileSafety::liveRunIsNoInterruptedRun()
{
    QVERIFY(writeFile(path("a"), "content of a"));
    QVERIFY(writeFile(path("b"), "content of b"));
    QTemporaryDir data;
    const QString journal = journalPath(data.path());
    AppState app;
    ScriptedUserInterface ui;
    app.ui = &ui;
    app.dataDir = data.path();

    // What the other window sees from inside each move of the run.
    QVector<bool> askedDuringRun;
    RenameFaultCalls calls;
    calls.beforeMove = [&](int, const QString &, const QString &) {
        ui.answers << Answer::Yes;
        QVERIFY(!recoverInterruptedRenames(app));
        askedDuringRun << !ui.shown.isEmpty();
        ui.answers.clear();
    };
    const RenamePlan plan
        = planRenames({ { path("a"), QStringLiteral("c") }, { path("b"), QStringLiteral("d") } }, systemRenameCalls());
    const QVector<RenameOutcome> outcomes = performJournaledPlan(plan, calls, journal);
    QCOMPARE(askedDuringRun, (QVector<bool> { false, false }));
    QCOMPARE(int(outcomes.at(0).status), int(RenameStatus::Done));
    QCOMPARE(int(outcomes.at(1).status), int(RenameStatus::Done));
    QCOMPARE(namesIn(m_dir->path()), (QStringList { QStringLiteral("c"), QStringLiteral("d") }));
    QVERIFY(!QFile::exists(journal));

    // Once no run holds it, a journal left behind is asked about as before.
    QVERIFY(writeJournal(journal, journalOf(planRenames({ { path("c"), QStringLiteral("e") } }, calls))));
    ui.answers << Answer::Yes;
    QVERIFY(recoverInterruptedRenames(app));
    QCOMPARE(ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), 1);
}

void TestFileSafety::appendedVmrAsksBeforeReplacingABackup_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("はい: the backup replaces it and the files are renamed") << true;
    QTest::newRow("いいえ: the file is kept and nothing is renamed") << false;
}

// The dialog asked about "bk"; the backup goes to "bk.vmr", another file.
void TestFileSafety::appendedVmrAsksBeforeReplacingABackup()
{
    QFETCH(bool, yes);
    RenameFixture f;
    f.app.settings.backupMode = BackupAsk;
    f.addRow(QStringLiteral("a.doc"), QStringLiteral("b"), QString());
    const QString existing = f.data.filePath(QStringLiteral("bk.vmr"));
    QVERIFY(writeFile(existing, "the user's own file"));
    f.ui.answers << Answer::Yes << (yes ? Answer::Yes : Answer::No);
    f.ui.fileNames << f.data.filePath(QStringLiteral("bk"));
    backupAndRename(f.app);

    QVERIFY(f.ui.unexpected.isEmpty());
    const QList<ScriptedUserInterface::Shown> asked = f.ui.shownOfKind(QStringLiteral("yesNo"));
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(1).text, QStringLiteral("bk.vmr は既に存在します。\n上書きしますか？"));
    QCOMPARE(asked.at(1).title, QStringLiteral("バックアップファイルの保存"));
    QCOMPARE(contentOf(existing) == "the user's own file", !yes);
    QCOMPARE(f.names(), QStringList { yes ? QStringLiteral("b.doc") : QStringLiteral("a.doc") });
    QCOMPARE(f.app.state.renamePending, !yes);
}

// Rows with relative paths, cut short after the first step of a chain; the
// next start runs in another working folder and still puts them back.
void TestFileSafety::relativeRowsRecoverFromAnotherFolder()
{
    QVERIFY(writeFile(path("a"), "content of a"));
    QVERIFY(writeFile(path("b"), "content of b"));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    RenameCalls &calls = systemRenameCalls();
    const RenamePlan plan = planRenames(
        { { QStringLiteral("a"), QStringLiteral("b") }, { QStringLiteral("b"), QStringLiteral("c") } }, calls);
    QTemporaryDir data;
    const bool written = writeJournal(journalPath(data.path()), journalOf(plan));
    const MoveResult moved = moveWithoutReplacing(calls, allStepsOf(plan).at(0).from, allStepsOf(plan).at(0).to);
    QVERIFY(QDir::setCurrent(data.path()));
    QVERIFY(written);
    QCOMPARE(moved, MoveResult());

    AppState app;
    ScriptedUserInterface ui;
    app.ui = &ui;
    app.dataDir = data.path();
    ui.answers << Answer::Yes;
    app.renameCalls = &calls;
    const bool recovered = recoverInterruptedRenames(app);
    QVERIFY(QDir::setCurrent(before));
    QVERIFY(recovered);
    QCOMPARE(ui.shownOfKind(QStringLiteral("report")).size(), 0);
    QCOMPARE(namesIn(m_dir->path()), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    QCOMPARE(contentOf(path("b")), QByteArray("content of b"));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--read") == 0)
        return readSaveFile(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    TestFileSafety test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_filesafety.moc"
