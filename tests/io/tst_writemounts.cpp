// The data folder on a real full or read-only volume: the kernel's own
// ENOSPC and EROFS, not injected ones. Each file the program writes there is
// reported by name with the system's reason; no file is renamed without its
// backup or journal, no row or typed name is lost, and the old file stays.
#include "app/optionscommand.h"
#include "filecontent.h"
#include "intake/savefile.h"
#include "rename/journal.h"
#include "rename/recovery.h"
#include "rename/renamecalls.h"
#include "rename/renamecommands.h"
#include "rename/renameplan.h"
#include "rename/renaming.h"
#include "renamefixture.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const QString backupFailure
    = QStringLiteral("バックアップファイルを作成できませんでした。\n%1\n（%2）\nファイル名は変更していません。");
const QString journalQuestion
    = QStringLiteral("名前の変更を記録するファイルを作成できませんでした。\n%1\n（%2）\n"
                     "記録がないと、名前の変更が停電などで中断したとき、次に起動したときに元に戻せません。\n"
                     "記録なしで名前を変更しますか？");
const QString settingsFailure = QStringLiteral("設定を保存できませんでした。\n%1\n（%2）\n"
                                               "変更した設定はこのまま使えますが、次に起動したときには元に戻ります。");
const QString saveFailure = QStringLiteral("ファイルを保存できませんでした。\n%1\n（%2）");

const QByteArray oldContent = QByteArrayLiteral("the file as it was");

} // namespace

class TestWriteMounts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void failedWriteIsReported_data();
    void failedWriteIsReported();
    void recoveryOnAReadOnlyVolume_data();
    void recoveryOnAReadOnlyVolume();

private:
    /// Fills the mounted volume until the kernel answers ENOSPC.
    bool fill();

    QTemporaryDir m_dir;
    QString m_mountPoint;
    bool m_mounted = false;
    std::unique_ptr<RenameFixture> m_f;
};

namespace {

bool writeProcFile(const char *name, const QByteArray &text)
{
    QFile f(QString::fromLatin1(name));
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// Without root, a user namespace that maps the user to itself may mount a
// tmpfs too, where the kernel allows such namespaces. The process must have
// one thread then: this runs before the test's watchdog starts.
bool enterUserNamespace()
{
    const QByteArray uid = QByteArray::number(::geteuid());
    const QByteArray gid = QByteArray::number(::getegid());
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeProcFile("/proc/self/setgroups", "deny")
        && writeProcFile("/proc/self/uid_map", uid + ' ' + uid + " 1")
        && writeProcFile("/proc/self/gid_map", gid + ' ' + gid + " 1");
}

// A mount namespace of the test's own: nothing it mounts outlives it.
bool enterMountNamespace()
{
    return (::unshare(CLONE_NEWNS) == 0 || enterUserNamespace())
        && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool canMount = false;

} // namespace

void TestWriteMounts::init()
{
    if (!canMount)
        QSKIP("this test may not mount file systems here (it needs root, CAP_SYS_ADMIN or user namespaces)");
    m_mountPoint = m_dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(m_mountPoint));
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_mountPoint).constData(), "tmpfs", 0, "size=256k,mode=0700") == 0;
    if (!m_mounted)
        QSKIP("tmpfs cannot be mounted here");
    m_f = std::make_unique<RenameFixture>();
    m_f->app.dataDir = m_mountPoint;
}

void TestWriteMounts::cleanup()
{
    m_f.reset();
    if (m_mounted)
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
    m_mounted = false;
}

bool TestWriteMounts::fill()
{
    const int fd = ::open(
        QFile::encodeName(m_mountPoint + QStringLiteral("/filler")).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    ssize_t n = 0;
    while ((n = ::write(fd, block.constData(), size_t(block.size()))) > 0) { }
    const int error = errno;
    ::close(fd);
    return n < 0 && error == ENOSPC;
}

void TestWriteMounts::failedWriteIsReported_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("full"); // else read-only
    for (const char *file : { "Backup.vmr", "rename.journal", "config.cfg", "list.vmr" }) {
        QTest::addRow("%s on a full volume", file) << QString::fromLatin1(file) << true;
        QTest::addRow("%s on a read-only volume", file) << QString::fromLatin1(file) << false;
    }
}

