// Renaming and its recovery on a volume that folds case and has no hard
// links, as FAT, exFAT and SMB shares do: a FUSE file system of the tests'
// own (casefoldfs) over a temporary folder, mounted again for a volume that
// comes back with another device number. Run once as FAT on Linux's FUSE
// drivers (no RENAME_NOREPLACE), and once with CASEFOLDFS_NOREPLACE set as a
// volume that honours it (ntfs3, SMB, casefold folders).
#include "app/appstate.h"
#include "crashatstep.h"
#include "faultfilewritecalls.h"
#include "intake/savefile.h"
#include "list/renamelist.h"
#include "rename/journal.h"
#include "rename/recovery.h"
#include "rename/renamecalls.h"
#include "rename/renameplan.h"
#include "rename/renaming.h"
#include "renamerun.h"
#include "scriptedprogress.h"
#include "scripteduserinterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

using Listing = QMap<QString, QByteArray>;

constexpr long fuseMagic = 0x65735546;

// Case-only renames, a chain (b>c, then a>b) and a swap.
const char *const renames[][2] = { { "IMG_0001.JPG", "img_0001.jpg" }, { "IMG_0002.JPG", "img_0002.jpg" },
    { "Photo.jpeg", "PHOTO.JPEG" }, { "a", "b" }, { "b", "c" }, { "x", "y" }, { "y", "x" } };

// Contents of different sizes, so that each file is known by its size too.
QByteArray contentOf(int i)
{
    return QByteArray("content of ") + renames[i][0] + QByteArray(i + 1, '.');
}

Listing oldNames()
{
    Listing l;
    for (int i = 0; i < int(std::size(renames)); ++i)
        l.insert(QLatin1String(renames[i][0]), contentOf(i));
    return l;
}

Listing newNames()
{
    Listing l;
    for (int i = 0; i < int(std::size(renames)); ++i)
        l.insert(QLatin1String(renames[i][1]), contentOf(i));
    return l;
}

QVector<RenameRequest> requestsIn(const QString &folder)
{
    QVector<RenameRequest> requests;
    for (const auto &r : renames)
        requests.append({ folder + QLatin1Char('/') + QLatin1String(r[0]), QLatin1String(r[1]) });
    return requests;
}

Listing listing(const QString &dir)
{
    Listing result;
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(dir + QLatin1Char('/') + name);
        result.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return result;
}

// On this volume each move is an lstat and a plain rename, and a kill can
// fall between any two of them: every call that changes the volume counts.
constexpr CrashCount volumeSteps = CrashCount::VolumeChanges;

int runChild(const QString &folder, int killAfter, const QString &journal)
{
    CrashAtStepCalls calls(killAfter, volumeSteps);
    performJournaledPlan(planRenames(requestsIn(folder), calls), calls, journal);
    return 0;
}

// A start that answers the recovery question and is killed during its moves.
int recoverInChild(const QString &dataDir, int killAfter, bool back)
{
    CrashAtStepCalls calls(killAfter, volumeSteps);
    AppState app;
    ScriptedUserInterface ui;
    ui.answers << (back ? Answer::Yes : Answer::No);
    app.ui = &ui;
    app.dataDir = dataDir;
    app.renameCalls = &calls;
    recoverInterruptedRenames(app);
    return 0;
}

bool volumeKeepsNoReplace()
{
    return qEnvironmentVariableIsSet("CASEFOLDFS_NOREPLACE");
}

quint64 deviceOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_dev) : 0;
}

} // namespace

class TestCaseFoldVolume : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void behavesAsACaseInsensitiveVolume();
    void killedAtEveryStep_data();
    void killedAtEveryStep();
    void mountedAgain_data();
    void mountedAgain();
    void fileGoneWhileUnmountedIsKeptForTheNextStart();
    void recoveryKilledAndMountedAgain_data();
    void recoveryKilledAndMountedAgain();
    void folderSwappedBeforeTheFirstMove();
    void journalUnreadableThisTimeIsReadAgain();
    void strandedFileOfADamagedJournalAfterARemount_data();
    void strandedFileOfADamagedJournalAfterARemount();
    void backupAndWritesCutShortOnTheVolume();
    void stoppedRunLeavesTheListTrue_data();
    void stoppedRunLeavesTheListTrue();

