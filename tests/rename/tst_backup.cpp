/*
 * Checks the backup made before a batch rename: what it records, when it is written, and what
 * happens to the files and the list when it fails. A test adds rows to the fixture's list, sets
 * the backup mode, queues dialog answers or puts failing calls in place, and then runs
 * backupAndRename. Afterwards it compares the names on disk, the dialogs shown and the backup read
 * back from the data folder. Answers and fault calls have to be in place before the run, since
 * they are used during it. The files being renamed and the data folder are separate places in the
 * fixture.
 */
#include "app/appstate.h"
#include "faultfilewritecalls.h"
#include "intake/savefile.h"
#include "rename/journal.h"
#include "rename/renamecommands.h"
#include "rename/renaming.h"
#include "renamefaultcalls.h"
#include "renamefixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Flattens a backup into strings so that one QCOMPARE covers it whole and a mismatch names the
// differing line. The count comes first and is one more than the number of records: a list with
// one file gives "2", then "a|doc|" and the path.
QStringList recordLines(const SaveData &data)
{
    QStringList lines { QString::number(data.count) };
    for (const SaveRecord &r : data.records)
        lines << r.name + QLatin1Char('|') + r.ext + QLatin1Char('|') + r.path;
    return lines;
}

// The notice expected after a backup in the data folder. The folder is put in native separators,
// so the comparison also holds where paths are shown with backslashes.
QString backupMessage(const QString &folder)
{
    return QDir::toNativeSeparators(folder)
        + QStringLiteral("にBackup.vmrを作成しました。\n"
                         "ファイルの位置、名前などを変更すると正常に修復されないので注意してください。");
}

// An unreadable or missing backup comes back with count -1 and no records. The comparison then
// fails with "-1" on one side, and an empty optional is never dereferenced.
SaveData backupAt(const QString &file)
{
    const auto data = readSaveFile(file);
    return data ? *data : SaveData { -1, {} };
}

} // namespace

// Qt Test runs the private slots by name: a slot ending in _data fills the table for the slot of
// the same name without the ending, which then runs once per row. Renaming one of a pair without
// the other cuts the test off from its rows.
class TestBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void backupRecords_data();
    void backupRecords();
    void noBackup();
    void programFolderBackupRestoresTheOldNames();
    void askedBackup_data();
    void askedBackup();
    void backupComesAfterTheForbiddenCharsQuestion_data();
    void backupComesAfterTheForbiddenCharsQuestion();
    void failedBackupRenamesNothing_data();
    void failedBackupRenamesNothing();
    void unflushedBackupKeepsTheEarlierOne_data();
    void unflushedBackupKeepsTheEarlierOne();
    void failedBackupKeepsTheList_data();
    void failedBackupKeepsTheList();
    void backupNamesWhereFilesThatStayedAre();
    void dataFolderFilesAreTheUsersAlone_data();
    void dataFolderFilesAreTheUsersAlone();

private:
    // Replaced by init before each run of a test, so nothing kept in it carries over from one data
    // row to the next.
    std::unique_ptr<RenameFixture> m_f;
};

// Qt Test calls this before each test function and again before each of its data rows, but after
// the _data slot has run. Data tables therefore can't use paths of the fixture that their rows
// will run with.
void TestBackup::init()
{
    m_f = std::make_unique<RenameFixture>();
}

// The split is at the first dot, not the last: "a.tar.gz" gives "a" and "tar.gz". With a leading
// dot the first field is empty, and with no dot or only a trailing one the second is.
void TestBackup::backupRecords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field1");
    QTest::addColumn<QString>("field2");

    QTest::newRow("split at the first dot") << "a.tar.gz"
                                            << "a"
                                            << "tar.gz";
    QTest::newRow("plain name") << "report.txt"
                                << "report"
                                << "txt";
    QTest::newRow("no dot: the whole name and nothing") << "README"
                                                        << "README"
                                                        << "";
    QTest::newRow("leading dot") << ".bashrc"
                                 << ""
                                 << "bashrc";
    QTest::newRow("trailing dot") << "a."
                                  << "a"
                                  << "";
}

