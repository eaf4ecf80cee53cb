// The last run's journal as a start finds it, on real folders: no journal, a
// data folder that cannot be used, a journal not to be trusted, a damaged
// one, a finished one. Each says what is true, and the next rename renames,
// asks first (no journal can be written) or refuses, as that state asks.
#include "app/appstate.h"
#include "filecontent.h"
#include "rename/journal.h"
#include "rename/recovery.h"
#include "rename/renamecalls.h"
#include "rename/renameplan.h"
#include "rename/renaming.h"
#include "renamefixture.h"
#include "scripteduserinterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// %1 takes the name the journal was moved to, ending in .damaged, not the name it was found under.
const QString damagedWarning = QStringLiteral("前回の名前の変更の記録が壊れているため、元に戻せません。\n%1");
// %1 is the data folder itself and %2 the text of the errno that the row names. Its last sentence
// promises a question before renaming, which the "asks" rows hold the program to.
const QString unusableWarning
    = QStringLiteral("Vemoraのデータフォルダを使えません。\n%1\n（%2）\n"
                     "フォルダがあるか、途中の名前がファイルでないか、読み書きの権限があるかを確かめてください。"
                     "それまでは、名前の変更の前に、記録なしで変更するかどうかを尋ねます。");
// %1 is the journal's full path and %2 the error text. Both go in through one arg() call, so a
// percent sign followed by a digit in the path would not be taken for a place marker.
const QString withoutJournalQuestion
    = QStringLiteral("名前の変更を記録するファイルを作成できませんでした。\n%1\n（%2）\n"
                     "記録がないと、名前の変更が停電などで中断したとき、次に起動したときに元に戻せません。\n"
                     "記録なしで名前を変更しますか？");

} // namespace

class TestJournalStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void stateAtStart_data();
    void stateAtStart();
    void interruptedBackupWritesAreRemoved();
    void setAsideJournalGivesBackItsTemporaryNames_data();
    void setAsideJournalGivesBackItsTemporaryNames();

private:
    // Owned here and replaced before each row, so no row sees the files, settings or messages of
    // another.
    std::unique_ptr<RenameFixture> m_f;
};

// Qt Test calls this before each test function and again before each data row. The assignment
// builds the new fixture first and then destroys the old one, so the two exist side by side for a
// moment.
void TestJournalStart::init()
{
    m_f = std::make_unique<RenameFixture>();
}

void TestJournalStart::stateAtStart_data()
{
    QTest::addColumn<QString>("state");
    // An errno value, or 0 where the folder itself is usable. The expected message text is made
    // from it with qt_error_string().
    QTest::addColumn<int>("error"); // of a data folder that cannot be used
    QTest::addColumn<QString>("warning"); // "", "unusable", "damaged"
    QTest::addColumn<QString>("nextRename"); // "renames", "asks"

    QTest::newRow("no journal") << "none" << 0 << ""
                                << "renames";
    // A missing folder is no fault at the start, so no warning is due; ENOENT first shows in the
    // question before the rename.
    QTest::newRow("no data folder yet") << "noFolder" << int(ENOENT) << ""
                                        << "asks";
    QTest::newRow("data folder under a regular file (ENOTDIR)") << "underFile" << int(ENOTDIR) << "unusable"
                                                                << "asks";
    QTest::newRow("data folder name too long (ENAMETOOLONG)") << "longName" << int(ENAMETOOLONG) << "unusable"
                                                              << "asks";
    QTest::newRow("data folder a symlink loop (ELOOP)") << "loop" << int(ELOOP) << "unusable"
                                                        << "asks";
    QTest::newRow("data folder not searchable (EACCES)") << "noAccess" << int(EACCES) << "unusable"
                                                         << "asks";
    // From here to "not a journal" the folder is good and the journal is not. Moving the journal
    // aside frees its place, so the next rename can write its own and has nothing to ask.
    QTest::newRow("journal writable by the group") << "groupWritable" << 0 << "damaged"
                                                   << "renames";
    QTest::newRow("journal a symlink") << "symlink" << 0 << "damaged"
                                       << "renames";
    QTest::newRow("journal a folder") << "folder" << 0 << "damaged"
                                      << "renames";
    QTest::newRow("journal cut short") << "truncated" << 0 << "damaged"
                                       << "renames";
    QTest::newRow("journal with a wrong checksum") << "checksum" << 0 << "damaged"
                                                   << "renames";
    QTest::newRow("not a journal") << "format" << 0 << "damaged"
                                   << "renames";
    QTest::newRow("journal of a finished run") << "finished" << 0 << ""
                                               << "renames";
}

