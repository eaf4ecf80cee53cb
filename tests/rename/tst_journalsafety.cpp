// The crash journal on a failing disk and in hands other than the user's:
// a journal that cannot be written is asked about, a finished run is never
// undone, and a journal the user does not alone control is never acted on.
#include "app/appstate.h"
#include "faultfilewritecalls.h"
#include "io/pathnames.h"
#include "rename/journal.h"
#include "rename/journallock.h"
#include "rename/recovery.h"
#include "rename/renamecalls.h"
#include "rename/renamecommands.h"
#include "rename/renameplan.h"
#include "rename/renaming.h"
#include "renamefixture.h"
#include "renamerun.h"
#include "scripteduserinterface.h"
#include "shiftjisfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString withoutJournalQuestion
    = QStringLiteral("名前の変更を記録するファイルを作成できませんでした。\n%1\n（%2）\n"
                     "記録がないと、名前の変更が停電などで中断したとき、次に起動したときに元に戻せません。\n"
                     "記録なしで名前を変更しますか？");
// The error column's mark for a data folder others may write: no errno.
constexpr int folderNotPrivate = -1;

const QString damagedWarning = QStringLiteral("前回の名前の変更の記録が壊れているため、元に戻せません。\n%1");
const QString flushWarning
    = QStringLiteral("ファイル名は変更しましたが、変更をディスクに確実に書き込めませんでした。\n（%1）\n"
                     "停電などがあると、変更の一部が失われることがあります。");
const QString interruptedQuestion
    = QStringLiteral("前回の名前の変更は途中で中断されました。\r\n変更前の名前に戻しますか？");

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestJournalSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void unwritableJournalAsksFirst_data();
    void unwritableJournalAsksFirst();
    void declinedRunKeepsTheWindowAndTheList_data();
    void declinedRunKeepsTheWindowAndTheList();
    void finishedRunIsNeverUndone_data();
    void finishedRunIsNeverUndone();
    void folderFlushAfterRenamingIsReported();
    void shiftJisFolderIsFlushedWithoutAWord_data();
    void shiftJisFolderIsFlushedWithoutAWord();
    void settledRecoveryIsNotAskedAgain_data();
    void settledRecoveryIsNotAskedAgain();
    void unsettledLastRunKeepsTheList_data();
    void unsettledLastRunKeepsTheList();
    void journalNotTheUsersAloneIsSetAside_data();
    void journalNotTheUsersAloneIsSetAside();
    void journalThatIsNoFileIsSetAside_data();
    void journalThatIsNoFileIsSetAside();