void TestBackup::backupRecords()
{
    QFETCH(QString, name);
    QFETCH(QString, field1);
    QFETCH(QString, field2);

    // Neither row has a new name typed, yet both are expected in the result: the records cover the
    // whole list, not only the files about to change.
    m_f->addRow(name, QString(), QString());
    m_f->addRow(QStringLiteral("other.txt"), QString(), QString());
    // Indexed by list row, and files start at row 1, so slot 0 is only a filler. The record of row
    // 1 takes "/after/1"; without the filler the paths would shift by one.
    const QVector<QString> after { QString(), QStringLiteral("/after/1"), QStringLiteral("/after/2") };
    // The leading :: is needed: inside the class the plain name means the test slot, which hides
    // the function under test.
    const SaveData data = ::backupRecords(m_f->app.list, after);
    QCOMPARE(recordLines(data),
        (QStringList { QStringLiteral("3"), field1 + QStringLiteral("|") + field2 + QStringLiteral("|/after/1"),
            QStringLiteral("other|txt|/after/2") }));
}

// The mode is not set here, so this also pins down that a fresh fixture makes no backup. The empty
// data folder at the end shows that a finished run leaves no other file there either.
void TestBackup::noBackup()
{
    m_f->addRow(QStringLiteral("a.doc"), QStringLiteral("b"), QString());
    backupAndRename(m_f->app);
    QCOMPARE(m_f->names(), QStringList { QStringLiteral("b.doc") });
    QVERIFY(m_f->ui.shown.isEmpty());
    QCOMPARE(QDir(m_f->data.path()).entryList(QDir::Files), QStringList());
}

// Backup.vmr goes into the data folder, replacing the last one; read back and
// applied, it gives every file its old name again.
void TestBackup::programFolderBackupRestoresTheOldNames()
{
    const QString backup = m_f->data.filePath(QStringLiteral("Backup.vmr"));
    QFile old(backup);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an old backup");
    old.close();

    // The rows cover different cases at once: an extension replaced whole (a.tar.gz to x.zip, as
    // the split is at the first dot), two files swapping names, and a file that stays as it is.
    m_f->app.settings.backupMode = BackupInDataFolder;
    m_f->addRow(QStringLiteral("a.tar.gz"), QStringLiteral("x"), QStringLiteral("zip"));
    m_f->addRow(QStringLiteral("b.txt"), QStringLiteral("c"), QString());
    m_f->addRow(QStringLiteral("c.txt"), QStringLiteral("b"), QString());
    m_f->addRow(QStringLiteral("stays.txt"), QString(), QString());
    backupAndRename(m_f->app);

    QCOMPARE(m_f->names(),
        (QStringList {
            QStringLiteral("b.txt"), QStringLiteral("c.txt"), QStringLiteral("stays.txt"), QStringLiteral("x.zip") }));
    QCOMPARE(m_f->ui.shownOfKind(QStringLiteral("message")).size(), 1);
    QCOMPARE(m_f->ui.shownOfKind(QStringLiteral("message")).at(0).text, backupMessage(m_f->data.path()));
    // Each record pairs the old name and extension with the path the file has after the run.
    // Undoing needs both: the path finds x.zip, and the fields name it a.tar.gz again. The count
    // is 5 for four rows.
    QCOMPARE(recordLines(backupAt(backup)),
        (QStringList { QStringLiteral("5"), QStringLiteral("a|tar.gz|") + m_f->path(QStringLiteral("x.zip")),
            QStringLiteral("b|txt|") + m_f->path(QStringLiteral("c.txt")),
            QStringLiteral("c|txt|") + m_f->path(QStringLiteral("b.txt")),
            QStringLiteral("stays|txt|") + m_f->path(QStringLiteral("stays.txt")) }));

    const auto data = readSaveFile(backup);
    QVERIFY(data);
    loadSaveRecords(m_f->app, 1, *data);
    // Turned off so that the restoring run does not itself write a backup over the one it is
    // restoring from.
    m_f->app.settings.backupMode = NoBackup;
    backupAndRename(m_f->app);
    QCOMPARE(m_f->names(),
        (QStringList { QStringLiteral("a.tar.gz"), QStringLiteral("b.txt"), QStringLiteral("c.txt"),
            QStringLiteral("stays.txt") }));
    // The names b.txt and c.txt are both there before and after a swap, so the list of names can't
    // show that it was undone. The content can: the fixture's file c.txt holds its own original
    // name.
    QFile restored(m_f->path(QStringLiteral("c.txt")));
    QVERIFY(restored.open(QIODevice::ReadOnly));
    QCOMPARE(restored.readAll(), QByteArray("c.txt"));
}