private:
    bool mount(QString *why);
    bool mountAt(const QString &where, std::unique_ptr<QProcess> &daemon, QString *why);
    void unmount();
    void unmountTop(std::unique_ptr<QProcess> &daemon);
    bool mountAgain(QString *why);
    void writeFiles();
    void runKilledChild(int killAfter);
    bool recover(Answer answer);
    /// Answers the recovery question はい (back) or いいえ: asked once, the
    /// recovery leaves every file at that answer's names with its content,
    /// and nothing to report or keep.
    void verifyRecovered(bool back);
    QString folder() const { return m_root->filePath(QStringLiteral("mnt/photos")); }
    QString backingFolder() const { return m_root->filePath(QStringLiteral("backing/photos")); }
    QString journal() const { return journalPath(m_root->filePath(QStringLiteral("data"))); }

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QProcess> m_daemon;
    std::unique_ptr<QProcess> m_second; // a second mount of the volume over the first
    std::unique_ptr<AppState> m_app;
    ScriptedUserInterface m_ui;
    int m_steps = 0;
};

void TestCaseFoldVolume::initTestCase()
{
#ifndef CASEFOLDFS
    QSKIP("built without libfuse3 (libfuse3-dev): no case-insensitive test volume");
#endif
    if (!QFile::exists(QStringLiteral("/dev/fuse")))
        QSKIP("no /dev/fuse on this machine: no case-insensitive test volume");
}

bool TestCaseFoldVolume::mount(QString *why)
{
    return mountAt(QStringLiteral("mnt"), m_daemon, why);
}

// Mounted once it answers as FUSE under a device number the place did not
// have before (a second mount may cover the first).
bool TestCaseFoldVolume::mountAt(const QString &where, std::unique_ptr<QProcess> &daemon, QString *why)
{
#ifdef CASEFOLDFS
    const QString mountPoint = m_root->filePath(where);
    const quint64 before = deviceOf(mountPoint);
    daemon = std::make_unique<QProcess>();
    daemon->setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments { m_root->filePath(QStringLiteral("backing")), mountPoint, QStringLiteral("-f"),
        QStringLiteral("-s") };
    if (volumeKeepsNoReplace())
        arguments.prepend(QStringLiteral("--noreplace"));
    daemon->start(QStringLiteral(CASEFOLDFS), arguments);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        struct statfs fs;
        if (::statfs(QFile::encodeName(mountPoint).constData(), &fs) == 0 && fs.f_type == fuseMagic
            && deviceOf(mountPoint) != before)
            return true;
        if (daemon->state() == QProcess::NotRunning)
            break;
        QThread::msleep(10);
    }
    daemon->kill();
    daemon->waitForFinished();
    *why = QStringLiteral("casefoldfs could not mount here: ") + QString::fromLocal8Bit(daemon->readAll());
    daemon.reset();
#else
    Q_UNUSED(where)
    Q_UNUSED(daemon)
    *why = QStringLiteral("built without libfuse3");
#endif
    return false;
}

// The mount on top first. Its daemon ends by itself once the volume is gone;
// told to end before, it could unmount the mount underneath by its path.
void TestCaseFoldVolume::unmount()
{
    unmountTop(m_second);
    unmountTop(m_daemon);
}

void TestCaseFoldVolume::unmountTop(std::unique_ptr<QProcess> &daemon)
{
    if (!daemon)
        return;
    ::umount2(QFile::encodeName(m_root->filePath(QStringLiteral("mnt"))).constData(), MNT_DETACH);
    if (!daemon->waitForFinished(5000)) {
        daemon->terminate();
        if (!daemon->waitForFinished(5000)) {
            daemon->kill();
            daemon->waitForFinished();
        }
    }
    daemon.reset();
}

void TestCaseFoldVolume::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    for (const char *sub : { "backing/photos", "mnt", "data" })
        QVERIFY(QDir().mkpath(m_root->filePath(QLatin1String(sub))));
    QString why;
    if (!mount(&why))
        QSKIP(qPrintable(why));
    m_app = std::make_unique<AppState>();
    m_ui = ScriptedUserInterface();
    m_app->ui = &m_ui;
    m_app->dataDir = m_root->filePath(QStringLiteral("data"));
    writeFiles();
    m_steps = planRenames(requestsIn(folder()), systemRenameCalls()).stepCount();
}