void TestWriteMounts::failedWriteIsReported()
{
    QFETCH(QString, file);
    QFETCH(bool, full);

    const QString path = m_mountPoint + QLatin1Char('/') + file;
    const bool journal = file == QLatin1String("rename.journal");
    // What stood there before the write stays as it was.
    if (!journal)
        QVERIFY(writeFile(path, oldContent));
    if (full)
        QVERIFY(fill());
    else
        QCOMPARE(
            ::mount(nullptr, QFile::encodeName(m_mountPoint).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const QStringList volumeBefore = QDir(m_mountPoint).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    const int error = full ? ENOSPC : EROFS;
    const QString reason = qt_error_string(error);
    const QString shownPath = QDir::toNativeSeparators(path);

    m_f->addRow(QStringLiteral("a.doc"), QStringLiteral("b"), QString());
    m_f->addRow(QStringLiteral("c.doc"), QStringLiteral("d"), QStringLiteral("txt"));
    RenameFixture &f = *m_f;
    QString expected;
    QString kind = QStringLiteral("warning");
    if (file == QLatin1String("Backup.vmr")) {
        f.app.settings.backupMode = BackupInDataFolder;
        f.ui.answers << Answer::Yes; // ファイル名を更新しますか？
        clearListCommand(f.app, false);
        expected = backupFailure.arg(shownPath, reason);
    } else if (journal) {
        f.ui.answers << Answer::Yes << Answer::No; // then いいえ: not without a journal
        clearListCommand(f.app, false);
        expected = journalQuestion.arg(shownPath, reason);
        kind = QStringLiteral("yesNoDefaultNo");
    } else if (file == QLatin1String("config.cfg")) {
        OptionsValues values = optionsFromSettings(f.app.settings);
        values.backupMode = BackupAsk;
        applyOptions(f.app, values);
        QCOMPARE(f.app.settings.backupMode, BackupAsk); // still applies for this run
        expected = settingsFailure.arg(shownPath, reason);
    } else {
        f.ui.fileNames << path;
        saveListCommand(f.app);
        expected = saveFailure.arg(shownPath, reason);
    }

    QVERIFY(f.ui.unexpected.isEmpty());
    const QList<ScriptedUserInterface::Shown> shown = f.ui.shownOfKind(kind);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).text, expected);
    // Nothing renamed, every row and typed name kept.
    QCOMPARE(f.names(), (QStringList { QStringLiteral("a.doc"), QStringLiteral("c.doc") }));
    QCOMPARE(f.app.list.rows(), 3);
    QCOMPARE(f.app.list.text(1, colAfter), QStringLiteral("b"));
    QCOMPARE(f.app.list.text(2, colAfter), QStringLiteral("d"));
    QCOMPARE(f.app.list.text(2, colExt), QStringLiteral("txt"));
    QCOMPARE(f.app.state.renamePending, true);
    // The old file intact, and no temporary file left on the volume.
    if (!journal)
        QCOMPARE(contentOf(path), oldContent);
    QCOMPARE(QDir(m_mountPoint).entryList(QDir::Files | QDir::Hidden, QDir::Name), volumeBefore);
}

void TestWriteMounts::recoveryOnAReadOnlyVolume_data()
{
    QTest::addColumn<bool>("back");
    QTest::newRow("はい: back to the old name") << true;
    QTest::newRow("いいえ: the new name kept") << false;
}

// A run cut short after its move, its journal on a volume that is read-only
// at the next start: the file is put right as answered, the journal can be
// neither marked nor removed, and that is said, with what to answer when
// the question comes again. The same answer then keeps the name.
void TestWriteMounts::recoveryOnAReadOnlyVolume()
{
    QFETCH(bool, back);
    RenameFixture &f = *m_f;
    f.addRow(QStringLiteral("a.doc"), QString(), QString());
    const QString journal = journalPath(m_mountPoint);
    const RenamePlan plan
        = planRenames({ { f.path(QStringLiteral("a.doc")), QStringLiteral("b.doc") } }, systemRenameCalls());
    QVERIFY(writeJournal(journal, journalOf(plan)));
    QVERIFY(QFile::rename(f.path(QStringLiteral("a.doc")), f.path(QStringLiteral("b.doc"))));
    QCOMPARE(
        ::mount(nullptr, QFile::encodeName(m_mountPoint).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const QStringList settled { back ? QStringLiteral("a.doc") : QStringLiteral("b.doc") };

    for (int start = 0; start < 2; ++start) {
        f.ui.shown.clear();
        f.ui.answers << (back ? Answer::Yes : Answer::No);
        QVERIFY(recoverInterruptedRenames(f.app));
        QVERIFY(f.ui.unexpected.isEmpty());
        QCOMPARE(f.ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), 1);
        const QList<ScriptedUserInterface::Shown> warnings = f.ui.shownOfKind(QStringLiteral("warning"));
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.at(0).text,
            QStringLiteral("前回の名前の変更の記録ファイルを削除できませんでした。\n%1\n（%2）\n"
                           "次に起動したときに同じことを尋ねられたら、今回と同じ答えを選ぶと名前はこのままになります。")
                .arg(QDir::toNativeSeparators(journal), qt_error_string(EROFS)));
        QCOMPARE(f.names(), settled);
    }
    QCOMPARE(
        QDir(m_mountPoint).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("rename.journal") });
}

int main(int argc, char *argv[])
{
    canMount = enterMountNamespace();
    QCoreApplication app(argc, argv);
    TestWriteMounts test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_writemounts.moc"