void TestBackup::askedBackup_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("chosen"); // file name picked in the dialog, "" for cancel
    QTest::addColumn<QString>("written"); // backup file expected, "" for none
    QTest::addColumn<bool>("renamed");

    QTest::newRow("no backup wanted: renames") << false << ""
                                               << "" << true;
    QTest::newRow("dialog cancelled: nothing at all") << true << ""
                                                      << "" << false;
    QTest::newRow("name without .vmr gets it") << true << "bk"
                                               << "bk.vmr" << true;
    // Only a lower-case ending counts, so "List.VMR" is saved as "List.VMR.vmr".
    QTest::newRow("the test for .vmr is case-sensitive") << true << "List.VMR"
                                                         << "List.VMR.vmr" << true;
    QTest::newRow("name with .vmr is kept") << true << "mine.vmr"
                                            << "mine.vmr" << true;
}

void TestBackup::askedBackup()
{
    QFETCH(bool, yes);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(bool, renamed);

    m_f->app.settings.backupMode = BackupAsk;
    m_f->addRow(QStringLiteral("a.doc"), QStringLiteral("b"), QString());
    m_f->ui.answers << (yes ? Answer::Yes : Answer::No);
    // A file name is queued only when the save dialog is due. An empty choice is passed as a null
    // string, which stands for a cancelled dialog.
    if (yes)
        m_f->ui.fileNames << (chosen.isEmpty() ? QString() : m_f->data.filePath(chosen));
    backupAndRename(m_f->app);

    QVERIFY(m_f->ui.unexpected.isEmpty());
    QCOMPARE(m_f->ui.shown.at(0).kind, QStringLiteral("yesNo"));
    QCOMPARE(m_f->ui.shown.at(0).text, QStringLiteral("現在の状態に戻せるバックアップファイルを作りますか？"));
    QCOMPARE(m_f->ui.shown.at(0).title, QStringLiteral("確認"));
    if (yes) {
        QCOMPARE(m_f->ui.shown.at(1).kind, QStringLiteral("save"));
        QCOMPARE(m_f->ui.shown.at(1).text, QStringLiteral("vmr(Vemora Save File)|*.vmr|"));
        QCOMPARE(m_f->ui.shown.at(1).title, QStringLiteral("バックアップファイルの保存"));
        QCOMPARE(m_f->ui.shown.at(1).label, QStringLiteral("overwrite"));
    }
    // Two dialogs at most: unlike the backup in the data folder, one saved where the user chose is
    // not followed by a notice.
    QCOMPARE(m_f->ui.shown.size(), yes ? 2 : 1);
    QCOMPARE(m_f->names(), QStringList { renamed ? QStringLiteral("b.doc") : QStringLiteral("a.doc") });
    // Cancelling the save dialog cancels the rename as well, so the typed names have to stay
    // pending for another try.
    QCOMPARE(m_f->app.state.renamePending, !renamed);
    // The listing is compared whole, so a backup under a second name, such as "bk" beside
    // "bk.vmr", would fail here.
    QCOMPARE(
        QDir(m_f->data.path()).entryList(QDir::Files), written.isEmpty() ? QStringList() : QStringList { written });
    if (!written.isEmpty())
        QCOMPARE(recordLines(backupAt(m_f->data.filePath(written))),
            (QStringList { QStringLiteral("2"), QStringLiteral("a|doc|") + m_f->path(QStringLiteral("b.doc")) }));
}

