/*
 * Kills renaming runs partway and checks that recovery from their journal leaves one consistent
 * set of names. The test program starts itself with --child; that process carries out a plan
 * through KillingCalls and dies by SIGKILL, leaving its journal in the data folder. The test then
 * queues an answer and calls recoverInterruptedRenames: Yes goes back to the old names, No
 * finishes the run and Cancel leaves everything for the next time. File contents carry the first
 * name, so comparing listings shows which file has which name. Other tests look at encoding and
 * damaged journals.
 */
#include "files/journal.h"
#include "files/renamecalls.h"
#include "files/renameplan.h"
#include "files/renaming.h"
#include "scripteduserinterface.h"
#include "window/appstate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

using Listing = QMap<QString, QByteArray>;

// The files there at the start. d and k are left out because they exist only as new names.
const char *const fileNames[] = { "a", "b", "c", "e", "f", "g", "h", "i", "j", "l" };

// A chain (a>b>c>d), a three-cycle (e, f, g), a swap (h, i), a plain rename
// and a case-only one.
QVector<RenameRequest> requestsIn(const QString &dir)
{
    const char *const pairs[][2] = { { "a", "b" }, { "b", "c" }, { "c", "d" }, { "e", "f" }, { "f", "g" }, { "g", "e" },
        { "h", "i" }, { "i", "h" }, { "j", "k" }, { "l", "L" } };
    QVector<RenameRequest> requests;
    for (const auto &p : pairs)
        requests.append({ dir + QLatin1Char('/') + QLatin1String(p[0]), QLatin1String(p[1]) });
    return requests;
}

Listing oldNames()
{
    Listing l;
    for (const char *name : fileNames)
        l.insert(QLatin1String(name), QByteArray("content of ") + name);
    return l;
}

// Pairs a new name with the content of the file it came from: a>b gives "b" with "content of a".
// The folder is left empty, since nameOfPath drops it again.
Listing newNames()
{
    Listing l;
    for (const RenameRequest &r : requestsIn(QString()))
        l.insert(r.newName, "content of " + nameOfPath(r.source).toLatin1());
    return l;
}

// Hidden and system entries count, so a temporary name left behind makes the listing differ. A
// file that cannot be read gets empty content, which matches none expected.
Listing listing(const QString &dir)
{
    Listing result;
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        QFile f(dir + QLatin1Char('/') + name);
        result.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return result;
}

// The real calls, but the process kills itself once killAfter moves are done.
class KillingCalls : public RenameCalls {
public:
    explicit KillingCalls(int killAfter)
        : m_killAfter(killAfter)
    {
    }
    int renameNoReplace(const QString &from, const QString &to) override
    {
        // Needed for killAfter 0, which the check after a move can never meet: the process dies at
        // the first move, with the journal written and nothing renamed.
        if (m_done == m_killAfter)
            std::raise(SIGKILL);
        const int error = real().renameNoReplace(from, to);
        // Failed moves do not count. Dying here, before the caller regains control, leaves the
        // move done and nothing after it.
        if (error == 0 && ++m_done == m_killAfter)
            std::raise(SIGKILL);
        return error;
    }
    int link(const QString &from, const QString &to) override { return real().link(from, to); }
    int unlink(const QString &path) override { return real().unlink(path); }
    int renameReplacing(const QString &from, const QString &to) override { return real().renameReplacing(from, to); }
    int lstat(const QString &path, FileId *id) override { return real().lstat(path, id); }
    QStringList entryNames(const QString &folder) override { return real().entryNames(folder); }

private:
    static RenameCalls &real() { return systemRenameCalls(); }
    int m_killAfter;
    int m_done = 0;
};

int runChild(const QString &dir, int killAfter, const QString &journal)
{
    KillingCalls calls(killAfter);
    const RenamePlan plan = planRenames(requestsIn(dir), calls);
    performJournaledPlan(plan, calls, journal);
    return 0;
}

} // namespace

class TestJournal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void roundTrip();
    void stepsNameListedPathsOnce();
    void killedAfterEveryStep_data();
    void killedAfterEveryStep();
    void cutBetweenLinkAndUnlink_data();
    void cutBetweenLinkAndUnlink();
    void filesChangedBySomeoneElse_data();
    void filesChangedBySomeoneElse();
    void damagedJournalIsSetAside_data();
    void damagedJournalIsSetAside();
    void cancelAsksAgainNextTime();
    void noJournalNoQuestion();
    void leftoverJournalIsSettledBeforeTheNextRun();

private:
    void runKilledChild(int killAfter);
    bool recover(Answer answer);

    std::unique_ptr<QTemporaryDir> m_files;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<AppState> m_app;
    ScriptedUserInterface m_ui;
    int m_steps = 0;
};