void TestCaseFoldVolume::cleanup()
{
    unmount();
}

void TestCaseFoldVolume::writeFiles()
{
    for (int i = 0; i < int(std::size(renames)); ++i) {
        QFile f(backingFolder() + QLatin1Char('/') + QLatin1String(renames[i][0]));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(contentOf(i)), contentOf(i).size());
    }
}

void TestCaseFoldVolume::runKilledChild(int killAfter)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--child"), folder(), QString::number(killAfter), journal() });
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY(QFile::exists(journal()));
}

// The volume mounted a second time at the same place, over the first: it
// has another device number for sure (the first holds its own), as a stick
// plugged into another port has, and new inode numbers.
bool TestCaseFoldVolume::mountAgain(QString *why)
{
    return mountAt(QStringLiteral("mnt"), m_second, why);
}

bool TestCaseFoldVolume::recover(Answer answer)
{
    m_ui.answers << answer;
    return recoverInterruptedRenames(*m_app);
}

void TestCaseFoldVolume::verifyRecovered(bool back)
{
    QVERIFY(recover(back ? Answer::Yes : Answer::No));
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), 1);
    QCOMPARE(listing(backingFolder()), back ? oldNames() : newNames());
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("report")).size(), 0);
    QCOMPARE(QDir(m_app->dataDir).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// What the tests below rely on: lookups fold case, both spellings are one
// inode with one link, link(2) is not there, and RENAME_NOREPLACE is not
// there either or finds the target under any spelling.
void TestCaseFoldVolume::behavesAsACaseInsensitiveVolume()
{
    RenameCalls &calls = systemRenameCalls();
    const QString upper = folder() + QStringLiteral("/IMG_0001.JPG");
    const QString lower = folder() + QStringLiteral("/img_0001.jpg");
    FileStatus a;
    FileStatus b;
    QCOMPARE(calls.status(upper, &a), 0);
    QCOMPARE(calls.status(lower, &b), 0);
    QCOMPARE(a.id, b.id);
    QCOMPARE(a.links, quint64(1));
    QVERIFY(!provenSecondEntry(calls, upper, lower));
    QVERIFY(!provenSecondEntry(calls, lower, upper));
    if (volumeKeepsNoReplace()) {
        QCOMPARE(calls.renameNoReplace(upper, lower), EEXIST);
        QCOMPARE(calls.renameNoReplace(upper, folder() + QStringLiteral("/IMG_0002.jpg")), EEXIST);
        QCOMPARE(calls.renameNoReplace(upper, folder() + QStringLiteral("/free")), 0);
        QCOMPARE(calls.renameNoReplace(folder() + QStringLiteral("/FREE"), upper), 0);
        QCOMPARE(listing(backingFolder()), oldNames());
    } else {
        QCOMPARE(calls.renameNoReplace(upper, folder() + QStringLiteral("/free")), EINVAL);
    }
    QCOMPARE(calls.link(upper, folder() + QStringLiteral("/free")), EPERM);
    QVERIFY(calls.entryNames(folder()).contains(QStringLiteral("IMG_0001.JPG")));
    QVERIFY(!calls.entryNames(folder()).contains(QStringLiteral("img_0001.jpg")));
    const std::optional<FolderNames> listed = calls.entryNamesUpTo(folder(), 100);
    QVERIFY(listed && listed->names.contains(QStringLiteral("IMG_0001.JPG")));
    QVERIFY(!listed->exactNames);

    // A case-only rename goes through a temporary name and keeps the file.
    const QVector<RenameOutcome> outcomes = performRenamePlan(planRenames(requestsIn(folder()), calls), calls);
    for (const RenameOutcome &o : outcomes)
        QCOMPARE(o.status, RenameStatus::Done);
    QCOMPARE(listing(backingFolder()), newNames());
}

void TestCaseFoldVolume::killedAtEveryStep_data()
{
    // One plain rename a step; the plan has 11.
    addCrashAtStepRows(stepsUpTo(11), "renames");
}

// Wherever the run is killed, recovery leaves every file once, with its
// content, at one consistent set of names; no temporary name, no journal.
void TestCaseFoldVolume::killedAtEveryStep()
{
    QFETCH(int, killAfter);
    QFETCH(bool, back);
    QCOMPARE(m_steps, 11);
    runKilledChild(killAfter);
    if (QTest::currentTestFailed())
        return;
    verifyRecovered(back);
}

void TestCaseFoldVolume::mountedAgain_data()
{
    addCrashAtStepRows({ 1, 5, 9 }, "renames");
}

// The volume comes back with another device number and other inode numbers:
// no identity matches, and every file is found by its names, size and time.
void TestCaseFoldVolume::mountedAgain()
{
    QFETCH(int, killAfter);
    QFETCH(bool, back);
    runKilledChild(killAfter);
    if (QTest::currentTestFailed())
        return;
    const quint64 before = deviceOf(folder());
    FileId idBefore;
    QCOMPARE(systemRenameCalls().lstat(folder() + QStringLiteral("/IMG_0002.JPG"), &idBefore), 0);
    QString why;
    QVERIFY2(mountAgain(&why), qPrintable(why));
    QVERIFY(deviceOf(folder()) != before);
    FileId idAfter;
    QCOMPARE(systemRenameCalls().lstat(folder() + QStringLiteral("/IMG_0002.JPG"), &idAfter), 0);
    QVERIFY(idAfter.inode != idBefore.inode);

    verifyRecovered(back);
    if (QTest::currentTestFailed())
        return;
    const auto asked = m_ui.shownOfKind(QStringLiteral("yesNoCancel"));
    QVERIFY(asked.at(0).details.contains(QStringLiteral("はい：変更前の名前に戻します")));
}

// Killed inside the first case-only rename (the file under its temporary
// name), the volume mounted again, and meanwhile another file taken away:
// the rest is put back, the missing file is reported under all its names,
// and its journal is kept for the next start, which settles it once the
// file is back.
void TestCaseFoldVolume::fileGoneWhileUnmountedIsKeptForTheNextStart()
{
    runKilledChild(1);
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir away;
    const QString gone = backingFolder() + QStringLiteral("/Photo.jpeg");
    QVERIFY(QFile::rename(gone, away.filePath(QStringLiteral("Photo.jpeg"))));
    QString why;
    QVERIFY2(mountAgain(&why), qPrintable(why));

    QVERIFY(recover(Answer::Yes));
    Listing expected = oldNames();
    expected.remove(QStringLiteral("Photo.jpeg"));
    QCOMPARE(listing(backingFolder()), expected);
    const auto reports = m_ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).text.count(QStringLiteral("\r\n")), 1);
    QVERIFY(reports.at(0).text.startsWith(folder() + QStringLiteral("/Photo.jpeg（ファイルが見つかりません")));
    QVERIFY(reports.at(0).text.contains(folder() + QStringLiteral("/PHOTO.JPEG")));
    QVERIFY(!QFile::exists(journal()));
    QCOMPARE(QDir(m_app->dataDir).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("rename.journal.unsettled") });

    // The next start, the file back.
    QVERIFY(QFile::rename(away.filePath(QStringLiteral("Photo.jpeg")), gone));
    QVERIFY(recover(Answer::Yes));
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), 2);
    QCOMPARE(listing(backingFolder()), oldNames());
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("report")).size(), 1);
    QCOMPARE(QDir(m_app->dataDir).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestCaseFoldVolume::recoveryKilledAndMountedAgain_data()
{
    QTest::addColumn<int>("killAfter");
    QTest::addColumn<int>("recoveryKilledAfter");
    QTest::addColumn<bool>("firstBack"); // the answer of the start that is killed
    QTest::addColumn<bool>("back"); // the answer of the next start
    for (int k : { 5, 9 }) {
        for (int j : { 1, 2 }) {
            QTest::addRow("run killed after %d, recovery killed after %d, back both times", k, j)
                << k << j << true << true;
            QTest::addRow("run killed after %d, recovery killed after %d, back, then finished", k, j)
                << k << j << true << false;
            QTest::addRow("run killed after %d, recovery killed after %d, finished, then back", k, j)
                << k << j << false << true;
        }
    }
}

// A start killed while it puts a run right, some files under temporary
// names, and the volume mounted again before the next start: that start
// finds every file, by its names alone, and leaves each once at the names
// its answer asks for.
void TestCaseFoldVolume::recoveryKilledAndMountedAgain()
{
    QFETCH(int, killAfter);
    QFETCH(int, recoveryKilledAfter);
    QFETCH(bool, firstBack);
    QFETCH(bool, back);
    runKilledChild(killAfter);
    if (QTest::currentTestFailed())
        return;
    QProcess start;
    start.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--recover"), m_app->dataDir, QString::number(recoveryKilledAfter),
            firstBack ? QStringLiteral("back") : QStringLiteral("finish") });
    QVERIFY(start.waitForFinished(30000));
    QCOMPARE(start.exitStatus(), QProcess::CrashExit);
    QVERIFY(listing(backingFolder()) != oldNames());
    QString why;
    QVERIFY2(mountAgain(&why), qPrintable(why));

    verifyRecovered(back);
}