// The numbers are cast to ForbiddenCharsAnswer: 1 converts the characters, 2 leaves the file
// alone, 3 cancels. The backup depends on the answer, which is why the question must come first:
// the path is either the converted name with its full-width colon or the unchanged a.doc.
void TestBackup::backupComesAfterTheForbiddenCharsQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("backup");

    QTest::newRow("cancelled: no backup") << 3 << QStringList();
    QTest::newRow("converted: the backup names the converted file")
        << 1 << QStringList { QStringLiteral("2"), QStringLiteral("a|doc|") + QStringLiteral("a：b.doc") };
    QTest::newRow("left alone: the backup names the file where it stays")
        << 2 << QStringList { QStringLiteral("2"), QStringLiteral("a|doc|") + QStringLiteral("a.doc") };
}

void TestBackup::backupComesAfterTheForbiddenCharsQuestion()
{
    QFETCH(int, answer);
    QFETCH(QStringList, backup);
    // The table holds bare file names because the fixture's folder isn't known when it is filled.
    // The folder is put in here, turning "a|doc|a.doc" into "a|doc|", the folder, "/a.doc".
    // Element 0 is the count and is skipped.
    for (int i = 1; i < backup.size(); ++i)
        backup[i].replace(QLatin1String("|doc|"), QLatin1String("|doc|") + m_f->files.path() + QLatin1Char('/'));

    m_f->app.settings.backupMode = BackupInDataFolder;
    m_f->addRow(QStringLiteral("a.doc"), QStringLiteral("a:b"), QString());
    m_f->questions.forbiddenCharsAnswers << ForbiddenCharsAnswer(answer);
    backupAndRename(m_f->app);

    const QString file = m_f->data.filePath(QStringLiteral("Backup.vmr"));
    // An empty expected list means that no backup file may exist at all, not that an empty one is
    // written.
    QCOMPARE(QFile::exists(file), !backup.isEmpty());
    if (!backup.isEmpty())
        QCOMPARE(recordLines(backupAt(file)), backup);
}

// A backup that cannot be written, at whichever call, stops the run before
// any file is touched, and says which file failed and why.
void TestBackup::failedBackupRenamesNothing_data()
{
    // The rows follow the steps of writing a file in order, from making it to giving it its final
    // name, so a failure is tried at each stage.
    QTest::addColumn<WriteCall>("call");
    QTest::addColumn<int>("error");

    QTest::newRow("no file can be made in the data folder") << WriteCall::Create << int(EACCES);
    QTest::newRow("the disk is full") << WriteCall::Write << int(ENOSPC);
    QTest::newRow("the flush to the disk fails") << WriteCall::Sync << int(EIO);
    QTest::newRow("closing reports a late write error") << WriteCall::Close << int(EIO);
    QTest::newRow("the new file cannot take the name") << WriteCall::Rename << int(EROFS);
}

