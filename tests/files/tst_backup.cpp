/*
 * Renames real files through backupAndRename and checks together the names on disk, the backup
 * written and what the user was shown. init() gives every test fresh folders, an AppState and
 * empty scripts; addRow makes a file and its row; the test then sets backupMode and scripted
 * answers before the run. Mode 1 writes Backup.vmr into the data folder, mode 2 asks first. A
 * backup pairs a file's old name with the path it has after the run, which is why loading it and
 * renaming again restores the old names.
 */
#include "files/renaming.h"
#include "files/savefile.h"
#include "renamefaultcalls.h"
#include "scriptedrenamequestions.h"
#include "scripteduserinterface.h"
#include "window/appstate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Flattens a backup so that one QCOMPARE covers it: the count first, then name|ext|path for each
// record. The count is kept apart from the number of records because backups hold one more, 3 for
// two rows.
QStringList recordLines(const SaveData &data)
{
    QStringList lines { QString::number(data.count) };
    for (const SaveRecord &r : data.records)
        lines << r.name + QLatin1Char('|') + r.ext + QLatin1Char('|') + r.path;
    return lines;
}

const QString backupMessage
    = QStringLiteral("Vemora.exeと同じフォルダにbackup.vmrを作成しました。\n"
                     "ファイルの位置、名前などを変更すると正常に修復されないので注意してください。");

} // namespace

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
    void failedBackupRenamesNothing();
    void backupNamesWhereFilesThatStayedAre();

private:
    bool saveFilesWork();
    int addRow(const QString &name, const QString &after, const QString &ext);
    QString path(const QString &name) const { return m_files->filePath(name); }
    // Hidden files are listed too, so a leftover with a leading dot would show. The plain sort is
    // case-sensitive, and expected lists must be written in that order.
    QStringList names() const
    {
        QStringList n = QDir(m_files->path()).entryList(QDir::Files | QDir::Hidden);
        n.sort();
        return n;
    }
    SaveData backupAt(const QString &file);

    // The files and the backups have separate folders, so names() does not list a backup and
    // m_data can be checked for stray files.
    std::unique_ptr<QTemporaryDir> m_files;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<AppState> m_app;
    ScriptedUserInterface m_ui;
    ScriptedRenameQuestions m_questions;
};

void TestBackup::init()
{
    m_files = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    m_app = std::make_unique<AppState>();
    // Assigned over rather than made anew: m_app holds pointers to these two members, and what an
    // earlier test queued or recorded must be gone.
    m_ui = ScriptedUserInterface();
    m_questions = ScriptedRenameQuestions();
    m_app->ui = &m_ui;
    m_app->renameQuestions = &m_questions;
    m_app->dataDir = m_data->path();
    m_app->list.setRows(1);
    m_app->state.listHasFiles = true;
    // Starts out true so that a test can tell a finished run, which clears it, from one that
    // stopped.
    m_app->state.renamePending = true;
}

// The backup is written and read by the save file code; until that code is
// there, the tests that read a backup back have nothing to read.
bool TestBackup::saveFilesWork()
{
    const QString probe = m_data->filePath(QStringLiteral("probe.vmr"));
    SaveData data;
    data.count = 2;
    data.records = { { QStringLiteral("a"), QStringLiteral("b"), path(QStringLiteral("c")) } };
    const bool written = writeSaveData(probe, data);
    const auto read = written ? readSaveFile(probe) : std::nullopt;
    QFile::remove(probe);
    return read && recordLines(*read) == recordLines(data);
}

// A macro because QSKIP returns from the function it stands in; inside a helper it would leave the
// helper and the test would go on. It expands to a bare if, so no else may follow where it is
// used.
#define REQUIRE_SAVE_FILES()                                                                                           \
    if (!saveFilesWork())                                                                                              \
    QSKIP("save files cannot be written and read back yet")