private:
    QString journal() const { return journalPath(m_f->data.path()); }
    /// Two rows, a.doc → b.doc and c.doc → d.txt.
    void addTwoRows();
    /// The journal of a run of the two rows cut short before its first move.
    void plantJournal();
    /// リストのクリア ("clear"), closing ("close") or 終了 ("quit"), which
    /// rename first; closing and 終了 must not go on.
    void endList(const QString &command);
    /// No file renamed, and the two rows kept with their typed names.
    void verifyTwoRowsKept();
    QStringList dataFiles() const
    {
        return QDir(m_f->data.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    std::unique_ptr<RenameFixture> m_f;
    FaultFileWriteCalls m_writes;
};

void TestJournalSafety::init()
{
    m_f = std::make_unique<RenameFixture>();
    m_writes = FaultFileWriteCalls();
    m_f->app.fileWriteCalls = &m_writes;
}

void TestJournalSafety::addTwoRows()
{
    m_f->addRow(QStringLiteral("a.doc"), QStringLiteral("b"), QString());
    m_f->addRow(QStringLiteral("c.doc"), QStringLiteral("d"), QStringLiteral("txt"));
}

void TestJournalSafety::plantJournal()
{
    const RenamePlan plan
        = planRenames({ { m_f->path(QStringLiteral("a.doc")), QStringLiteral("b.doc") } }, systemRenameCalls());
    QVERIFY(writeJournal(journal(), journalOf(plan)));
}

void TestJournalSafety::endList(const QString &command)
{
    if (command == QLatin1String("clear"))
        clearListCommand(m_f->app, false);
    else if (command == QLatin1String("close"))
        QCOMPARE(confirmClose(m_f->app), false);
    else
        QCOMPARE(quitProgram(m_f->app), false);
}

void TestJournalSafety::verifyTwoRowsKept()
{
    QCOMPARE(m_f->names(), (QStringList { QStringLiteral("a.doc"), QStringLiteral("c.doc") }));
    QCOMPARE(m_f->app.list.rows(), 3);
    QCOMPARE(m_f->app.list.text(1, colAfter), QStringLiteral("b"));
    QCOMPARE(m_f->app.list.text(2, colAfter), QStringLiteral("d"));
    QCOMPARE(m_f->app.list.text(2, colExt), QStringLiteral("txt"));
    QCOMPARE(m_f->app.state.renamePending, true);
}

// The journal fails at any call: the user is asked first, いいえ (the default)
// renames nothing and keeps the list, はい renames without crash protection.
void TestJournalSafety::unwritableJournalAsksFirst_data()
{
    QTest::addColumn<std::optional<WriteCall>>("call"); // none: the data folder others may write
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("yes");

    QTest::newRow("create, いいえ") << std::optional(WriteCall::Create) << int(EACCES) << false;
    QTest::newRow("write on a full disk, いいえ") << std::optional(WriteCall::Write) << int(ENOSPC) << false;
    QTest::newRow("fdatasync, いいえ") << std::optional(WriteCall::Sync) << int(EIO) << false;
    QTest::newRow("close, いいえ") << std::optional(WriteCall::Close) << int(EIO) << false;
    QTest::newRow("rename into place, いいえ") << std::optional(WriteCall::Rename) << int(EROFS) << false;
    QTest::newRow("folder flush, いいえ") << std::optional(WriteCall::SyncFolder) << int(EIO) << false;
    QTest::newRow("write on a full disk, はい") << std::optional(WriteCall::Write) << int(ENOSPC) << true;
    QTest::newRow("folder flush, はい") << std::optional(WriteCall::SyncFolder) << int(EIO) << true;
    // Written there, it would be set aside unread at the next start.
    QTest::newRow("data folder others may write, いいえ") << std::optional<WriteCall>() << folderNotPrivate << false;
    QTest::newRow("data folder others may write, はい") << std::optional<WriteCall>() << folderNotPrivate << true;
}

void TestJournalSafety::unwritableJournalAsksFirst()
{
    QFETCH(std::optional<WriteCall>, call);
    QFETCH(int, error);
    QFETCH(bool, yes);

    addTwoRows();
    if (!call) {
        QCOMPARE(::chmod(QFile::encodeName(m_f->data.path()).constData(), 0770), 0);
    } else {
        m_writes.failCall = call;
        m_writes.failError = error;
    }
    m_f->ui.answers << (yes ? Answer::Yes : Answer::No);
    bool cancelled = applyRenames(m_f->app) == RenameEnd::Cancelled;

    QVERIFY(m_f->ui.unexpected.isEmpty());
    QVERIFY(!m_f->ui.shown.isEmpty());
    QCOMPARE(m_f->ui.shown.at(0).kind, QStringLiteral("yesNoDefaultNo"));
    const QString reason = error == folderNotPrivate
        ? QStringLiteral("ほかのユーザーも書き込めるフォルダなので、次に起動したときに記録を使えません")
        : qt_error_string(error);
    QCOMPARE(m_f->ui.shown.at(0).text, withoutJournalQuestion.arg(QDir::toNativeSeparators(journal()), reason));
    QCOMPARE(cancelled, !yes);
    QCOMPARE(m_f->app.state.renamePending, !yes);
    const QStringList before { QStringLiteral("a.doc"), QStringLiteral("c.doc") };
    const QStringList after { QStringLiteral("b.doc"), QStringLiteral("d.txt") };
    QCOMPARE(m_f->names(), yes ? after : before);
    QCOMPARE(m_f->app.list.rows(), 3);
    QCOMPARE(m_f->app.list.text(1, colAfter), yes ? QString() : QStringLiteral("b"));
    QCOMPARE(m_f->app.list.text(2, colExt), yes ? QString() : QStringLiteral("txt"));
    // Neither the journal nor a temporary file of it is left.
    QCOMPARE(dataFiles(), QStringList());
    // The renamed folder cannot be flushed either: said after the run.
    QCOMPARE(m_f->ui.shownOfKind(QStringLiteral("warning")).size(), yes && call == WriteCall::SyncFolder ? 1 : 0);
}

// いいえ to renaming without a journal: リストのクリア keeps the list, and
// neither closing nor 終了 ends the program with the names unapplied.
void TestJournalSafety::declinedRunKeepsTheWindowAndTheList_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("リストのクリア") << "clear";
    QTest::newRow("closing the window") << "close";
    QTest::newRow("終了") << "quit";
}

