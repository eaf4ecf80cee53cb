/*
 * Checks that real kernel errors come out of a rename plan as failed outcomes with the right
 * reason and with the files left in place. The process first gets a private mount table, then each
 * test gets a mount point named after itself, mounts a tmpfs there, fills it and runs planRenames
 * and performRenamePlan on it. The mount state is shared through members, so the cleanup after a
 * test knows whether there is anything to unmount. Where mounting is not permitted the tests skip
 * instead of failing.
 */
#include "rename/renamecalls.h"
#include "rename/renameplan.h"
#include "renamefaultcalls.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sched.h>
#include <sys/mount.h>

// Real ENOSPC and EROFS from the kernel, on small tmpfs mounts made in a
// mount namespace of the test's own, so that nothing outlives the process.
class TestRenameMounts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void readOnlyFileSystem();
    void fullFileSystemOnTheLinkFallback();

private:
    bool mountTmpfs(const char *options);
    void writeFile(const QString &name, const QByteArray &content);
    QByteArray readFile(const QString &name);
    QString path(const QString &name) const { return m_mountPoint + QLatin1Char('/') + name; }

    bool m_canMount = false;
    QTemporaryDir m_dir;
    QString m_mountPoint;
    bool m_mounted = false;
};

void TestRenameMounts::initTestCase()
{
    // The order matters: only once unshare() has given the process its own mount table may "/" be
    // made private, or the change would reach the system's table. Making it private recursively
    // then keeps later mounts from propagating back out.
    m_canMount = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

void TestRenameMounts::init()
{
    if (!m_canMount)
        QSKIP("this test may not mount file systems here");
    m_mountPoint = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()));
    QVERIFY(QDir().mkpath(m_mountPoint));
}

void TestRenameMounts::cleanup()
{
    // MNT_DETACH takes the mount away at once even if something in it is still open, so m_dir can
    // be removed afterwards.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
    m_mounted = false;
}

bool TestRenameMounts::mountTmpfs(const char *options)
{
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_mountPoint).constData(), "tmpfs", 0, options) == 0;
    return m_mounted;
}

void TestRenameMounts::writeFile(const QString &name, const QByteArray &content)
{
    QFile f(path(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(content), content.size());
}

// A file that cannot be opened reads as empty, so the callers compare with content of at least one
// byte.
QByteArray TestRenameMounts::readFile(const QString &name)
{
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestRenameMounts::readOnlyFileSystem()
{
    if (!mountTmpfs("size=1m"))
        QSKIP("tmpfs cannot be mounted here");
    writeFile(QStringLiteral("a"), "a");
    writeFile(QStringLiteral("b"), "b");
    writeFile(QStringLiteral("c"), "c");
    // The files have to exist before the file system turns read-only, hence a remount instead of a
    // read-only first mount.
    QCOMPARE(
        ::mount(nullptr, QFile::encodeName(m_mountPoint).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);

    // The first two rows swap names and so need a temporary name; the third is a plain move.
    const QVector<RenameRequest> requests { { path(QStringLiteral("a")), QStringLiteral("b") },
        { path(QStringLiteral("b")), QStringLiteral("a") }, { path(QStringLiteral("c")), QStringLiteral("d") } };
    const QVector<RenameOutcome> outcomes
        = performRenamePlan(planRenames(requests, systemRenameCalls()), systemRenameCalls());
    for (const RenameOutcome &o : outcomes)
        QCOMPARE(o.status, RenameStatus::Failed);
    QCOMPARE(outcomes.at(2).reason, renameErrorText(EROFS));
    QCOMPARE(QDir(m_mountPoint).entryList(QDir::Files | QDir::Hidden),
        (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
    QCOMPARE(readFile(QStringLiteral("a")), QByteArray("a"));
    QCOMPARE(readFile(QStringLiteral("b")), QByteArray("b"));
}

// Where RENAME_NOREPLACE is refused (NFS, FUSE) the move goes through link(),
// which needs a free inode slot on a tmpfs: with none left it fails with
// ENOSPC and the file must stay under its name.
void TestRenameMounts::fullFileSystemOnTheLinkFallback()
{
    // The root folder, a and b use up the three inodes, so the link for x would need a fourth.
    if (!mountTmpfs("size=1m,nr_inodes=3"))
        QSKIP("tmpfs cannot be mounted here");
    writeFile(QStringLiteral("a"), "a");
    writeFile(QStringLiteral("b"), "b");

    RenameFaultCalls fs;
    fs.noReplaceError = EINVAL;
    const QVector<RenameRequest> requests { { path(QStringLiteral("a")), QStringLiteral("x") },
        { path(QStringLiteral("b")), QStringLiteral("y") } };
    const QVector<RenameOutcome> outcomes = performRenamePlan(planRenames(requests, fs), fs);
    QCOMPARE(outcomes.at(0).status, RenameStatus::Failed);
    QCOMPARE(outcomes.at(0).reason, renameErrorText(ENOSPC));
    QCOMPARE(outcomes.at(0).reason, QStringLiteral("ディスクの空きが足りません"));
    QCOMPARE(QDir(m_mountPoint).entryList(QDir::Files | QDir::Hidden),
        (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    QCOMPARE(readFile(QStringLiteral("a")), QByteArray("a"));
}

QTEST_GUILESS_MAIN(TestRenameMounts)
#include "tst_renamemounts.moc"