// Another folder of the same names put in place of the planned one after
// planning: no file of it is renamed, and every move is reported as changed.
void TestCaseFoldVolume::folderSwappedBeforeTheFirstMove()
{
    RenameCalls &calls = systemRenameCalls();
    const RenamePlan plan = planRenames(requestsIn(folder()), calls);
    const QString impostors = m_root->filePath(QStringLiteral("mnt/impostors"));
    QVERIFY(QDir().mkpath(impostors));
    for (int i = 0; i < int(std::size(renames)); ++i) {
        QFile f(impostors + QLatin1Char('/') + QLatin1String(renames[i][0]));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("someone else's");
    }
    QVERIFY(QDir().rename(folder(), m_root->filePath(QStringLiteral("mnt/moved"))));
    QVERIFY(QDir().rename(impostors, folder()));

    const QVector<RenameOutcome> outcomes = performRenamePlan(plan, calls);
    int changed = 0;
    for (const RenameOutcome &o : outcomes) {
        QCOMPARE(o.status, RenameStatus::Failed);
        if (o.reason == QStringLiteral("ファイルかフォルダが別のものに変わっています"))
            ++changed;
        else
            QVERIFY2(o.reason == QStringLiteral("先に変更するファイルを変更できませんでした")
                    || o.reason == QStringLiteral("一緒に変更するファイルを変更できませんでした"),
                qPrintable(o.reason));
    }
    // The first move of each group; the rest wait for it.
    QCOMPARE(changed, 5);
    QCOMPARE(listing(m_root->filePath(QStringLiteral("backing/moved"))), oldNames());
    const Listing others = listing(backingFolder());
    QCOMPARE(others.keys(), oldNames().keys());
}