void TestJournalSafety::declinedRunKeepsTheWindowAndTheList()
{
    QFETCH(QString, command);
    addTwoRows();
    m_writes.failCall = WriteCall::Write;
    m_writes.failError = ENOSPC;
    m_f->ui.answers << Answer::Yes << Answer::No; // rename first: はい; without a journal: いいえ
    endList(command);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(m_f->ui.unexpected.isEmpty());
    QCOMPARE(m_f->ui.shownOfKind(QStringLiteral("yesNoDefaultNo")).size(), 1);
    verifyTwoRowsKept();
}

// The journal of a run that went to its end cannot be removed: it is marked
// finished first, the failure is reported, and the next start undoes nothing.
// Only when the mark cannot be written either does the start ask, and then
// the message has said how to keep the new names.
void TestJournalSafety::finishedRunIsNeverUndone_data()
{
    QTest::addColumn<bool>("markFails");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("marked finished, removal fails")
        << false
        << QStringLiteral("記録には変更が終わったことを書き込んだので、次に起動したときに元に戻すことはありません。");
    QTest::newRow("the mark and the removal fail")
        << true
        << QStringLiteral(
               "次に起動したときに「中断されました」と表示されたら、「いいえ」を選ぶと名前はこのままになります。");
}

void TestJournalSafety::finishedRunIsNeverUndone()
{
    QFETCH(bool, markFails);
    QFETCH(QString, outcome);

    addTwoRows();
    m_writes.failCall = WriteCall::Remove;
    m_writes.failError = EACCES;
    if (markFails)
        m_writes.failFrom.insert(WriteCall::Write, 1); // the journal is write 0
    applyRenames(m_f->app);

    const QStringList renamed { QStringLiteral("b.doc"), QStringLiteral("d.txt") };
    QCOMPARE(m_f->names(), renamed);
    const QList<ScriptedUserInterface::Shown> warnings = m_f->ui.shownOfKind(QStringLiteral("warning"));
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.at(0).text,
        QStringLiteral("ファイル名の変更は終わりましたが、記録ファイルを削除できませんでした。\n%1\n（%2）\n%3")
            .arg(QDir::toNativeSeparators(journal()), qt_error_string(EACCES), outcome));
    QVERIFY(QFileInfo::exists(journal()));
    QCOMPARE(isFinishedJournal(contentOf(journal())), !markFails);

    // The next start.
    m_f->app.fileWriteCalls = nullptr;
    m_f->ui.shown.clear();
    if (markFails)
        m_f->ui.answers << Answer::No;
    QVERIFY(recoverInterruptedRenames(m_f->app));
    QVERIFY(m_f->ui.unexpected.isEmpty());
    QCOMPARE(m_f->ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), markFails ? 1 : 0);
    QCOMPARE(m_f->names(), renamed);
    QCOMPARE(dataFiles(), QStringList());
}

void TestJournalSafety::folderFlushAfterRenamingIsReported()
{
    addTwoRows();
    m_writes.failFrom.insert(WriteCall::SyncFolder, 1); // the journal's own folder is flush 0
    applyRenames(m_f->app);

    QCOMPARE(m_f->names(), (QStringList { QStringLiteral("b.doc"), QStringLiteral("d.txt") }));
    const QList<ScriptedUserInterface::Shown> warnings = m_f->ui.shownOfKind(QStringLiteral("warning"));
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.at(0).text, flushWarning.arg(qt_error_string(EIO)));
    QCOMPARE(m_f->app.state.renamePending, false);
    QCOMPARE(dataFiles(), QStringList());
}