void TestJournal::init()
{
    m_files = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    m_app = std::make_unique<AppState>();
    m_ui = ScriptedUserInterface();
    m_app->ui = &m_ui;
    m_app->dataDir = m_data->path();
    const Listing files = oldNames();
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        QFile f(m_files->filePath(it.key()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(it.value());
    }
    m_steps = planRenames(requestsIn(m_files->path()), systemRenameCalls()).stepCount();
}

// A failed check in here returns to the caller and not out of the test, so callers ask
// currentTestFailed() next.
void TestJournal::runKilledChild(int killAfter)
{
    QProcess child;
    // Becomes argc 5 in main(): the program, --child, the folder, the number of moves and the
    // journal's path.
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--child"), m_files->path(), QString::number(killAfter), journalPath(m_data->path()) });
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY(QFile::exists(journalPath(m_data->path())));
}

// The answer has to be queued first, as the question comes up inside the call. The result is false
// when the user cancelled and the journal stays.
bool TestJournal::recover(Answer answer)
{
    m_ui.answers << answer;
    return recoverInterruptedRenames(*m_app);
}

void TestJournal::roundTrip()
{
    Journal journal;
    // Tab and newline separate fields and lines in the journal, so names holding them show whether
    // they are escaped.
    journal.files = { { { 1, 99 }, QStringLiteral("/d/tab\there.txt"), QStringLiteral("/d/新しい%名前\n.txt"),
                          { QStringLiteral("/d/.vemora-1") } },
        { { 2, 7 }, QStringLiteral("/d/b"), QStringLiteral("/d/c"), {} } };
    journal.steps = { { 0, QStringLiteral("/d/tab\there.txt"), QStringLiteral("/d/.vemora-1") },
        { 1, QStringLiteral("/d/b"), QStringLiteral("/d/c") } };
    const auto decoded = decodeJournal(encodeJournal(journal));
    QVERIFY(decoded);
    QCOMPARE(decoded->files.size(), 2);
    QCOMPARE(decoded->files.at(0).id, journal.files.at(0).id);
    QCOMPARE(decoded->files.at(0).target, journal.files.at(0).target);
    QCOMPARE(decoded->files.at(0).temporaries, journal.files.at(0).temporaries);
    QCOMPARE(decoded->steps.size(), 2);
    QCOMPARE(decoded->steps.at(0).from, journal.steps.at(0).from);
    QCOMPARE(decoded->steps.at(1).request, 1);
}

void TestJournal::stepsNameListedPathsOnce()
{
    // A name outside the Basic Multilingual Plane, a lone surrogate, and a
    // step whose paths its file's line does not list.
    const QString emoji = QStringLiteral("/d/\U0001F600.txt");
    // Half a surrogate pair has no UTF-8 form, so this name does not survive encoding. It is
    // compared below after the same conversion.
    const QString lone = QStringLiteral("/d/x") + QChar(0xD800) + QStringLiteral(".txt");
    Journal journal;
    journal.files = { { { 1, 2 }, emoji, QStringLiteral("/d/after.txt"), { QStringLiteral("/d/.vemora-2") } },
        { { 1, 3 }, lone, QStringLiteral("/d/y.txt"), {} } };
    journal.steps = { { 0, emoji, QStringLiteral("/d/.vemora-2") },
        { 0, QStringLiteral("/d/.vemora-2"), QStringLiteral("/d/after.txt") }, { 1, lone, QStringLiteral("/d/y.txt") },
        { 1, QStringLiteral("/elsewhere/a"), QStringLiteral("/elsewhere/b") } };
    const QByteArray bytes = encodeJournal(journal);
    // A step refers to its file's paths by position, so a path used by two steps is still written
    // once. Paths the file does not list, as in the last step, are written out in the step itself.
    QCOMPARE(bytes.count(emoji.toUtf8()), 1);
    QCOMPARE(bytes.count("/d/.vemora-2"), 1);
    QCOMPARE(bytes.count("/elsewhere/a"), 1);
    const auto decoded = decodeJournal(bytes);
    QVERIFY(decoded);
    QCOMPARE(decoded->files.at(0).source, emoji);
    QCOMPARE(decoded->files.at(1).source, QString::fromUtf8(lone.toUtf8()));
    QCOMPARE(decoded->steps.size(), journal.steps.size());
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(decoded->steps.at(i).from, journal.steps.at(i).from);
        QCOMPARE(decoded->steps.at(i).to, journal.steps.at(i).to);
    }
    QCOMPARE(decoded->steps.at(2).to, journal.steps.at(2).to);
    QCOMPARE(decoded->steps.at(3).from, journal.steps.at(3).from);
    QCOMPARE(decoded->steps.at(3).request, 1);

    // A step that points past its file's paths is no intact journal.
    QByteArray broken = bytes;
    // File 0, from path 0 to path 2. Its paths are numbered source, target, temporaries, so this
    // is the emoji name moving to .vemora-2. The last digit is at offset 9, and 7 lies past the
    // three paths.
    const int move = broken.indexOf("move\t0\t0\t2\n");
    QVERIFY(move >= 0);
    broken[move + 9] = '7';
    const int end = broken.lastIndexOf("\nend\t");
    const QByteArray body = broken.left(end + 1);
    // The counts and the hash are made to fit the changed body again. Otherwise the checksum would
    // refuse the journal and the step's bad number would go untested.
    broken = body + "end\t2\t4\t" + QCryptographicHash::hash(body, QCryptographicHash::Blake2b_256).toHex() + '\n';
    QVERIFY(!decodeJournal(broken));
}