// Each row goes through two stages on one fixture: the start with the planted state, then a rename
// of a.doc to b.doc. The messages are cleared between them, so each stage is counted by itself.
void TestJournalStart::stateAtStart()
{
    QFETCH(QString, state);
    QFETCH(int, error);
    QFETCH(QString, warning);
    QFETCH(QString, nextRename);

    m_f->addRow(QStringLiteral("a.doc"), QStringLiteral("b"), QString());
    const QString dataPath = m_f->data.path();
    // Stays in the fixture's folder even where a state below points app.dataDir elsewhere. In
    // those states nothing is planted at this path.
    const QString journal = journalPath(dataPath);
    // A whole, unfinished journal of a run that has moved nothing yet. The states below plant it
    // as it is or spoil it in one way each.
    const QByteArray planted = encodeJournal(journalOf(
        planRenames({ { m_f->path(QStringLiteral("a.doc")), QStringLiteral("b.doc") } }, systemRenameCalls())));
    if (state == QLatin1String("noFolder")) {
        m_f->app.dataDir = m_f->data.filePath(QStringLiteral("not/made/yet"));
    } else if (state == QLatin1String("underFile")) {
        QVERIFY(writeFile(m_f->data.filePath(QStringLiteral("config")), "a file"));
        m_f->app.dataDir = m_f->data.filePath(QStringLiteral("config/vemora"));
    } else if (state == QLatin1String("longName")) {
        // 300 bytes in one path component, above the 255 that Linux file systems commonly allow.
        m_f->app.dataDir = m_f->data.filePath(QString(300, QLatin1Char('v')));
    } else if (state == QLatin1String("loop")) {
        // The link's target is its own path, so following it never reaches a folder and the system
        // gives up with ELOOP.
        QVERIFY(QFile::link(m_f->data.filePath(QStringLiteral("loop")), m_f->data.filePath(QStringLiteral("loop"))));
        m_f->app.dataDir = m_f->data.filePath(QStringLiteral("loop"));
    } else if (state == QLatin1String("noAccess")) {
        // Root passes the permission check, so EACCES would not come up and the row would prove
        // nothing.
        if (::geteuid() == 0)
            QSKIP("a folder's permissions do not stop root");
        QVERIFY(QDir().mkdir(m_f->data.filePath(QStringLiteral("closed"))));
        // Mode 0 takes away the search permission on "closed", so looking up "vemora" inside it
        // fails with EACCES, whether or not it exists.
        QCOMPARE(::chmod(QFile::encodeName(m_f->data.filePath(QStringLiteral("closed"))).constData(), 0), 0);
        m_f->app.dataDir = m_f->data.filePath(QStringLiteral("closed/vemora"));
    } else if (state == QLatin1String("groupWritable")) {
        QVERIFY(writeFile(journal, planted));
        QCOMPARE(::chmod(QFile::encodeName(journal).constData(), 0620), 0);
    } else if (state == QLatin1String("symlink")) {
        QVERIFY(writeFile(journal + QStringLiteral(".elsewhere"), planted));
        // The target holds a complete journal, so being a link is the one thing that can count
        // against it.
        QVERIFY(QFile::link(journal + QStringLiteral(".elsewhere"), journal));
    } else if (state == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(journal));
    } else if (state == QLatin1String("truncated")) {
        QVERIFY(writeFile(journal, planted.left(planted.size() / 2)));
    } else if (state == QLatin1String("checksum")) {
        QByteArray changed = planted;
        // Turns a.doc into x.doc: the length stays the same and the checksum is still the one made
        // for the old bytes.
        changed[changed.indexOf("a.doc")] = 'x';
        QVERIFY(writeFile(journal, changed));
    } else if (state == QLatin1String("format")) {
        QVERIFY(writeFile(journal, "a list of names\n"));
    } else if (state == QLatin1String("finished")) {
        // The same bytes with the line "done" after them stand for a run that went to its end, so
        // the start removes the journal without a word.
        QVERIFY(writeFile(journal, planted + "done\n"));
    }
    // Pins the mode, so that a group write bit left by the umask cannot get a journal set aside
    // for the wrong reason. Both exists() and chmod() follow links, so in the "symlink" state it
    // is the target that gets 0600.
    if (QFileInfo::exists(journal))
        QCOMPARE(
            ::chmod(QFile::encodeName(journal).constData(), state == QLatin1String("groupWritable") ? 0620 : 0600), 0);

    // The start.
    QVERIFY(recoverInterruptedRenames(m_f->app));
    QVERIFY(m_f->ui.unexpected.isEmpty());
    if (warning.isEmpty()) {
        QCOMPARE(m_f->ui.shown.size(), 0);
    } else {
        QCOMPARE(m_f->ui.shown.size(), 1);
        QCOMPARE(m_f->ui.shown.at(0).kind, QStringLiteral("warning"));
        // The unusable folder is named as app.dataDir has it, the damaged journal by its new name
        // in the fixture's folder.
        const QString expected = warning == QLatin1String("unusable")
            ? unusableWarning.arg(QDir::toNativeSeparators(m_f->app.dataDir), qt_error_string(error))
            : damagedWarning.arg(QDir::toNativeSeparators(journal + QStringLiteral(".damaged")));
        QCOMPARE(m_f->ui.shown.at(0).text, expected);
    }
    QCOMPARE(m_f->names(), QStringList { QStringLiteral("a.doc") });
    // Set aside or removed: nothing is left in the last run's journal's place.
    QVERIFY(!QFileInfo(journal).exists() && !QFileInfo(journal).isSymLink());
    // exists() follows a link and is false for one whose target is gone, hence the second test.
    // The comparison works both ways: rows without the damaged warning must leave no .damaged
    // entry.
    QCOMPARE(QFileInfo::exists(journal + QStringLiteral(".damaged"))
            || QFileInfo(journal + QStringLiteral(".damaged")).isSymLink(),
        warning == QLatin1String("damaged"));

    // The next rename.
    m_f->ui.shown.clear();
    const bool asks = nextRename == QLatin1String("asks");
    // One いいえ for the one question expected; the other rows script no answer, as they must not
    // ask.
    if (asks)
        m_f->ui.answers << Answer::No;
    bool cancelled = applyRenames(m_f->app) == RenameEnd::Cancelled;
    QVERIFY(m_f->ui.unexpected.isEmpty());
    QCOMPARE(cancelled, asks);
    if (asks) {
        QCOMPARE(m_f->ui.shown.size(), 1);
        QCOMPARE(m_f->ui.shown.at(0).kind, QStringLiteral("yesNoDefaultNo"));
        // Built from app.dataDir, not from the local journal path, because every row that asks has
        // moved the data folder.
        QCOMPARE(m_f->ui.shown.at(0).text,
            withoutJournalQuestion.arg(
                QDir::toNativeSeparators(journalPath(m_f->app.dataDir)), qt_error_string(error)));
        QCOMPARE(m_f->names(), QStringList { QStringLiteral("a.doc") });
        // The typed name outlives the refusal, so the user can try again without typing it anew.
        QCOMPARE(m_f->app.list.text(1, colAfter), QStringLiteral("b"));
    } else {
        QCOMPARE(m_f->ui.shown.size(), 0);
        QCOMPARE(m_f->names(), QStringList { QStringLiteral("b.doc") });
    }
    // A rename that went through has removed the journal it wrote; a declined one never had one
    // here.
    QVERIFY(!QFileInfo::exists(journal));
}