// The renamed folder and the files in it named in code page 932: the folder
// flushes after the run and after a recovery reach that very folder, so
// there is nothing to warn of.
void TestJournalSafety::shiftJisFolderIsFlushedWithoutAWord_data()
{
    QTest::addColumn<bool>("recovery");
    QTest::newRow("after a run") << false;
    QTest::newRow("after a recovery") << true;
}

void TestJournalSafety::shiftJisFolderIsFlushedWithoutAWord()
{
    QFETCH(bool, recovery);
    ShiftJisFolder files;
    QVERIFY(files.isValid());
    const QByteArray name = ShiftJisFolder::papers() + '/' + ShiftJisFolder::lecture();
    const QString file = files.make(name);
    m_f->app.fileWriteCalls = nullptr;
    const RenamePlan plan = planRenames({ { file, QStringLiteral("b.txt") } }, systemRenameCalls());
    if (recovery) {
        QVERIFY(writeJournal(journal(), journalOf(plan)));
        QCOMPARE(moveWithoutReplacing(systemRenameCalls(), allStepsOf(plan).at(0).from, allStepsOf(plan).at(0).to),
            MoveResult());
        m_f->ui.answers << Answer::No; // the new name kept
        QVERIFY(recoverInterruptedRenames(m_f->app));
    } else {
        m_f->app.list.setRows(2);
        m_f->app.list.setText(1, colBefore, fileNameOf(file));
        m_f->app.list.setText(1, colPath, file);
        m_f->app.list.setText(1, colAfter, QStringLiteral("b"));
        applyRenames(m_f->app);
    }
    QVERIFY(m_f->ui.unexpected.isEmpty());
    QCOMPARE(m_f->ui.shownOfKind(QStringLiteral("warning")).size(), 0);
    QVERIFY(files.exists(ShiftJisFolder::papers() + "/b.txt"));
    files.adopt(ShiftJisFolder::papers() + "/b.txt");
    QCOMPARE(dataFiles(), QStringList());
}

// A run cut short after its move, put right at the next start (はい: back to
// the old name, いいえ: the new name kept). Its journal cannot be removed: it
// has been marked settled first, so no later start asks again, where the
// other answer would move the file once more; the failure is reported. Only
// when the mark fails too is it asked again, and the same answer then keeps
// the names. A folder that cannot be flushed is reported as for a run.
void TestJournalSafety::settledRecoveryIsNotAskedAgain_data()
{
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("fail");
    for (const bool back : { true, false }) {
        const char *answer = back ? "はい" : "いいえ";
        QTest::addRow("%s, the removal fails", answer) << back << "remove";
        QTest::addRow("%s, the mark and the removal fail", answer) << back << "markAndRemove";
        QTest::addRow("%s, a folder flush fails", answer) << back << "syncFolder";
    }
}