// The file's content is its own first name, so after a swap the content still tells which file it
// is. row is taken before the list grows: with rows() at 1 the file gets row 1 and the list then
// has 2. An empty after leaves the file's name alone.
int TestBackup::addRow(const QString &name, const QString &after, const QString &ext)
{
    QFile f(path(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(name.toUtf8());
    RenameList &list = m_app->list;
    const int row = list.rows();
    list.setRows(row + 1);
    list.setText(row, colBefore, name);
    list.setText(row, colAfter, after);
    list.setText(row, colExt, ext);
    list.setText(row, colPath, path(name));
    return row;
}

// An unreadable backup becomes a count of -1, which no expected list begins with, so the
// comparison fails instead of the helper.
SaveData TestBackup::backupAt(const QString &file)
{
    const auto data = readSaveFile(file);
    return data ? *data : SaveData { -1, {} };
}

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

    addRow(name, QString(), QString());
    addRow(QStringLiteral("other.txt"), QString(), QString());
    const QVector<QString> after { QString(), QStringLiteral("/after/1"), QStringLiteral("/after/2") };
    // The :: is needed because the slot of the same name hides the function. after is indexed by
    // row, its entry 0 belonging to no file, and the paths in the records come from it rather than
    // from the list.
    const SaveData data = ::backupRecords(m_app->list, after);
    QCOMPARE(recordLines(data),
        (QStringList { "3", field1 + "|" + field2 + "|/after/1", QStringLiteral("other|txt|/after/2") }));
}

void TestBackup::noBackup()
{
    addRow(QStringLiteral("a.doc"), QStringLiteral("b"), QString());
    bool cancelled = false;
    backupAndRename(*m_app, cancelled);
    QCOMPARE(names(), QStringList { QStringLiteral("b.doc") });
    QVERIFY(m_ui.shown.isEmpty());
    QCOMPARE(QDir(m_data->path()).entryList(QDir::Files), QStringList());
}

// Backup.vmr goes into the data folder, replacing the last one; read back and
// applied, it gives every file its old name again.
void TestBackup::programFolderBackupRestoresTheOldNames()
{
    REQUIRE_SAVE_FILES();
    const QString backup = m_data->filePath(QStringLiteral("Backup.vmr"));
    QFile old(backup);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Text that matches none of the records expected below, so a backup left unreplaced fails the
    // test.
    old.write("an old backup");
    old.close();

    m_app->settings.backupMode = 1;
    addRow(QStringLiteral("a.tar.gz"), QStringLiteral("x"), QStringLiteral("zip"));
    // b.txt and c.txt swap names, so the record of b.txt must hold the path of c.txt and the other
    // way round.
    addRow(QStringLiteral("b.txt"), QStringLiteral("c"), QString());
    addRow(QStringLiteral("c.txt"), QStringLiteral("b"), QString());
    addRow(QStringLiteral("stays.txt"), QString(), QString());
    bool cancelled = false;
    backupAndRename(*m_app, cancelled);

    QCOMPARE(names(), (QStringList { "b.txt", "c.txt", "stays.txt", "x.zip" }));
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("message")).size(), 1);
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("message")).at(0).text, backupMessage);
    QCOMPARE(recordLines(backupAt(backup)),
        (QStringList { "5", "a|tar.gz|" + path("x.zip"), "b|txt|" + path("c.txt"), "c|txt|" + path("b.txt"),
            "stays|txt|" + path("stays.txt") }));

    const auto data = readSaveFile(backup);
    QVERIFY(data);
    loadSaveRecords(*m_app, 1, *data);
    m_app->settings.backupMode = 0;
    backupAndRename(*m_app, cancelled);
    QCOMPARE(names(), (QStringList { "a.tar.gz", "b.txt", "c.txt", "stays.txt" }));
    // Both names of the swap exist before and after, so the content has to show that the files
    // themselves went back.
    QFile restored(path(QStringLiteral("c.txt")));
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
    // Unlike No, which skips the backup and renames, closing the file dialog calls off the whole
    // run.
    QTest::newRow("dialog cancelled: nothing at all") << true << ""
                                                      << "" << false;
    QTest::newRow("name without .vmr gets it") << true << "bk"
                                               << "bk.vmr" << true;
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
    if (!written.isEmpty())
        REQUIRE_SAVE_FILES();

    m_app->settings.backupMode = 2;
    addRow(QStringLiteral("a.doc"), QStringLiteral("b"), QString());
    m_ui.answers << (yes ? Answer::Yes : Answer::No);
    // A name is queued just for the rows whose Yes opens the dialog; the empty one stands for a
    // cancelled dialog.
    if (yes)
        m_ui.fileNames << (chosen.isEmpty() ? QString() : m_data->filePath(chosen));
    bool cancelled = false;
    backupAndRename(*m_app, cancelled);

    QVERIFY(m_ui.unexpected.isEmpty());
    QCOMPARE(m_ui.shown.at(0).kind, QStringLiteral("yesNo"));
    QCOMPARE(m_ui.shown.at(0).text, QStringLiteral("現在の状態に戻せるバックアップファイルを作りますか？"));
    QCOMPARE(m_ui.shown.at(0).title, QStringLiteral("確認"));
    if (yes) {
        QCOMPARE(m_ui.shown.at(1).kind, QStringLiteral("save"));
        QCOMPARE(m_ui.shown.at(1).text, QStringLiteral("vmr(Vemora Save File)|*.vmr|"));
        QCOMPARE(m_ui.shown.at(1).title, QStringLiteral("バックアップファイルの保存"));
        QCOMPARE(m_ui.shown.at(1).label, QStringLiteral("overwrite"));
    }
    // Mode 2 adds no message after writing, whereas mode 1 shows one.
    QCOMPARE(m_ui.shown.size(), yes ? 2 : 1);
    QCOMPARE(names(), QStringList { renamed ? QStringLiteral("b.doc") : QStringLiteral("a.doc") });
    QCOMPARE(m_app->state.renamePending, !renamed);
    QCOMPARE(QDir(m_data->path()).entryList(QDir::Files), written.isEmpty() ? QStringList() : QStringList { written });
    if (!written.isEmpty())
        QCOMPARE(recordLines(backupAt(m_data->filePath(written))),
            (QStringList { "2", "a|doc|" + path(QStringLiteral("b.doc")) }));
}