void TestJournal::killedAfterEveryStep_data()
{
    QTest::addColumn<int>("killAfter");
    QTest::addColumn<bool>("back");
    // Steps are counted in init(); the plan has 12.
    for (int k = 0; k <= 12; ++k) {
        QTest::addRow("killed after %d steps, back to the old names", k) << k << true;
        QTest::addRow("killed after %d steps, run finished", k) << k << false;
    }
}

// Whenever the run is killed, recovery puts every file at one consistent set
// of names, with its own content, and leaves no journal and no temporary name.
void TestJournal::killedAfterEveryStep()
{
    QFETCH(int, killAfter);
    QFETCH(bool, back);
    // 3 steps for the chain, 4 for the three-cycle and 3 for the swap, both needing a temporary
    // name, and 1 each for j>k and l>L. If the plan changes, the loop in the _data function must
    // follow.
    QCOMPARE(m_steps, 12);

    runKilledChild(killAfter);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(recover(back ? Answer::Yes : Answer::No));
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), 1);
    QCOMPARE(m_ui.shown.at(0).text,
        QStringLiteral("前回の名前の変更は途中で中断されました。\r\n変更前の名前に戻しますか？"));
    QCOMPARE(m_ui.shown.at(0).title, QStringLiteral("Vemora"));
    QCOMPARE(listing(m_files->path()), back ? oldNames() : newNames());
    QVERIFY(!QFile::exists(journalPath(m_data->path())));
    QCOMPARE(QDir(m_data->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("report")).size(), 0);
}

void TestJournal::cutBetweenLinkAndUnlink_data()
{
    QTest::addColumn<bool>("back");
    QTest::newRow("back to the old names") << true;
    QTest::newRow("run finished") << false;
}

// Where the file system has no RENAME_NOREPLACE a move is link, then unlink:
// killed in between, the file has both names. Recovery keeps one.
void TestJournal::cutBetweenLinkAndUnlink()
{
    QFETCH(bool, back);
    // A journal with no move made, so the link below can play the first move cut in half: c and d
    // then name one file.
    runKilledChild(0);
    if (QTest::currentTestFailed())
        return;
    // The first step of the plan is c>d.
    QCOMPARE(
        systemRenameCalls().link(m_files->filePath(QStringLiteral("c")), m_files->filePath(QStringLiteral("d"))), 0);
    QVERIFY(recover(back ? Answer::Yes : Answer::No));
    QCOMPARE(listing(m_files->path()), back ? oldNames() : newNames());
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("report")).size(), 0);
}

void TestJournal::filesChangedBySomeoneElse_data()
{
    QTest::addColumn<bool>("moveAway"); // else: another file takes its old name
    QTest::newRow("a file moved away is reported") << true;
    QTest::newRow("a file whose old name was taken is reported") << false;
}