// The journal on the volume cannot be opened this once (an I/O error): it
// is neither set aside nor taken for damaged. The start says so, a rename
// meanwhile is refused, and once the volume reads again the run is put right.
void TestCaseFoldVolume::journalUnreadableThisTimeIsReadAgain()
{
    const QString backingData = m_root->filePath(QStringLiteral("backing/data"));
    QVERIFY(QDir().mkpath(backingData));
    QCOMPARE(::chmod(QFile::encodeName(backingData).constData(), 0700), 0);
    m_app->dataDir = m_root->filePath(QStringLiteral("mnt/data"));
    const QString onVolume = journalPath(m_app->dataDir);
    const QString from = folder() + QStringLiteral("/IMG_0001.JPG");
    const RenamePlan plan = planRenames({ { from, QStringLiteral("renamed.jpg") } }, systemRenameCalls());
    QVERIFY(writeJournal(onVolume, journalOf(plan)));
    const RenameStep step = allStepsOf(plan).last();
    QCOMPARE(moveWithoutReplacing(systemRenameCalls(), step.from, step.to), MoveResult());
    const Listing cut = listing(backingFolder());
    const QString eio = m_root->filePath(QStringLiteral("backing/.eio"));
    QFile control(eio);
    QVERIFY(control.open(QIODevice::WriteOnly));
    control.write("rename.journal\n");
    control.close();

    const QString unreadable
        = QStringLiteral("前回の名前の変更の記録を読めませんでした。\n%1\n（%2）\n"
                         "記録はそのまま残してあり、次に起動したときと、次に名前を変更する前に、もう一度読みます。")
              .arg(onVolume, qt_error_string(EIO));
    QVERIFY(!recoverInterruptedRenames(*m_app));
    QVERIFY(m_ui.unexpected.isEmpty());
    QCOMPARE(m_ui.shown.size(), 1);
    QCOMPARE(m_ui.shown.at(0).text, unreadable);
    QCOMPARE(QDir(backingData).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("rename.journal") });

    // A rename meanwhile would write its journal over this one.
    RenameList &list = m_app->list;
    list.setRows(2);
    list.setText(1, colBefore, QStringLiteral("x"));
    list.setText(1, colPath, folder() + QStringLiteral("/x"));
    list.setText(1, colAfter, QStringLiteral("z"));
    bool cancelled = applyRenames(*m_app) == RenameEnd::Cancelled;
    QVERIFY(cancelled);
    QCOMPARE(m_ui.shown.size(), 2);
    QCOMPARE(m_ui.shown.at(1).text, unreadable + QStringLiteral("\nファイル名は変更していません。"));
    QCOMPARE(listing(backingFolder()), cut);

    // The next start, the volume reading again.
    QVERIFY(QFile::remove(eio));
    m_ui.shown.clear();
    verifyRecovered(true);
}