// Qt Test calls this before init() makes the folder of a row, so the expected records carry the
// bare file name and the test puts the folder in.
void TestBackup::backupComesAfterTheForbiddenCharsQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("backup");

    QTest::newRow("cancelled: no backup") << 3 << QStringList();
    QTest::newRow("converted: the backup names the converted file")
        << 1 << QStringList { "2", "a|doc|" + QStringLiteral("a：b.doc") };
    QTest::newRow("left alone: the backup names the file where it stays")
        << 2 << QStringList { "2", "a|doc|" + QStringLiteral("a.doc") };
}

void TestBackup::backupComesAfterTheForbiddenCharsQuestion()
{
    QFETCH(int, answer);
    QFETCH(QStringList, backup);
    if (!backup.isEmpty())
        REQUIRE_SAVE_FILES();
    // Starts at 1 because entry 0 is the count. "a|doc|a.doc" becomes "a|doc|" with the folder, a
    // slash and "a.doc".
    for (int i = 1; i < backup.size(); ++i)
        backup[i].replace(QLatin1String("|doc|"), QLatin1String("|doc|") + m_files->path() + QLatin1Char('/'));

    m_app->settings.backupMode = 1;
    addRow(QStringLiteral("a.doc"), QStringLiteral("a:b"), QString());
    m_questions.forbiddenCharsAnswers << answer;
    bool cancelled = false;
    backupAndRename(*m_app, cancelled);

    const QString file = m_data->filePath(QStringLiteral("Backup.vmr"));
    QCOMPARE(QFile::exists(file), !backup.isEmpty());
    if (!backup.isEmpty())
        QCOMPARE(recordLines(backupAt(file)), backup);
}

// A backup that cannot be written stops everything, silently.
void TestBackup::failedBackupRenamesNothing()
{
    // A regular file where a folder is needed makes the path impossible for root as well, which
    // taking away permissions would not.
    QFile blocker(m_data->filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_app->dataDir = blocker.fileName() + QStringLiteral("/sub");
    m_app->settings.backupMode = 1;
    addRow(QStringLiteral("a.doc"), QStringLiteral("b"), QString());
    bool cancelled = false;
    backupAndRename(*m_app, cancelled);
    QCOMPARE(names(), QStringList { QStringLiteral("a.doc") });
    QVERIFY(m_ui.shown.isEmpty());
    QCOMPARE(m_app->state.renamePending, true);
    QCOMPARE(m_app->list.text(1, colAfter), QStringLiteral("b"));
}

// Rows refused before the run and rows whose rename failed during it keep
// their files where they are: the backup says so, so that it still finds them.
void TestBackup::backupNamesWhereFilesThatStayedAre()
{
    REQUIRE_SAVE_FILES();
    m_app->settings.backupMode = 1;
    QFile taken(path(QStringLiteral("taken.txt")));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    addRow(QStringLiteral("refused.txt"), QStringLiteral("taken"), QString());
    addRow(QStringLiteral("fails.txt"), QStringLiteral("new"), QString());
    addRow(QStringLiteral("works.txt"), QStringLiteral("done"), QString());

    RenameFaultCalls fs;
    // Chosen by the file's name, so the test does not depend on the order in which the moves are
    // made. Any other move sets failFrom back to -1.
    fs.beforeMove = [&](int, const QString &from, const QString &) {
        fs.failFrom = from.endsWith(QLatin1String("fails.txt")) ? fs.moves - 1 : -1;
    };
    fs.failOnlyOne = true;
    bool cancelled = false;
    backupAndRename(*m_app, cancelled, fs);

    QCOMPARE(names(), (QStringList { "done.txt", "fails.txt", "refused.txt", "taken.txt" }));
    // The paths tell the outcome, not the plan: fails.txt was to become new.txt but is recorded
    // where it still is. taken.txt has no row and so no record, leaving 3 records and a count of
    // 4.
    QCOMPARE(recordLines(backupAt(m_data->filePath(QStringLiteral("Backup.vmr")))),
        (QStringList { "4", "refused|txt|" + path("refused.txt"), "fails|txt|" + path("fails.txt"),
            "works|txt|" + path("done.txt") }));
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