// A backup cut short while it was written leaves Backup.vmr.XXXXXXXX.tmp in
// the data folder: the next start removes it, when it is what the program
// makes (the user's, a regular file no one else may write); nothing else.
void TestJournalStart::interruptedBackupWritesAreRemoved()
{
    const QString backup = m_f->data.filePath(QStringLiteral("Backup.vmr"));
    const QString ours = backup + QStringLiteral(".0123abcd.tmp");
    // Differs from the first name in its last digit alone, so it is the mode that must tell the
    // two apart.
    const QString others = backup + QStringLiteral(".0123abce.tmp");
    QVERIFY(writeFile(ours, "cut short"));
    QVERIFY(writeFile(others, "someone's"));
    QCOMPARE(::chmod(QFile::encodeName(ours).constData(), 0600), 0);
    // 0666 lets group and others write, so the file may not be the program's own and has to stay.
    QCOMPARE(::chmod(QFile::encodeName(others).constData(), 0666), 0);
    // The name fits the pattern but it is a folder, and the next one is a regular file without the
    // eight digits. Both must stay.
    QVERIFY(QDir().mkdir(backup + QStringLiteral(".01234567.tmp")));
    QVERIFY(writeFile(backup + QStringLiteral(".tmp"), "no number"));

    QVERIFY(recoverInterruptedRenames(m_f->app));
    QVERIFY(m_f->ui.shown.isEmpty());
    // Lists the whole folder, hidden entries and subfolders too, so a file removed or left over by
    // mistake shows up.
    QCOMPARE(QDir(m_f->data.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList { QStringLiteral("Backup.vmr.01234567.tmp"), QStringLiteral("Backup.vmr.0123abce.tmp"),
            QStringLiteral("Backup.vmr.tmp") }));
}