void TestJournalSafety::settledRecoveryIsNotAskedAgain()
{
    QFETCH(bool, back);
    QFETCH(QString, fail);
    m_f->addRow(QStringLiteral("a.doc"), QStringLiteral("b"), QString());
    plantJournal();
    QVERIFY(QFile::rename(m_f->path(QStringLiteral("a.doc")), m_f->path(QStringLiteral("b.doc"))));
    const QStringList settled { back ? QStringLiteral("a.doc") : QStringLiteral("b.doc") };

    const bool flush = fail == QLatin1String("syncFolder");
    m_writes.failCall = flush ? WriteCall::SyncFolder : WriteCall::Remove;
    m_writes.failError = flush ? EIO : EACCES;
    if (fail == QLatin1String("markAndRemove"))
        m_writes.failFrom.insert(WriteCall::Create, 0); // as where nothing may be removed
    m_f->ui.answers << (back ? Answer::Yes : Answer::No);
    QVERIFY(recoverInterruptedRenames(m_f->app));

    QVERIFY(m_f->ui.unexpected.isEmpty());
    QCOMPARE(m_f->names(), settled);
    const QList<ScriptedUserInterface::Shown> warnings = m_f->ui.shownOfKind(QStringLiteral("warning"));
    QCOMPARE(warnings.size(), 1);
    if (flush) {
        QCOMPARE(warnings.at(0).text, flushWarning.arg(qt_error_string(EIO)));
        QCOMPARE(dataFiles(), QStringList());
        return;
    }
    const bool marked = fail == QLatin1String("remove");
    QCOMPARE(warnings.at(0).text,
        QStringLiteral("前回の名前の変更の記録ファイルを削除できませんでした。\n%1\n（%2）\n%3")
            .arg(QDir::toNativeSeparators(journal()), qt_error_string(EACCES),
                marked
                    ? QStringLiteral(
                        "記録には片付いたことを書き込んだので、次に起動したときに同じことを尋ねることはありません。")
                    : QStringLiteral(
                        "次に起動したときに同じことを尋ねられたら、今回と同じ答えを選ぶと名前はこのままになります。")));
    QCOMPARE(dataFiles(), QStringList { QStringLiteral("rename.journal") });
    QCOMPARE(isFinishedJournal(contentOf(journal())), marked);

    // The next start.
    m_f->app.fileWriteCalls = nullptr;
    m_f->ui.shown.clear();
    if (!marked)
        m_f->ui.answers << (back ? Answer::Yes : Answer::No);
    QVERIFY(recoverInterruptedRenames(m_f->app));
    QVERIFY(m_f->ui.unexpected.isEmpty());
    QCOMPARE(m_f->ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), marked ? 0 : 1);
    QCOMPARE(m_f->ui.shownOfKind(QStringLiteral("warning")).size(), 0);
    QCOMPARE(m_f->names(), settled);
    QCOMPARE(dataFiles(), QStringList());
}

// A new run settles the last run's journal first. When that journal stays
// (キャンセル to its question, or a run going on in another window holds it),
// nothing is renamed, and リストのクリア, closing and 終了 do not go on: the
// list and its typed names are kept.
void TestJournalSafety::unsettledLastRunKeepsTheList_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("command");
    for (const bool busy : { false, true }) {
        const char *why = busy ? "a run in another window" : "キャンセル to the question about the last run";
        QTest::addRow("%s: リストのクリア", why) << busy << "clear";
        QTest::addRow("%s: closing the window", why) << busy << "close";
        QTest::addRow("%s: 終了", why) << busy << "quit";
    }
}

void TestJournalSafety::unsettledLastRunKeepsTheList()
{
    QFETCH(bool, busy);
    QFETCH(QString, command);
    addTwoRows();
    plantJournal();
    const QByteArray planted = contentOf(journal());
    JournalLock otherWindow;
    const int fd = ::open(QFile::encodeName(journal()).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    if (busy)
        QVERIFY(otherWindow.take(fd));
    ::close(fd);
    m_f->ui.answers << Answer::Yes; // rename first: はい
    if (!busy)
        m_f->ui.answers << Answer::Cancel; // 前回の名前の変更は途中で中断されました。
    endList(command);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(m_f->ui.unexpected.isEmpty());
    QVERIFY(m_f->ui.answers.isEmpty());
    QCOMPARE(m_f->ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), busy ? 1 : 2);
    const QList<ScriptedUserInterface::Shown> warnings = m_f->ui.shownOfKind(QStringLiteral("warning"));
    QCOMPARE(warnings.size(), busy ? 1 : 0);
    if (busy)
        QCOMPARE(warnings.at(0).text,
            QStringLiteral("ほかのウィンドウで名前の変更が進んでいるため、ファイル名を変更できません。\n"
                           "終わってから、もう一度実行してください。"));
    verifyTwoRowsKept();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(contentOf(journal()), planted);
}

// Whoever else may write the journal or its folder could plant one that
// moves the user's files: such a journal is set aside with the usual warning,
// and no file is touched.
void TestJournalSafety::journalNotTheUsersAloneIsSetAside_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("suffix"); // after rename.journal: the last run's, or one kept aside
    QTest::newRow("owned by another user") << "fileOwner"
                                           << "";
    QTest::newRow("in a folder of another user") << "folderOwner"
                                                 << "";
    QTest::newRow("writable by the group") << "fileMode"
                                           << "";
    QTest::newRow("in a folder others may write") << "folderMode"
                                                  << "";
    QTest::newRow("a symlink to a journal") << "symlink"
                                            << "";
    QTest::newRow("kept aside, owned by another user") << "fileOwner"
                                                       << ".unsettled";
    QTest::newRow("kept aside, writable by the group") << "fileMode"
                                                       << ".unsettled";
    QTest::newRow("kept aside, a symlink to a journal") << "symlink"
                                                        << ".unsettled2";
}