void TestBackup::failedBackupRenamesNothing()
{
    QFETCH(WriteCall, call);
    QFETCH(int, error);

    FaultFileWriteCalls writes;
    writes.failCall = call;
    writes.failError = error;
    // The app keeps only a pointer, so writes must outlive the run.
    m_f->app.fileWriteCalls = &writes;
    m_f->app.settings.backupMode = BackupInDataFolder;
    m_f->addRow(QStringLiteral("a.doc"), QStringLiteral("b"), QString());
    // This row changes only the extension, so the checks below also show that a typed extension
    // survives the failure.
    m_f->addRow(QStringLiteral("c.doc"), QString(), QStringLiteral("txt"));
    bool cancelled = backupAndRename(m_f->app) == RenameEnd::Cancelled;

    const QString backup = m_f->data.filePath(QStringLiteral("Backup.vmr"));
    QCOMPARE(cancelled, true);
    QCOMPARE(m_f->names(), (QStringList { QStringLiteral("a.doc"), QStringLiteral("c.doc") }));
    QCOMPARE(m_f->ui.shown.size(), 1);
    QCOMPARE(m_f->ui.shown.at(0).kind, QStringLiteral("warning"));
    // Both values go to one arg call, which fills them in a single pass: a "%2" that happened to
    // be in the path would not be replaced.
    QCOMPARE(m_f->ui.shown.at(0).text,
        QStringLiteral("バックアップファイルを作成できませんでした。\n%1\n（%2）\nファイル名は変更していません。")
            .arg(QDir::toNativeSeparators(backup), qt_error_string(error)));
    QCOMPARE(m_f->app.state.renamePending, true);
    QCOMPARE(m_f->app.list.text(1, colAfter), QStringLiteral("b"));
    QCOMPARE(m_f->app.list.text(2, colExt), QStringLiteral("txt"));
    // No half-written backup and no temporary file are left behind.
    QCOMPARE(QDir(m_f->data.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The new backup took its name but its folder cannot be flushed: that is
// said as it is, nothing is renamed, and the earlier backup (an earlier
// run's undo) stays as Backup.vmr.1 until a backup is flushed.
void TestBackup::unflushedBackupKeepsTheEarlierOne_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::newRow("an earlier backup there") << true;
    QTest::newRow("the first backup") << false;
}

void TestBackup::unflushedBackupKeepsTheEarlierOne()
{
    QFETCH(bool, earlier);
    const QString backup = m_f->data.filePath(QStringLiteral("Backup.vmr"));
    // The file closes at the end of this block, so its text is on disk before the run. It is not
    // in the save file format, and the check on Backup.vmr.1 below expects it back byte for byte.
    if (earlier) {
        QFile f(backup);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("an earlier run's undo");
    }
    FaultFileWriteCalls writes;
    // Only the call is chosen; the error stays at the default of the fault calls, which the
    // message below expects to be EIO. At this point the new file already has its final name, so
    // the backup exists although the run counts as cancelled.
    writes.failCall = WriteCall::SyncFolder;
    m_f->app.fileWriteCalls = &writes;
    m_f->app.settings.backupMode = BackupInDataFolder;
    m_f->addRow(QStringLiteral("a.doc"), QStringLiteral("b"), QString());
    bool cancelled = backupAndRename(m_f->app) == RenameEnd::Cancelled;

    QCOMPARE(cancelled, true);
    QCOMPARE(m_f->names(), QStringList { QStringLiteral("a.doc") });
    QCOMPARE(m_f->ui.shown.size(), 1);
    QCOMPARE(m_f->ui.shown.at(0).text,
        QStringLiteral("バックアップファイルを作成しましたが、ディスクに確実に書き込めませんでした。\n%1\n（%2）\n"
                       "停電などがあると、書き込んだ内容が失われることがあります。\n%3ファイル名は変更していません。")
            .arg(QDir::toNativeSeparators(backup), qt_error_string(EIO),
                earlier ? QStringLiteral("前のバックアップはBackup.vmr.1として残してあります。\n") : QString()));
    QCOMPARE(m_f->app.list.text(1, colAfter), QStringLiteral("b"));
    // The new backup must be complete and readable in spite of the warning: only the flush of its
    // folder failed.
    QVERIFY(readSaveFile(backup).has_value());
    const QStringList kept { QStringLiteral("Backup.vmr"), QStringLiteral("Backup.vmr.1") };
    QCOMPARE(QDir(m_f->data.path()).entryList(QDir::Files | QDir::Hidden),
        earlier ? kept : QStringList { QStringLiteral("Backup.vmr") });
    if (earlier) {
        QFile previous(m_f->data.filePath(QStringLiteral("Backup.vmr.1")));
        QVERIFY(previous.open(QIODevice::ReadOnly));
        QCOMPARE(previous.readAll(), QByteArray("an earlier run's undo"));
    }

    // Flushed the next time: only the new backup stays.
    m_f->app.fileWriteCalls = nullptr;
    m_f->ui.shown.clear();
    cancelled = false;
    // No row is added again: this run renames a.doc only because the first one left the typed name
    // in the list.
    cancelled = backupAndRename(m_f->app) == RenameEnd::Cancelled;
    QCOMPARE(cancelled, false);
    QCOMPARE(m_f->names(), QStringList { QStringLiteral("b.doc") });
    QCOMPARE(
        QDir(m_f->data.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("Backup.vmr") });
}

// The commands that rename first and then go on keep the list and its typed
// names when the backup fails: clearing does not clear, closing does not close.
void TestBackup::failedBackupKeepsTheList_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("リストのクリア from the menu") << "clear";
    QTest::newRow("リストのクリア from the toolbar") << "clearToolbar";
    QTest::newRow("closing the window") << "close";
}

void TestBackup::failedBackupKeepsTheList()
{
    QFETCH(QString, command);

    FaultFileWriteCalls writes;
    writes.failCall = WriteCall::Write;
    writes.failError = ENOSPC;
    m_f->app.fileWriteCalls = &writes;
    m_f->app.settings.backupMode = BackupInDataFolder;
    m_f->addRow(QStringLiteral("a.doc"), QStringLiteral("b"), QString());
    m_f->addRow(QStringLiteral("c.doc"), QStringLiteral("d"), QStringLiteral("txt"));
    // Answers the one question the command asks before it renames. Without it the command would
    // not reach the failing backup.
    m_f->ui.answers << Answer::Yes;
    if (command == QLatin1String("close"))
        QCOMPARE(confirmClose(m_f->app), false);
    else
        clearListCommand(m_f->app, command == QLatin1String("clearToolbar"));

    QVERIFY(m_f->ui.unexpected.isEmpty());
    QCOMPARE(m_f->ui.shownOfKind(QStringLiteral("warning")).size(), 1);
    QCOMPARE(m_f->names(), (QStringList { QStringLiteral("a.doc"), QStringLiteral("c.doc") }));
    // rows() is one more than the number of files, so 3 means that both rows are still there.
    QCOMPARE(m_f->app.list.rows(), 3);
    QCOMPARE(m_f->app.list.text(1, colAfter), QStringLiteral("b"));
    QCOMPARE(m_f->app.list.text(2, colAfter), QStringLiteral("d"));
    QCOMPARE(m_f->app.list.text(2, colExt), QStringLiteral("txt"));
    QCOMPARE(m_f->app.list.text(2, colPath), m_f->path(QStringLiteral("c.doc")));
    QCOMPARE(m_f->app.state.renamePending, true);
}

// Rows refused before the run and rows whose rename failed during it keep
// their files where they are: the backup says so, so that it still finds them.
void TestBackup::backupNamesWhereFilesThatStayedAre()
{
    m_f->app.settings.backupMode = BackupInDataFolder;
    // taken.txt is on disk but not in the list. It blocks the new name of refused.txt and must not
    // get a record of its own.
    QFile taken(m_f->path(QStringLiteral("taken.txt")));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    m_f->addRow(QStringLiteral("refused.txt"), QStringLiteral("taken"), QString());
    m_f->addRow(QStringLiteral("fails.txt"), QStringLiteral("new"), QString());
    m_f->addRow(QStringLiteral("works.txt"), QStringLiteral("done"), QString());

    RenameFaultCalls fs;
    // The move to fail is picked by its file name, so the test doesn't depend on the order of
    // moves. The counter already includes the move about to happen, so moves - 1 is its index: 0
    // for the first. Any other file sets failFrom back to -1. The lambda refers to fs itself, so
    // fs must stay where it is.
    fs.beforeMove = [&](int, const QString &from, const QString &) {
        fs.failFrom = from.endsWith(QLatin1String("fails.txt")) ? fs.moves - 1 : -1;
    };
    fs.failOnlyOne = true;
    m_f->app.renameCalls = &fs;
    backupAndRename(m_f->app);

    QCOMPARE(m_f->names(),
        (QStringList { QStringLiteral("done.txt"), QStringLiteral("fails.txt"), QStringLiteral("refused.txt"),
            QStringLiteral("taken.txt") }));
    // The backup is written before any file moves, when fails.txt is still expected to become
    // new.txt. Its record can name fails.txt only if the backup is brought up to date after the
    // move failed. The count is 4 for the three rows.
    QCOMPARE(recordLines(backupAt(m_f->data.filePath(QStringLiteral("Backup.vmr")))),
        (QStringList { QStringLiteral("4"), QStringLiteral("refused|txt|") + m_f->path(QStringLiteral("refused.txt")),
            QStringLiteral("fails|txt|") + m_f->path(QStringLiteral("fails.txt")),
            QStringLiteral("works|txt|") + m_f->path(QStringLiteral("done.txt")) }));
}

// Backup.vmr and the journal are the user's alone whatever the umask, and
// what stood at Backup.vmr is replaced, never written through: a symlink
// there must not let a run overwrite or create another file.
void TestBackup::dataFolderFilesAreTheUsersAlone_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("no backup yet") << "none";
    QTest::newRow("an old backup anyone may read and write") << "open";
    QTest::newRow("a symlink to another file") << "symlink";
    QTest::newRow("a symlink to no file yet") << "dangling";
}