void TestCaseFoldVolume::strandedFileOfADamagedJournalAfterARemount_data()
{
    QTest::addColumn<bool>("emptied");
    QTest::newRow("the journal cut short") << false;
    QTest::newRow("nothing of the journal left: its index") << true;
}

// Killed inside the first case-only rename, the file under its temporary
// name, the journal damaged and the volume mounted again: the start finds
// the file by that name and gives it back its old one where the journal
// still tells it; where nothing of the journal is left, its index says where
// to look and the file is listed with its folder.
void TestCaseFoldVolume::strandedFileOfADamagedJournalAfterARemount()
{
    QFETCH(bool, emptied);
    runKilledChild(1);
    if (QTest::currentTestFailed())
        return;
    QFile f(journal());
    QVERIFY(f.open(QIODevice::ReadWrite));
    const QByteArray bytes = emptied ? QByteArray() : f.readAll().chopped(7);
    f.resize(0);
    f.seek(0);
    f.write(bytes);
    f.close();
    QString why;
    QVERIFY2(mountAgain(&why), qPrintable(why));
    QStringList temporaries
        = QDir(backingFolder()).entryList({ QStringLiteral(".vemora-*") }, QDir::Files | QDir::Hidden);
    QCOMPARE(temporaries.size(), 1);

    QVERIFY(recover(Answer::Yes));
    QVERIFY(m_ui.unexpected.isEmpty());
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("warning")).size(), 1);
    const auto asked = m_ui.shownOfKind(QStringLiteral("yesNoCancel"));
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked.at(0).details.contains(folder() + QLatin1Char('/') + temporaries.first()));
    const auto reports = m_ui.shownOfKind(QStringLiteral("report"));
    if (emptied) {
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.at(0).text,
            folder() + QLatin1Char('/') + temporaries.first()
                + QStringLiteral("（元の名前は記録に残っていません）\r\n"));
    } else {
        QCOMPARE(reports.size(), 0);
        QCOMPARE(listing(backingFolder()), oldNames());
    }
}

// The data folder on the volume, mounted again: a backup write cut short is
// removed at the start; an unflushed backup keeps the earlier one as
// Backup.vmr.1, a copy where the volume has no hard links, until a backup
// is flushed.
void TestCaseFoldVolume::backupAndWritesCutShortOnTheVolume()
{
    const QString backingData = m_root->filePath(QStringLiteral("backing/data"));
    QVERIFY(QDir().mkpath(backingData));
    QCOMPARE(::chmod(QFile::encodeName(backingData).constData(), 0700), 0);
    m_app->dataDir = m_root->filePath(QStringLiteral("mnt/data"));
    const QString backup = m_app->dataDir + QStringLiteral("/Backup.vmr");
    const QString cutShort = backingData + QStringLiteral("/Backup.vmr.0123abcd.tmp");
    for (const QString &file : { backingData + QStringLiteral("/Backup.vmr"), cutShort }) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("an earlier run's undo");
        f.close();
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0600), 0);
    }
    QString why;
    QVERIFY2(mountAgain(&why), qPrintable(why));
    QVERIFY(recoverInterruptedRenames(*m_app));
    QCOMPARE(QDir(backingData).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("Backup.vmr") });

    RenameList &list = m_app->list;
    list.setRows(2);
    list.setText(1, colBefore, QStringLiteral("x"));
    list.setText(1, colPath, folder() + QStringLiteral("/x"));
    list.setText(1, colAfter, QStringLiteral("z"));
    m_app->settings.backupMode = BackupInDataFolder;
    FaultFileWriteCalls writes;
    writes.failCall = WriteCall::SyncFolder;
    m_app->fileWriteCalls = &writes;
    bool cancelled = backupAndRename(*m_app) == RenameEnd::Cancelled;
    QVERIFY(cancelled);
    QCOMPARE(QDir(backingData).entryList(QDir::Files | QDir::Hidden),
        (QStringList { QStringLiteral("Backup.vmr"), QStringLiteral("Backup.vmr.1") }));
    QFile previous(backup + QStringLiteral(".1"));
    QVERIFY(previous.open(QIODevice::ReadOnly));
    QCOMPARE(previous.readAll(), QByteArray("an earlier run's undo"));
    QVERIFY(readSaveFile(backup).has_value());

    m_app->fileWriteCalls = nullptr;
    cancelled = false;
    cancelled = backupAndRename(*m_app) == RenameEnd::Cancelled;
    QVERIFY(!cancelled);
    QCOMPARE(QDir(backingData).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("Backup.vmr") });
    QVERIFY(listing(backingFolder()).contains(QStringLiteral("z")));
}