// Killed in the middle of the cycle, after the plain rename j>k: someone then
// moves k elsewhere, or puts a new file at j. The rest goes back.
void TestJournal::filesChangedBySomeoneElse()
{
    QFETCH(bool, moveAway);
    runKilledChild(6);
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir elsewhere;
    if (moveAway) {
        QVERIFY(QFile::rename(m_files->filePath(QStringLiteral("k")), elsewhere.filePath(QStringLiteral("k"))));
    } else {
        QFile f(m_files->filePath(QStringLiteral("j")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("someone else's");
    }
    QVERIFY(recover(Answer::Yes));

    // A file that was moved away is simply gone from the result; where the old name is taken, the
    // newcomer keeps j and the renamed file stays at k. Neither is overwritten.
    Listing expected = oldNames();
    if (moveAway) {
        expected.remove(QStringLiteral("j"));
    } else {
        expected.insert(QStringLiteral("j"), "someone else's");
        expected.insert(QStringLiteral("k"), "content of j");
    }
    QCOMPARE(listing(m_files->path()), expected);
    const auto reports = m_ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("復元できなかったファイル"));
    QCOMPARE(reports.at(0).label, QStringLiteral("以下のファイルは元に戻せませんでした"));
    QCOMPARE(reports.at(0).text.count(QStringLiteral("\r\n")), 1);
    // The report names the file by its old name when it cannot be found, and by where it is now
    // when its old name is taken.
    QVERIFY(reports.at(0).text.startsWith(m_files->filePath(moveAway ? QStringLiteral("j") : QStringLiteral("k"))));
    QVERIFY(!QFile::exists(journalPath(m_data->path())));
}

void TestJournal::damagedJournalIsSetAside_data()
{
    QTest::addColumn<int>("cut"); // bytes cut from the end; -1: a byte changed
    QTest::newRow("truncated") << 10;
    QTest::newRow("cut at a line end") << 1;
    QTest::newRow("one byte changed") << -1;
}

void TestJournal::damagedJournalIsSetAside()
{
    QFETCH(int, cut);
    runKilledChild(6);
    if (QTest::currentTestFailed())
        return;
    const QString path = journalPath(m_data->path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // The second way flips the lowest bit of the middle byte, so the length stays right.
    if (cut > 0)
        bytes.chop(cut);
    else
        bytes[bytes.size() / 2] = bytes.at(bytes.size() / 2) ^ 1;
    // Reading moved the position to the end. Without the seek the write would start there and
    // leave a gap of zero bytes in front.
    f.resize(0);
    f.seek(0);
    f.write(bytes);
    f.close();
    const Listing before = listing(m_files->path());

    // Reported once and kept, untouched, beside where it was.
    QVERIFY(recoverInterruptedRenames(*m_app));
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("warning")).size(), 1);
    QVERIFY(m_ui.shownOfKind(QStringLiteral("yesNoCancel")).isEmpty());
    QCOMPARE(listing(m_files->path()), before);
    QVERIFY(!QFile::exists(path));
    QFile kept(path + QStringLiteral(".damaged"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), bytes);
    QVERIFY(m_ui.shownOfKind(QStringLiteral("warning")).at(0).text.contains(kept.fileName()));

    // The journal is no longer at its place, so the second call finds nothing to report and the
    // count of things shown stays 1.
    QVERIFY(recoverInterruptedRenames(*m_app));
    QCOMPARE(m_ui.shown.size(), 1);
}

// Cancel leaves files and journal as they are, so the second call asks the same question and can
// still finish the run.
void TestJournal::cancelAsksAgainNextTime()
{
    runKilledChild(6);
    if (QTest::currentTestFailed())
        return;
    const Listing before = listing(m_files->path());
    QVERIFY(!recover(Answer::Cancel));
    QCOMPARE(listing(m_files->path()), before);
    QVERIFY(recover(Answer::No));
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), 2);
    QCOMPARE(listing(m_files->path()), newNames());
}

void TestJournal::noJournalNoQuestion()
{
    QVERIFY(recoverInterruptedRenames(*m_app));
    QVERIFY(m_ui.shown.isEmpty());
}

// A new run would need the journal's place: the one left over is settled
// first, and while it is left, nothing is renamed.
void TestJournal::leftoverJournalIsSettledBeforeTheNextRun()
{
    runKilledChild(6);
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir other;
    QFile f(other.filePath(QStringLiteral("x.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    m_app->list.setRows(2);
    m_app->list.setText(1, colPath, f.fileName());
    m_app->list.setText(1, colAfter, QStringLiteral("y"));

    bool cancelled = false;
    // The leftover question comes up inside applyRenames. Cancel there also stops the new run, so
    // x.txt keeps its name.
    m_ui.answers << Answer::Cancel;
    applyRenames(*m_app, cancelled);
    QVERIFY(QFile::exists(f.fileName()));
    QVERIFY(QFile::exists(journalPath(m_data->path())));

    m_ui.answers << Answer::Yes;
    // One call does both: it takes the killed run back to the old names, then renames x.txt to
    // y.txt from the row set above.
    applyRenames(*m_app, cancelled);
    QCOMPARE(listing(m_files->path()), oldNames());
    QCOMPARE(QDir(other.path()).entryList(QDir::Files), QStringList { QStringLiteral("y.txt") });
    QVERIFY(!QFile::exists(journalPath(m_data->path())));
}

// Written out because the child must branch off before Qt Test reads the arguments, among which it
// would not know --child.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--child") == 0)
        return runChild(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), QString::fromLocal8Bit(argv[4]));
    TestJournal test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journal.moc"