void TestBackup::dataFolderFilesAreTheUsersAlone()
{
#ifndef Q_OS_UNIX
    QSKIP("file modes and symlinks as POSIX has them");
#else
    QFETCH(QString, before);
    const QString backup = m_f->data.filePath(QStringLiteral("Backup.vmr"));
    // A folder of its own, so that the link's target lies outside the data folder and can be
    // checked separately.
    QTemporaryDir elsewhere;
    const QString other = elsewhere.filePath(QStringLiteral("someone-elses-file"));
    if (before == QLatin1String("open")) {
        QFile old(backup);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an old backup");
        old.close();
        // Set with chmod because the mode of a newly made file is cut down by the umask, which
        // could hide the very case this row is for.
        QCOMPARE(::chmod(QFile::encodeName(backup).constData(), 0666), 0);
    } else if (before == QLatin1String("symlink")) {
        QFile kept(other);
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("keep me");
        kept.close();
        QVERIFY(QFile::link(other, backup));
    } else if (before == QLatin1String("dangling")) {
        // A symlink can be made without its target. Opening the backup's name for writing in the
        // usual way would create that target, and the check near the end looks for it.
        QVERIFY(QFile::link(other, backup));
    }

    m_f->app.settings.backupMode = BackupInDataFolder;
    m_f->addRow(QStringLiteral("a.doc"), QStringLiteral("b"), QString());
    // The journal lives only while the run does: it is looked at before the first move.
    const QByteArray journal = QFile::encodeName(journalPath(m_f->data.path()));
    struct stat journalStatus { };
    // Stays -1 when the journal is missing and also when no move happens, so the later check can't
    // pass without the journal having been looked at.
    int journalFound = -1;
    RenameFaultCalls fs;
    fs.beforeMove = [&](int n, const QString &, const QString &) {
        if (n == 0)
            journalFound = ::lstat(journal.constData(), &journalStatus);
    };
    // With no umask bits, the modes seen below are those the code asks for itself; a usual umask
    // could hide a mode that is too wide. The old value is put back before the first check,
    // because a failing QCOMPARE returns at once and would leave later tests with the changed
    // umask.
    const mode_t umask = ::umask(0);
    m_f->app.renameCalls = &fs;
    bool cancelled = backupAndRename(m_f->app) == RenameEnd::Cancelled;
    ::umask(umask);

    QCOMPARE(cancelled, false);
    QCOMPARE(m_f->names(), QStringList { QStringLiteral("b.doc") });
    struct stat st { };
    // lstat does not follow links, so a symlink still standing at Backup.vmr would be seen as one
    // and fail the next check.
    QCOMPARE(::lstat(QFile::encodeName(backup).constData(), &st), 0);
    QVERIFY(S_ISREG(st.st_mode));
    // The mask takes in the setuid, setgid and sticky bits as well as the permissions, so none of
    // those may be set either.
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
    QCOMPARE(st.st_uid, ::geteuid());
    QCOMPARE(recordLines(backupAt(backup)),
        (QStringList { QStringLiteral("2"), QStringLiteral("a|doc|") + m_f->path(QStringLiteral("b.doc")) }));
    if (before == QLatin1String("symlink")) {
        QFile kept(other);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));
    }
    // Only the "symlink" row made this file. For "dangling" its absence shows that nothing was
    // created through the link.
    QCOMPARE(QFileInfo::exists(other), before == QLatin1String("symlink"));

    // Checked here and not in the callback, where a failing QCOMPARE would leave only the callback
    // and let the run go on.
    QCOMPARE(journalFound, 0);
    QVERIFY(S_ISREG(journalStatus.st_mode));
    QCOMPARE(journalStatus.st_mode & 07777, mode_t(0600));
    QCOMPARE(journalStatus.st_uid, ::geteuid());
#endif
}

// Runs with a QCoreApplication and so needs no display; the dialogs are answered by the fixture.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