void TestJournalStart::setAsideJournalGivesBackItsTemporaryNames_data()
{
    // Appended to the journal's path, so .damaged3 gives rename.journal.damaged3.
    QTest::addColumn<QString>("keptAs");
    QTest::newRow("the last run's, set aside") << ".damaged";
    QTest::newRow("the last run's, set aside third") << ".damaged3";
    QTest::newRow("one kept with unsettled files, set aside") << ".unsettled2.damaged";
}

// A journal set aside earlier, still naming a file its run left under a
// temporary name: each start offers to give the file back its old name.
void TestJournalStart::setAsideJournalGivesBackItsTemporaryNames()
{
    QFETCH(QString, keptAs);
    m_f->addRow(QStringLiteral("a.doc"), QString(), QString());
    const QString source = m_f->path(QStringLiteral("a.doc"));
    const QString temporary = m_f->path(QStringLiteral(".vemora-0123456789abcdef-89abcdef"));
    Journal journal;
    // Written by hand instead of planned, so that the temporary name is known to the test. The
    // last member lists the names the file may be found under between the old and the new one.
    journal.files.append({ {}, source, m_f->path(QStringLiteral("b.doc")), { temporary } });
    const QString kept = journalPath(m_f->data.path()) + keptAs;
    QVERIFY(writeFile(kept, encodeJournal(journal)));
    QCOMPARE(::chmod(QFile::encodeName(kept).constData(), 0600), 0);
    // Leaves the file under its temporary name, with neither a.doc nor b.doc there, as a run
    // stopped between two moves would.
    QVERIFY(QFile::rename(source, temporary));

    // A single answer for two starts: the second must not need one.
    m_f->ui.answers << Answer::Yes;
    QVERIFY(recoverInterruptedRenames(m_f->app));
    QVERIFY(m_f->ui.unexpected.isEmpty());
    QCOMPARE(m_f->ui.shown.size(), 1);
    // The file is shown with the full path it has now, and the old name without its folder.
    QCOMPARE(m_f->ui.shown.at(0).details, QStringLiteral("  %1 → a.doc\n").arg(temporary));
    QCOMPARE(m_f->names(), QStringList { QStringLiteral("a.doc") });
    // The fixture's file holds its own name as content, so this shows that the very file came
    // back.
    QCOMPARE(m_f->read(QStringLiteral("a.doc")), QByteArray("a.doc"));

    // Nothing is left to ask about.
    QVERIFY(recoverInterruptedRenames(m_f->app));
    // The list was not cleared after the first start, so a count still at 1 means the second one
    // showed nothing.
    QCOMPARE(m_f->ui.shown.size(), 1);
}

// Runs without a GUI application, so no display is needed; the questions are answered by the
// scripted user interface.
QTEST_GUILESS_MAIN(TestJournalStart)
#include "tst_journalstart.moc"