void TestJournalSafety::journalNotTheUsersAloneIsSetAside()
{
    QFETCH(QString, how);
    QFETCH(QString, suffix);
    m_f->addRow(QStringLiteral("a.doc"), QString(), QString());
    plantJournal();
    const QString planted = journal() + suffix;
    if (!suffix.isEmpty())
        QVERIFY(QFile::rename(journal(), planted));
    const QByteArray file = QFile::encodeName(planted);
    const QByteArray folder = QFile::encodeName(m_f->data.path());
    const bool needsRoot = how.endsWith(QLatin1String("Owner"));
    if (needsRoot && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    if (how == QLatin1String("fileOwner"))
        QCOMPARE(::chown(file.constData(), 12345, 12345), 0);
    else if (how == QLatin1String("folderOwner"))
        QCOMPARE(::chown(folder.constData(), 12345, 12345), 0);
    else if (how == QLatin1String("fileMode"))
        QCOMPARE(::chmod(file.constData(), 0620), 0);
    else if (how == QLatin1String("folderMode"))
        QCOMPARE(::chmod(folder.constData(), 0777), 0);
    else {
        QVERIFY(QFile::rename(planted, journal() + QStringLiteral(".elsewhere")));
        QVERIFY(QFile::link(journal() + QStringLiteral(".elsewhere"), planted));
    }

    QVERIFY(recoverInterruptedRenames(m_f->app));
    // Set aside, it is never read again: the next start neither asks nor warns.
    QVERIFY(recoverInterruptedRenames(m_f->app));
    // Given back, so that the fixture can remove it.
    QCOMPARE(::chown(folder.constData(), ::geteuid(), ::getegid()), 0);
    QCOMPARE(::chmod(folder.constData(), 0700), 0);

    QVERIFY(m_f->ui.unexpected.isEmpty());
    QCOMPARE(m_f->ui.shown.size(), 1);
    QCOMPARE(m_f->ui.shown.at(0).kind, QStringLiteral("warning"));
    QCOMPARE(
        m_f->ui.shown.at(0).text, damagedWarning.arg(QDir::toNativeSeparators(planted + QStringLiteral(".damaged"))));
    QCOMPARE(m_f->names(), QStringList { QStringLiteral("a.doc") });
    QVERIFY(!QFileInfo::exists(planted));
    QVERIFY(QFileInfo(planted + QStringLiteral(".damaged")).isSymLink() == (how == QLatin1String("symlink")));
}

// A FIFO in the journal's place must not hang the start, nor a device be
// read without end: both are set aside like a damaged journal.
void TestJournalSafety::journalThatIsNoFileIsSetAside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a symlink to /dev/zero") << "zero";
}

void TestJournalSafety::journalThatIsNoFileIsSetAside()
{
    QFETCH(QString, kind);
    const QByteArray name = QFile::encodeName(journal());
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), journal()));

    bool recovered = false;
    auto recovering = std::async(std::launch::async, [&] { recovered = recoverInterruptedRenames(m_f->app); });
    if (recovering.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Lets the blocked open go on, so that the test ends.
        ::close(::open(name.constData(), O_WRONLY | O_NONBLOCK));
        QFAIL("reading the journal blocked");
    }
    QVERIFY(recovered);
    QCOMPARE(m_f->ui.shown.size(), 1);
    QCOMPARE(
        m_f->ui.shown.at(0).text, damagedWarning.arg(QDir::toNativeSeparators(journal() + QStringLiteral(".damaged"))));
    QCOMPARE(dataFiles(), QStringList { QStringLiteral("rename.journal.damaged") });
}

QTEST_GUILESS_MAIN(TestJournalSafety)
#include "tst_journalsafety.moc"