void TestCaseFoldVolume::stoppedRunLeavesTheListTrue_data()
{
    QTest::addColumn<int>("stopAt");
    for (int stopAt = 1; stopAt <= 7; ++stopAt)
        QTest::addRow("stopped at the run's question %d", stopAt) << stopAt;
}

// Stopped by キャンセル on a volume that folds case: every file is under the
// name its row shows (a case-only rename and a swap go through temporary
// names), the journal is settled, and the rows not reached are reported and
// still ask for their renames.
void TestCaseFoldVolume::stoppedRunLeavesTheListTrue()
{
    QFETCH(int, stopAt);
    ScriptedProgress progress;
    progress.stopIn = QStringLiteral("ファイルの名前を変更しています");
    progress.stopAtAdvance = stopAt;
    m_app->progress = &progress;
    RenameList &list = m_app->list;
    list.setRows(1);
    for (const auto &r : renames) {
        const QString after = QLatin1String(r[1]);
        const int dot = int(after.lastIndexOf(QLatin1Char('.')));
        const int row = list.rows();
        list.setRows(row + 1);
        list.setText(row, colBefore, QLatin1String(r[0]));
        list.setText(row, colAfter, dot > 0 ? after.left(dot) : after);
        list.setText(row, colExt, dot > 0 ? after.mid(dot + 1) : QString());
        list.setText(row, colPath, folder() + QLatin1Char('/') + QLatin1String(r[0]));
    }
    m_app->state.listHasFiles = true;
    m_app->state.renamePending = true;

    bool cancelled = applyRenames(*m_app) == RenameEnd::Cancelled;
    QVERIFY(!cancelled);
    QCOMPARE(progress.open, 0);
    QCOMPARE(QDir(m_app->dataDir).entryList(QDir::Files | QDir::Hidden), QStringList());

    Listing shown;
    QString pending;
    for (int row = 1; row < list.rows(); ++row) {
        const QString name = list.text(row, colBefore);
        QCOMPARE(list.text(row, colPath), folder() + QLatin1Char('/') + name);
        shown.insert(name, contentOf(row - 1));
        const bool renamed = name == QLatin1String(renames[row - 1][1]);
        if (!renamed) {
            QCOMPARE(name, QLatin1String(renames[row - 1][0]));
            QVERIFY(!list.text(row, colAfter).isEmpty());
            pending += list.text(row, colPath) + QStringLiteral("\r\n");
        }
    }
    QCOMPARE(listing(backingFolder()), shown);
    const auto reports = m_ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), pending.isEmpty() ? 0 : 1);
    if (!pending.isEmpty()) {
        QCOMPARE(reports.at(0).title, QStringLiteral("変更しなかったファイル"));
        QCOMPARE(reports.at(0).text, pending);
    }
    QCOMPARE(m_app->state.renamePending, !pending.isEmpty());
    if (stopAt == 1)
        QCOMPARE(listing(backingFolder()), oldNames());
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--child") == 0)
        return runChild(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (argc == 5 && qstrcmp(argv[1], "--recover") == 0)
        return recoverInChild(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), qstrcmp(argv[4], "back") == 0);
    TestCaseFoldVolume test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_casefoldvolume.moc"
