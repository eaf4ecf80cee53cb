/*
 * Qt Test cases for saving the file list to a .vmr file and reading it back, and for the helpers
 * that take names, dates and file times from paths. The command tests queue file names and answers
 * in the scripted user interface, run saveListCommand or readListCommand, and then compare the
 * list's rows, the windows shown and the bytes on disk. Tests that need particular records build a
 * SaveData, whose count must be one more than the number of records. Round trips save from one
 * IntakeApp and read into another, so that nothing can carry over except through the file.
 */
#include "app/undocommands.h"
#include "faultfilewritecalls.h"
#include "intake/dropintake.h"
#include "intake/filedate.h"
#include "intake/savefile.h"
#include "intakefixture.h"
#include "io/pathnames.h"
#include "scriptedprogress.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

#include <sys/stat.h>

// Qt Test runs the private slots as tests, feeding a slot the rows built by its partner ending in
// _data. init() runs before every test and again before every data row, so no row sees files left
// by another.
class TestSaveFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void fileNameOf_data();
    void fileNameOf();
    void dateText_data();
    void dateText();
    void dateOfFile_data();
    void dateOfFile();
    void looksAgreeWithTheSystem();
    void looksOfListedPathsTellOnlyFolders_data();
    void looksOfListedPathsTellOnlyFolders();

    void savedBytesOfThreeRows();
    void textsOutsideCodePage932RoundTrip();
    void saveCommandAppendsExtension_data();
    void saveCommandAppendsExtension();
    void failedSaveKeepsOldFile();
    void failedSaveIsReported_data();
    void failedSaveIsReported();
    void appendedExtensionAsksBeforeReplacing_data();
    void appendedExtensionAsksBeforeReplacing();

    void readBackReplacing();
    void readRowsShowTheirFilesDates();
    void readBackAppendingReportsDuplicates();
    void missingFilesCloseUp_data();
    void missingFilesCloseUp();
    void countOneResetsList();
    void cancelLeavesListAlone();
    void brokenFilesLeaveListUntouched_data();
    void brokenFilesLeaveListUntouched();
    void relativePathsNameFilesBesideTheSaveFile();
    void interruptedSavesAreRemovedWhenTheProgramsOwn();
    void readingPastCapacityReportsTheRest();
    void fortyThousandRowsRoundTrip();
    void stoppedReadingKeepsTheRowsRead();

private:
    // Gives a name inside the current test's folder. The folder changes with each init(), so a
    // path must not be kept from one test to the next.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QStringList threeFiles();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSaveFile::init()
{
    // The new folder is made before the assignment destroys the old one, and destroying a
    // QTemporaryDir deletes its content.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QStringList TestSaveFile::threeFiles()
{
    // One name with an extension, one with two dots, and one with no dot and a character outside
    // ASCII. Three rows also fix the first line of a save file at 4, which later tests check.
    return { makeFile(path(QStringLiteral("a.txt"))), makeFile(path(QStringLiteral("b.tar.gz"))),
        makeFile(path(QStringLiteral("第c"))) };
}

void TestSaveFile::fileNameOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("name after the last separator") << "/home/u/a.txt"
                                                   << "a.txt";
    QTest::newRow("dots in folders do not count") << "/x.d/y"
                                                  << "y";
    QTest::newRow("no separator: whole text") << "a.txt"
                                              << "a.txt";
    QTest::newRow("a file in the root folder") << "/a.txt"
                                               << "a.txt";
    // Nothing follows the last separator, so the name is empty rather than the folder's own name,
    // u.
    QTest::newRow("trailing separator: empty name") << "/home/u/"
                                                    << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSaveFile::fileNameOf()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    // The leading :: picks the free function, which this slot's own name would otherwise hide. In
    // the same way path is the fetched column here, not the member function.
    QCOMPARE(::fileNameOf(path), name);
}

void TestSaveFile::dateText_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("text");
    QTest::newRow("afternoon, hour without leading zero")
        << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)) << "2024/03/05 14:07:09";
    // The hour stays as it is while minutes and seconds take two digits: 9 hours, 0 minutes and 1
    // second give 9:00:01.
    QTest::newRow("early hour") << QDateTime(QDate(2024, 12, 31), QTime(9, 0, 1)) << "2024/12/31 9:00:01";
    // Only a time of exactly 0:00:00 is left out of the text; the next row shows that a single
    // second is enough to bring it back.
    QTest::newRow("exactly midnight: date only") << QDateTime(QDate(2024, 1, 2), QTime(0, 0, 0)) << "2024/01/02";
    QTest::newRow("one second past midnight") << QDateTime(QDate(2024, 1, 2), QTime(0, 0, 1)) << "2024/01/02 0:00:01";
    QTest::newRow("year below 1000 padded to four digits")
        << QDateTime(QDate(999, 7, 8), QTime(23, 59, 59)) << "0999/07/08 23:59:59";
    QTest::newRow("last year of four digits")
        << QDateTime(QDate(9999, 12, 31), QTime(10, 10, 10)) << "9999/12/31 10:10:10";
}

void TestSaveFile::dateText()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, text);
    QCOMPARE(fileDateText(dateTime), text);
}

void TestSaveFile::dateOfFile_data()
{
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<QString>("text");
    QTest::newRow("local afternoon") << QDateTime(QDate(2023, 8, 15), QTime(16, 4, 5)) << "2023/08/15 16:04:05";
    QTest::newRow("local midnight: date only") << QDateTime(QDate(2021, 2, 28), QTime(0, 0, 0)) << "2021/02/28";
}

// The date column shows the file's last-modified time in local time, as
// QFileInfo reads it; a file that is not there has no date.
void TestSaveFile::dateOfFile()
{
    QFETCH(QDateTime, modified);
    QFETCH(QString, text);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("写真.jpg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The time can only be set on an open file, and nothing is written afterwards, as a later
    // write would move the modification time on.
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    // value_or turns a missing date into an empty text, so a file without a date fails the
    // comparison in the ordinary way, where value() would throw.
    QCOMPARE(fileDateOf(file.fileName()).value_or(QString()), text);
    QCOMPARE(fileDateOf(file.fileName()).value_or(QString()), fileDateText(QFileInfo(file).lastModified()));
    QCOMPARE(fileDateOf(dir.filePath(QStringLiteral("無い.jpg"))), std::nullopt);
}

// Many paths looked at at once, in blocks with the window's turn between
// them, tell what a stat() of each path tells, in order, whatever their
// folders: shared or not, reached by a link, gone, or no plain folder and
// name at all.
void TestSaveFile::looksAgreeWithTheSystem()
{
    const QString a = path(QStringLiteral("写真"));
    const QString b = path(QStringLiteral("b"));
    QStringList paths;
    // Each turn adds one real path and lookAtPathsBlock / 700 missing ones, rounded down. One plus
    // the rounded quotient is above the exact quotient, so 1500 turns always give more than 1500 /
    // 700, about 2.14, blocks. With a block of 2100, for example, a turn adds 4 paths, which makes
    // 6000, and the 12 odd ones bring it to 6012, a little under three blocks.
    for (int i = 0; i < 1500; ++i) {
        // Mostly runs of one folder, now and then the other folder between.
        const QString folder = i % 7 == 3 ? b : a;
        paths << makeFile(folder + QStringLiteral("/f%1.txt").arg(i));
        // Enough paths gone for three blocks.
        for (int g = 0; g < lookAtPathsBlock / 700; ++g)
            paths << folder + QStringLiteral("/gone%1_%2.txt").arg(i).arg(g);
    }
    // The links give a second way to the same places: link/f0.txt is a file of the first folder
    // under another name, and to_b is an entry that is itself a link to a folder.
    QVERIFY(QFile::link(a, path(QStringLiteral("link"))));
    QVERIFY(QFile::link(b, a + QStringLiteral("/to_b")));
    QVERIFY(QDir(a).mkdir(QStringLiteral("sub")));
    // Several of these do not split plainly into a folder and an entry's name: a trailing
    // separator, a single or double dot, a path going on below a regular file, the root, an empty
    // text, a zero character inside the name, a relative path. The expected answer is worked out
    // below like that of the ordinary paths, not fixed here.
    const QStringList odd = { path(QStringLiteral("link/f0.txt")), path(QStringLiteral("link/f1.txt")),
        a + QStringLiteral("/to_b"), a + QStringLiteral("/sub"), a + QStringLiteral("/sub/"), a + QStringLiteral("/."),
        a + QStringLiteral("/.."), a + QStringLiteral("/f0.txt/x"), QStringLiteral("/"), QString(),
        a + QStringLiteral("/f0") + QChar(0) + QStringLiteral(".txt"), QStringLiteral("relative.txt") };
    // The odd paths go in at 200, 297, 394 and so on up to 1267, amid runs of ordinary ones. The
    // positions rise, so a later insertion does not move an earlier one.
    for (int k = 0; k < odd.size(); ++k)
        paths.insert(200 + 97 * k, odd.at(k));

    QVector<qint64> looks;
    QVector<qint64> times;
    for (const QString &p : std::as_const(paths)) {
        struct stat st;
        // stat() takes a C string, which ends at the first zero character, so the path with one
        // after f0 would be looked up as plain f0. Such a path is therefore counted as gone
        // without asking the system, and so is the empty one.
        const bool there = !p.isEmpty() && !p.contains(QChar(0)) && ::stat(QFile::encodeName(p).constData(), &st) == 0;
        // The two expected lists differ for folders: looks holds the marker folderTime, while
        // times holds the folder's own modification time.
        looks << (!there ? noFileTime : S_ISDIR(st.st_mode) ? folderTime : qint64(st.st_mtime));
        times << (there ? qint64(st.st_mtime) : noFileTime);
    }
    int turns = 0;
    QCOMPARE(lookAtPaths(paths, [&turns] { ++turns; }), looks);
    // The callback runs between blocks and not after the last one: three blocks make two turns.
    QCOMPARE(turns, 2);
    QCOMPARE(fileTimesOf(paths, nullptr), times);
}

void TestSaveFile::looksOfListedPathsTellOnlyFolders_data()
{
    QTest::addColumn<int>("listed");
    QTest::addColumn<int>("others");
    // The rows vary how many listed files share the folder with how many others, so that both ways
    // of answering, a stat() of each path and a reading of the whole folder, can come into use.
    QTest::newRow("a few listed files") << 10 << 20;
    QTest::newRow("many listed files, the whole folder") << 600 << 0;
    QTest::newRow("many listed files among far more") << 300 << 6000;
}

// A path marked as listed gives only whether it is a folder, by stat() of it
// as much as by a reading of its folder, whatever it has become: a folder, a
// link to a folder or to a file, gone, or never a folder's entry at all.
void TestSaveFile::looksOfListedPathsTellOnlyFolders()
{
    QFETCH(int, listed);
    QFETCH(int, others);
    const QString folder = path(QStringLiteral("写真"));
    QStringList paths;
    for (int i = 0; i < listed + others; ++i)
        paths << makeFile(folder + QStringLiteral("/img_%1.jpg").arg(i));
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    const QString file = makeFile(elsewhere + QStringLiteral("/f.txt"));
    QVERIFY(QDir(folder).mkdir(QStringLiteral("sub")));
    QVERIFY(QFile::link(elsewhere, folder + QStringLiteral("/to_folder")));
    QVERIFY(QFile::link(file, folder + QStringLiteral("/to_file")));
    const QStringList odd = { folder + QStringLiteral("/sub"), folder + QStringLiteral("/to_folder"),
        folder + QStringLiteral("/to_file"), folder + QStringLiteral("/gone.jpg"), folder + QStringLiteral("/."),
        folder + QStringLiteral("/sub/"), folder + QStringLiteral("/img_0.jpg/x"), path(QStringLiteral("nowhere/a")),
        QStringLiteral("/"), QStringLiteral("relative.txt"), QString() };
    // Half of the listed files come twice.
    std::vector<bool> marked(size_t(paths.size()), false);
    // marked runs alongside paths, index by index. The listed files were made first and so fill
    // the first places; the others stay unmarked and must give their real times.
    std::fill_n(marked.begin(), listed, true);
    for (int k = 0; k < odd.size(); ++k) {
        // Both sequences get the new entry at the same index, or the marks would fall on the wrong
        // paths. With k = 2 it goes in at 6 in each.
        paths.insert(3 * k, odd.at(k));
        marked.insert(marked.begin() + 3 * k, true);
    }
    // The indexes below listed hold marked entries only, since the odd paths put among them are
    // marked as well; that is why each copy gets a mark too. With listed at 10, the entries 0, 2,
    // 4, 6 and 8 are repeated, of which 0 and 6 are odd paths.
    for (int i = 0; i < listed; i += 2) {
        paths << paths.at(i);
        marked.push_back(true);
    }

    QVector<qint64> looks;
    for (int i = 0; i < paths.size(); ++i) {
        const QString &p = paths.at(i);
        struct stat st;
        const bool there = !p.isEmpty() && ::stat(QFile::encodeName(p).constData(), &st) == 0;
        // For a marked path an existing file and a missing one look the same, both noFileTime, and
        // only a folder stands out. An unmarked file gives its modification time.
        looks << (!there               ? noFileTime
                : S_ISDIR(st.st_mode)  ? folderTime
                : marked.at(size_t(i)) ? noFileTime
                                       : qint64(st.st_mtime));
    }
    QCOMPARE(lookAtPaths(paths, {}, marked), looks);
}

void TestSaveFile::savedBytesOfThreeRows()
{
    IntakeApp t;
    const QStringList files = threeFiles();
    t.fill(files);
    // Row 1 gets both texts, row 2 none and row 3 only an extension, so the bytes also show that
    // an empty cell is written as an empty pair of quotes.
    t.app.list.setText(1, colAfter, QStringLiteral("新しい"));
    t.app.list.setText(1, colExt, QStringLiteral("md"));
    t.app.list.setText(3, colExt, QStringLiteral("jpg"));

    t.ui.fileNames << path(QStringLiteral("list"));
    saveListCommand(t.app);

    QFile f(path(QStringLiteral("list.vmr")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray dir = QFile::encodeName(m_dir->path());
    // 新しい and 第 in code page 932.
    const QByteArray expected = "4\r\n"
                                "\"\x90\x56\x82\xb5\x82\xa2\",\"md\",\""
        + dir
        + "/a.txt\"\r\n"
          "\"\",\"\",\""
        + dir
        + "/b.tar.gz\"\r\n"
          "\"\",\"jpg\",\""
        + dir + "/\x91\xe6" + "c\"\r\n";
    QCOMPARE(f.readAll(), expected);
    const QList<ScriptedUserInterface::Shown> save = t.ui.shownOfKind(QStringLiteral("save"));
    QCOMPARE(save.size(), 1);
    QCOMPARE(save.at(0).text, QStringLiteral("vmr(Vemora Save File)|*.vmr|"));
    QCOMPARE(save.at(0).title, QStringLiteral("ファイルの保存"));
    QCOMPARE(save.at(0).label, QStringLiteral("overwrite"));
}

void TestSaveFile::textsOutsideCodePage932RoundTrip()
{
    SaveData data;
    data.count = 3;
    // The first record carries what the format itself uses: quotes, a comma and a line break
    // inside fields. The é and the emoji do not exist in code page 932, so the file is expected to
    // start with the UTF-8 mark checked below.
    data.records = { { QStringLiteral("café \"quoted\""), QStringLiteral("tx,t"), QStringLiteral("/a/b\r\nc") },
        { QStringLiteral("😀"), QString(), QStringLiteral("/日本/語") } };
    const QString file = path(QStringLiteral("u.vmr"));
    QVERIFY(writeSaveData(file, data));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.peek(3) == QByteArray("\xEF\xBB\xBF"));

    const std::optional<SaveData> back = readSaveFile(file);
    QVERIFY(back);
    // count comes back as the number on the first line, one more than the two records, and must
    // not be used as the number of records.
    QCOMPARE(back->count, 3);
    QCOMPARE(back->records.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(back->records.at(i).name, data.records.at(i).name);
        QCOMPARE(back->records.at(i).ext, data.records.at(i).ext);
        QCOMPARE(back->records.at(i).path, data.records.at(i).path);
    }
}

void TestSaveFile::saveCommandAppendsExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension gets .vmr") << "list"
                                            << "list.vmr";
    QTest::newRow(".vmr kept") << "list.vmr"
                               << "list.vmr";
    // The test looks for .vmr in small letters, so List.VMR counts as having no extension and
    // becomes List.VMR.vmr.
    QTest::newRow("test is case-sensitive") << "List.VMR"
                                            << "List.VMR.vmr";
    QTest::newRow(".vmr anywhere in the name counts") << "a.vmr.old"
                                                      << "a.vmr.old";
    // The folder's name contains .vmr but the file's name, list, does not, so the extension is
    // still added.
    QTest::newRow("only the name part is looked at") << "d.vmr/list"
                                                     << "d.vmr/list.vmr";
}

void TestSaveFile::saveCommandAppendsExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    // Made for every row, though only the last one saves into it. Being a folder, it is not
    // counted in the listing below, which takes files only.
    QDir(m_dir->path()).mkdir(QStringLiteral("d.vmr"));
    IntakeApp t;
    t.fill(threeFiles());
    t.ui.fileNames << path(chosen);
    saveListCommand(t.app);
    QVERIFY(QFileInfo(path(written)).isFile());
    const QStringList vmrs
        = QDir(m_dir->path()).entryList({ QStringLiteral("*vmr*"), QStringLiteral("*VMR*") }, QDir::Files);
    // Exactly one match shows that no second file under the chosen name lies beside the one
    // written. entryList does not look into subfolders, so the file saved into d.vmr gives 0 here.
    QCOMPARE(vmrs.size(), written.contains(QLatin1Char('/')) ? 0 : 1);
}

void TestSaveFile::failedSaveKeepsOldFile()
{
    IntakeApp t;
    t.fill(threeFiles());
    // A folder in the way: the write fails and nothing of it is left behind.
    const QString blocked = path(QStringLiteral("blocked.vmr"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("blocked.vmr")));
    makeFile(blocked + QStringLiteral("/keep"), "old");
    // writeSaveData is called directly, so only its return value and the folder's content are
    // judged. A file cannot take the name of an existing folder, and the second path below has no
    // parent folder to write in.
    QVERIFY(!writeSaveData(blocked, listRecords(t.app.list)));
    QVERIFY(QFileInfo(blocked).isDir());
    QVERIFY(!writeSaveData(path(QStringLiteral("no/such/folder.vmr")), listRecords(t.app.list)));
    // The filter takes files only, so the folder blocked.vmr is not listed; any name found here
    // would be left over from a failed write.
    QCOMPARE(QDir(m_dir->path()).entryList({ QStringLiteral("*.vmr*") }, QDir::Files), QStringList());
}

// 現在の状態を保存 failing at any call of the write says so, with the file
// and the system's reason; an older save file there stays as it was (but for
// a failing folder flush, which comes after the new file took its name), no
// temporary file is left, and the list stays as it is.
void TestSaveFile::failedSaveIsReported_data()
{
    // This helper has to set up the columns call and error as well, because the test fetches both
    // and none is added here.
    addFailingWriteCallRows();
    // Added apart from the shared rows because its outcome differs: the new file is already in
    // place when this call fails.
    QTest::newRow("folder flush") << WriteCall::SyncFolder << int(EIO);
}

void TestSaveFile::failedSaveIsReported()
{
    QFETCH(WriteCall, call);
    QFETCH(int, error);
    IntakeApp t;
    t.fill(threeFiles());
    const QStringList rows = t.rows();
    const QString file = path(QStringLiteral("list.vmr"));
    {
        // The inner block closes the file, and so hands its text to the system, before the save
        // runs.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older save file");
    }
    FaultFileWriteCalls writes;
    writes.failCall = call;
    writes.failError = error;
    // The app is given a pointer to a local object, so writes has to exist for as long as the
    // command uses it.
    t.app.fileWriteCalls = &writes;
    t.ui.fileNames << file;
    saveListCommand(t.app);

    QVERIFY(t.ui.unexpected.isEmpty());
    const QList<ScriptedUserInterface::Shown> warnings = t.ui.shownOfKind(QStringLiteral("warning"));
    QCOMPARE(warnings.size(), 1);
    // The new file took its name before its folder's flush failed: it is saved.
    const QString expected = call == WriteCall::SyncFolder
        ? QStringLiteral("ファイルを保存しましたが、ディスクに確実に書き込めませんでした。\n%1\n（%2）\n"
                         "停電などがあると、書き込んだ内容が失われることがあります。")
        : QStringLiteral("ファイルを保存できませんでした。\n%1\n（%2）");
    // arg() with two texts fills both places in one pass, so a percent sign in the path is not
    // taken for a place marker. The reason comes from the same error number that the failing call
    // was told to give.
    QCOMPARE(warnings.at(0).text, expected.arg(QDir::toNativeSeparators(file), qt_error_string(error)));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Two conditions are compared: the old text must still be there for every failing call except
    // the folder flush, and for that one it must be gone.
    QCOMPARE(saved.readAll() == "an older save file", call != WriteCall::SyncFolder);
    // A temporary file starts with the save file's own name, so one left behind would make this
    // list longer than its single entry.
    QCOMPARE(QDir(m_dir->path()).entryList({ QStringLiteral("list.vmr*") }, QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("list.vmr") });
    QCOMPARE(t.rows(), rows);
}

void TestSaveFile::appendedExtensionAsksBeforeReplacing_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("はい replaces") << true;
    QTest::newRow("いいえ keeps the old file") << false;
}

void TestSaveFile::appendedExtensionAsksBeforeReplacing()
{
    QFETCH(bool, yes);
    const QString existing = makeFile(path(QStringLiteral("list.vmr")), "old");
    IntakeApp t;
    t.fill(threeFiles());
    // The dialog returns list, a name that does not exist yet, so any question of its own could
    // not have been about list.vmr. The command has to ask about that name itself.
    t.ui.fileNames << path(QStringLiteral("list"));
    t.ui.answers << (yes ? Answer::Yes : Answer::No);
    saveListCommand(t.app);
    const QList<ScriptedUserInterface::Shown> asked = t.ui.shownOfKind(QStringLiteral("yesNo"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).text, QStringLiteral("list.vmr は既に存在します。\n上書きしますか？"));
    QFile f(existing);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Yes leaves a save file of three rows, which begins with 4; No leaves the text old.
    QCOMPARE(f.readAll().startsWith("4\r\n"), yes);

    // A name the dialog itself confirmed is not asked about again.
    t.ui.fileNames << existing;
    saveListCommand(t.app);
    // The count covers both saves, so 1 means that the second save asked nothing.
    QCOMPARE(t.ui.shownOfKind(QStringLiteral("yesNo")).size(), 1);
}

void TestSaveFile::readBackReplacing()
{
    IntakeApp t;
    const QStringList files = threeFiles();
    t.fill(files);
    t.app.list.setText(2, colAfter, QStringLiteral("名前"));
    t.app.list.setText(2, colExt, QStringLiteral("zip"));
    // Each of these texts joins a row's cells, the typed name, extension and date among them, so
    // one comparison later covers far more than the paths.
    const QStringList before = t.rows();
    const QString file = path(QStringLiteral("l.vmr"));
    QVERIFY(writeSaveData(file, listRecords(t.app.list)));

    IntakeApp r;
    r.ui.fileNames << file;
    readListCommand(r.app);
    QCOMPARE(r.rows(), before);
    // The row number is not part of a record; reading has to fill it in.
    QCOMPARE(r.app.list.text(3, colNumber), QStringLiteral("3"));
    QVERIFY(r.app.state.listHasFiles);
    // The list was empty, so there was nothing to clear and no question to ask. That is also why
    // no answer was queued for this first read.
    QCOMPARE(r.ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), 0);
    QCOMPARE(r.ui.shown.at(0).text, QStringLiteral("vmr(Vemora save file)|*.vmr|"));
    QCOMPARE(r.ui.shown.at(0).title, QString());
    QCOMPARE(r.ui.shownOfKind(QStringLiteral("report")).size(), 0);

    // Read again into the filled list with Yes: replaced, same rows.
    r.ui.fileNames << file;
    r.ui.answers << Answer::Yes;
    readListCommand(r.app);
    QCOMPARE(r.rows(), before);
    QCOMPARE(r.ui.shownOfKind(QStringLiteral("yesNoCancel")).at(0).text,
        QStringLiteral("リストをクリアしてから読み込みますか？"));
}

// The rows read show each file's own date as the date column writes it,
// follow the file's name from its path, go back whole with undo and come
// again with redo, and save the very bytes they were read from.
void TestSaveFile::readRowsShowTheirFilesDates()
{
    const QString midnight = makeFile(path(QStringLiteral("写真/a.txt")));
    const QString morning = makeFile(path(QStringLiteral("写真/第b.tar.gz")));
    for (const auto &[file, time] : { std::pair { midnight, QDateTime(QDate(2020, 1, 2), QTime(0, 0, 0)) },
             std::pair { morning, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)) } }) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
    }
    SaveData data;
    data.count = 3;
    // The first record has a typed name and extension and the second has neither; their files are
    // dated at midnight and in the morning, so both forms of the date text occur.
    data.records = { { QStringLiteral("新"), QStringLiteral("txt"), midnight }, { QString(), QString(), morning } };
    const QString file = path(QStringLiteral("l.vmr"));
    QVERIFY(writeSaveData(file, data));

    IntakeApp r;
    r.fill({ makeFile(path(QStringLiteral("c.txt"))) });
    r.app.list.setText(1, colAfter, QStringLiteral("打った名前"));
    const QStringList before = r.rows();
    r.ui.fileNames << file;
    r.ui.answers << Answer::Yes;
    readListCommand(r.app);
    // The cells are joined in the order current name, new name, extension, date, path. The
    // midnight file shows its date alone, and the second row's two empty cells leave three bars
    // side by side.
    const QStringList read { QStringLiteral("a.txt|新|txt|2020/01/02|") + midnight,
        QStringLiteral("第b.tar.gz|||2021/03/04 5:06:07|") + morning };
    QCOMPARE(r.rows(), read);

    const QString again = path(QStringLiteral("again.vmr"));
    r.ui.fileNames << again;
    saveListCommand(r.app);
    QFile written(again);
    QFile original(file);
    QVERIFY(written.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    // Equal bytes show that the dates and current names, which reading added to the rows, do not
    // find their way into the save file.
    QCOMPARE(written.readAll(), original.readAll());

    // One step takes back the whole read, the clearing included, so the old row returns with its
    // typed name. The save made in between must not count as a step. Redo then has to give the
    // same rows, dates and all.
    undoListStep(r.app);
    QCOMPARE(r.rows(), before);
    redoListStep(r.app);
    QCOMPARE(r.rows(), read);
}

void TestSaveFile::readBackAppendingReportsDuplicates()
{
    const QStringList files = threeFiles();
    IntakeApp t;
    t.fill(files);
    const QString file = path(QStringLiteral("l.vmr"));
    QVERIFY(writeSaveData(file, listRecords(t.app.list)));

    IntakeApp r;
    // A path differing only in case is not a duplicate.
    const QString upper = makeFile(path(QStringLiteral("A.txt")));
    // The list starts with b.tar.gz and A.txt, and the file brings a.txt, b.tar.gz and 第c. The
    // second of these is already listed and left out, so the result is b.tar.gz, A.txt, a.txt, 第c.
    r.fill({ files.at(1), upper });
    r.ui.fileNames << file;
    r.ui.answers << Answer::No;
    readListCommand(r.app);
    QCOMPARE(r.paths(), QStringList({ files.at(1), upper, files.at(0), files.at(2) }));
    QCOMPARE(r.app.list.text(4, colNumber), QStringLiteral("4"));
    const QList<ScriptedUserInterface::Shown> reports = r.ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("重複ファイル"));
    QCOMPARE(reports.at(0).label, QStringLiteral("以下のファイルが重複していました"));
    QCOMPARE(reports.at(0).text, crlfJoined({ files.at(1) }));
}

void TestSaveFile::missingFilesCloseUp_data()
{
    QTest::addColumn<bool>("appending");
    QTest::newRow("replacing") << false;
    QTest::newRow("appending") << true;
}

void TestSaveFile::missingFilesCloseUp()
{
    QFETCH(bool, appending);
    const QStringList files = threeFiles();
    IntakeApp t;
    t.fill(files);
    // Marks the record after the gap, to show that its typed name stays with its own file once the
    // missing one is left out.
    t.app.list.setText(3, colAfter, QStringLiteral("third"));
    const QString file = path(QStringLiteral("l.vmr"));
    QVERIFY(writeSaveData(file, listRecords(t.app.list)));
    QVERIFY(QFile::remove(files.at(1)));

    IntakeApp r;
    const QString other = makeFile(path(QStringLiteral("other")));
    QStringList expected = { files.at(0), files.at(2) };
    if (appending) {
        r.fill({ other });
        expected.prepend(other);
        // The question about clearing comes only when the list already holds files, so an answer
        // is queued only in this case.
        r.ui.answers << Answer::No;
    }
    r.ui.fileNames << file;
    readListCommand(r.app);
    QCOMPARE(r.paths(), expected);
    // expected.size() is also the number of the last row: 2 when replacing and 3 when appending.
    QCOMPARE(r.app.list.text(int(expected.size()), colAfter), QStringLiteral("third"));
    const QList<ScriptedUserInterface::Shown> reports = r.ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("存在しないファイル"));
    QCOMPARE(reports.at(0).label, QStringLiteral("以下のファイルが存在しませんでした"));
    QCOMPARE(reports.at(0).text, crlfJoined({ files.at(1) }));
}

void TestSaveFile::countOneResetsList()
{
    // A count of 1 means no records at all. That is a valid file, unlike a count of 0, which is
    // refused as broken.
    const QString file = makeFile(path(QStringLiteral("empty.vmr")), "1\r\n");
    IntakeApp r;
    r.fill(threeFiles());
    r.app.list.setText(1, colAfter, QStringLiteral("x"));
    r.ui.fileNames << file;
    r.ui.answers << Answer::Yes;
    readListCommand(r.app);
    // An empty result does not mean an empty table: the list goes back to 20 blank, numbered rows,
    // and rows() counts the heading row too, which makes 21. A blank row is five empty cells
    // joined by four bars.
    QCOMPARE(r.app.list.rows(), 21);
    QCOMPARE(r.rows(), QStringList(20, QStringLiteral("||||")));
    QCOMPARE(r.app.list.text(20, colNumber), QStringLiteral("20"));
    QCOMPARE(r.app.list.text(0, colBefore), QStringLiteral("変換前"));
    QVERIFY(!r.app.state.listHasFiles);
}

void TestSaveFile::cancelLeavesListAlone()
{
    const QStringList files = threeFiles();
    IntakeApp t;
    t.fill(files);
    const QString file = path(QStringLiteral("l.vmr"));
    QVERIFY(writeSaveData(file, listRecords(t.app.list)));
    IntakeApp r;
    r.fill({ files.at(0) });
    const QStringList before = r.rows();
    r.ui.fileNames << file;
    // Cancel differs from No: nothing is appended, and although the file also names the listed
    // a.txt, no report of a duplicate appears.
    r.ui.answers << Answer::Cancel;
    readListCommand(r.app);
    QCOMPARE(r.rows(), before);
    QCOMPARE(r.ui.shownOfKind(QStringLiteral("report")).size(), 0);
}

void TestSaveFile::brokenFilesLeaveListUntouched_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason"); // "": any reason
    const QString notASaveFile = QStringLiteral("Vemoraの保存ファイルではありません（最初の行が行数ではありません）");
    const QString endsEarly = QStringLiteral("ファイルが途中で終わっています（%1件のうち%2件までしかありません）");
    QTest::newRow("empty file") << QByteArray() << notASaveFile;
    // The message counts records, not the number on the first line: 4 promises 3 records, and 2 of
    // them are there.
    QTest::newRow("truncated: count 4, two records")
        << QByteArray("4\r\n\"\",\"\",\"/a\"\r\n\"\",\"\",\"/b\"\r\n") << endsEarly.arg(3).arg(2);
    // A count of 2 promises one record, but the text ends after its second field, so it counts as
    // none read.
    QTest::newRow("truncated inside a record") << QByteArray("2\r\n\"\",\"\"") << endsEarly.arg(1).arg(0);
    QTest::newRow("count is text") << QByteArray("\"abc\"\r\n\"\",\"\",\"/a\"\r\n") << notASaveFile;
    QTest::newRow("count has trailing letters") << QByteArray("2x\r\n\"\",\"\",\"/a\"\r\n") << notASaveFile;
    QTest::newRow("count 0") << QByteArray("0\r\n") << notASaveFile;
    QTest::newRow("count -1") << QByteArray("-1\r\n\"\",\"\",\"/a\"\r\n") << notASaveFile;
    // The number must not be cut to 16 bits: it is a proper count that promises 99998 records, of
    // which one is there. The count in the next row no longer fits 64 bits and makes the first
    // line invalid instead.
    QTest::newRow("count 99999 beyond 16 bits")
        << QByteArray("99999\r\n\"\",\"\",\"/a\"\r\n") << endsEarly.arg(99998).arg(1);
    QTest::newRow("count beyond 64 bits") << QByteArray("99999999999999999999999\r\n") << notASaveFile;
    QByteArray garbage;
    // The factor is odd, so the low byte runs through all 256 values before it repeats, and each
    // value comes 16 times in the 4096 bytes. The content is the same on every run, so a failure
    // can be repeated.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919 + 13) & 0xff));
    QTest::newRow("binary garbage") << garbage << QString();
    QTest::newRow("lone quote") << QByteArray("\"") << QString();
    // <folder> and <missing> are not file contents but signs that tell the test to make a folder,
    // or nothing at all, at that path.
    QTest::newRow("a folder") << QByteArray("<folder>") << QStringLiteral("普通のファイルではありません");
    QTest::newRow("not there") << QByteArray("<missing>") << qt_error_string(ENOENT);
}

void TestSaveFile::brokenFilesLeaveListUntouched()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString file = path(QStringLiteral("bad.vmr"));
    if (content == "<folder>")
        QVERIFY(QDir().mkdir(file));
    else if (content != "<missing>")
        makeFile(file, content);
    IntakeApp r;
    const QString kept = makeFile(path(QStringLiteral("kept.txt")));
    r.fill({ kept });
    const QStringList before = r.rows();
    r.ui.fileNames << file;
    // Queued in case the command asks about clearing the list. The check below for exactly two
    // windows shows that it does not: the file is read and refused before that question comes.
    r.ui.answers << Answer::Yes;
    readListCommand(r.app);
    QCOMPARE(r.rows(), before);
    // The open dialog, then what went wrong: the file and the reason.
    QVERIFY(r.ui.unexpected.isEmpty());
    QCOMPARE(r.ui.shown.size(), 2);
    QCOMPARE(r.ui.shown.at(1).kind, QStringLiteral("warning"));
    // The reason stands between head and tail, so a row without a fixed reason can still be
    // checked at both ends.
    const QString head = QStringLiteral("ファイルを読み込めませんでした。\n%1\n（").arg(file);
    const QString tail = QStringLiteral("）\nリストは変えていません。");
    QVERIFY2(r.ui.shown.at(1).text.startsWith(head) && r.ui.shown.at(1).text.endsWith(tail),
        qPrintable(r.ui.shown.at(1).text));
    if (!reason.isEmpty())
        QCOMPARE(r.ui.shown.at(1).text, head + reason + tail);

    // Dropped, it is said alike.
    r.ui.shown.clear();
    // In this mode a dropped save file is read for its rows, so the same failure has to lead to
    // the same warning.
    r.app.settings.saveFileDropMode = SaveFilesExpand;
    dropPaths(r.app, { file });
    QCOMPARE(r.rows(), before);
    QCOMPARE(r.ui.shownOfKind(QStringLiteral("warning")).size(), 1);
    if (!reason.isEmpty())
        QCOMPARE(r.ui.shownOfKind(QStringLiteral("warning")).at(0).text, head + reason + tail);

    // A folder or a missing file has no bytes that could be put into a buffer.
    if (content.startsWith('<'))
        return;
    // The reader that takes a device must refuse the same bytes on its own, with no path and no
    // user interface involved.
    QBuffer buffer(&content);
    QVERIFY(!readSaveFile(buffer));
}

// A list file made by hand may name its files relative to itself: they are
// found beside it whatever the working folder, and what still names no file
// is reported with the path looked at.
void TestSaveFile::relativePathsNameFilesBesideTheSaveFile()
{
    const QString a = makeFile(path(QStringLiteral("lists/a.txt")));
    const QString b = makeFile(path(QStringLiteral("b.txt")));
    const QString elsewhere = makeFile(path(QStringLiteral("other/c.txt")));
    SaveData data;
    data.count = 5;
    // a.txt and ../b.txt are meant from lists, the folder of the save file, so the second one
    // leads to b.txt one level up. The absolute path stays as it is, and gone.txt has no file.
    data.records = { { QStringLiteral("x"), QString(), QStringLiteral("a.txt") },
        { QStringLiteral("y"), QString(), QStringLiteral("../b.txt") },
        { QStringLiteral("z"), QString(), QStringLiteral("gone.txt") }, { QStringLiteral("w"), QString(), elsewhere } };
    const QString file = path(QStringLiteral("lists/list.vmr"));
    QVERIFY(writeSaveData(file, data));
    QTemporaryDir otherFolder;
    const QString current = QDir::currentPath();
    // The a.txt made here shows up a lookup in the working folder: it would be found, but with a
    // path other than the expected one.
    QVERIFY(QDir::setCurrent(otherFolder.path()));
    makeFile(otherFolder.filePath(QStringLiteral("a.txt"))); // not the file meant

    IntakeApp r;
    r.ui.fileNames << file;
    readListCommand(r.app);
    // Put back before the checks, because a failing check leaves the function at once, and the
    // process would then stay in a folder that is about to be deleted.
    QVERIFY(QDir::setCurrent(current));

    QCOMPARE(r.paths(), (QStringList { a, b, elsewhere }));
    QCOMPARE(r.app.list.text(1, colAfter), QStringLiteral("x"));
    const auto reports = r.ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("存在しないファイル"));
    QCOMPARE(reports.at(0).text, path(QStringLiteral("lists/gone.txt")) + QStringLiteral("\r\n"));
}

// A save cut short leaves "list.vmr.XXXXXXXX.tmp" beside the file: the next
// save to that name removes it, but only what the program could have made
// (the user's, a regular file no one else may write, the name's pattern).
void TestSaveFile::interruptedSavesAreRemovedWhenTheProgramsOwn()
{
    IntakeApp t;
    t.fill(threeFiles());
    const QString file = path(QStringLiteral("list.vmr"));
    // The right name and eight hex digits: this one has to go. Its permissions are narrowed
    // further down, so that the umask in force cannot leave it writable to the group.
    const QString ours = makeFile(file + QStringLiteral(".0123abcd.tmp"));
    const QString shared = makeFile(file + QStringLiteral(".0123abce.tmp"));
    // The name fits in every way, so the group's right to write is the one thing that must keep
    // this file.
    QVERIFY(QFile::setPermissions(shared, QFile::permissions(shared) | QFile::WriteGroup));
    // The middle part is not eight hex digits, so the file may be someone's own. The next one has
    // the right pattern but belongs to a save file of another name.
    const QString otherPattern = makeFile(file + QStringLiteral(".notmine.tmp"));
    const QString otherName = makeFile(path(QStringLiteral("other.vmr.0123abcd.tmp")));
    // A folder, and after it a link, whose names both fit the pattern: only regular files may be
    // removed, and the link's target must stay as well.
    QVERIFY(QDir().mkdir(file + QStringLiteral(".0123abcf.tmp")));
    QVERIFY(QFile::link(otherName, file + QStringLiteral(".01234567.tmp")));
    QVERIFY(QFile::setPermissions(ours, QFile::ReadOwner | QFile::WriteOwner));
    t.ui.fileNames << file;
    saveListCommand(t.app);

    QVERIFY(t.ui.unexpected.isEmpty());
    QVERIFY(!QFileInfo::exists(ours));
    for (const QString &kept : { shared, otherPattern, otherName, file + QStringLiteral(".0123abcf.tmp") })
        QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
    // exists() follows links and would speak of the target, so the link itself is looked at with
    // isSymLink().
    QVERIFY(QFileInfo(file + QStringLiteral(".01234567.tmp")).isSymLink());
    QVERIFY(readSaveFile(file).has_value());
}

void TestSaveFile::readingPastCapacityReportsTheRest()
{
    // Records are not compared with each other, so one real file serves for all.
    const QString real = makeFile(path(QStringLiteral("f.txt")));
    const QString kept = makeFile(path(QStringLiteral("kept.txt")));
    SaveData data;
    // A small capacity stands for the full list.
    const int capacity = 40;
    const int total = capacity + 2;
    // There are 42 records, 0 to 41, so the count is 43. Row 1 already holds kept, which leaves 39
    // places: records 0 to 38 fill them, record 39 is the duplicate, and 40 and 41 are left over.
    data.count = total + 1;
    for (int i = 0; i < total; ++i)
        data.records.append({ QString(), QString(), i < capacity - 1 ? real : real + QStringLiteral("") });
    data.records[capacity - 1].path = kept; // a duplicate of the listed row
    const QString file = path(QStringLiteral("big.vmr"));
    QVERIFY(writeSaveData(file, data));

    IntakeApp r;
    r.app.list.setCapacity(capacity);
    r.fill({ kept });
    r.ui.fileNames << file;
    r.ui.answers << Answer::No;
    readListCommand(r.app);
    QCOMPARE(r.app.list.rows(), capacity + 1);
    QCOMPARE(r.app.list.text(capacity, colPath), real);
    const QList<ScriptedUserInterface::Shown> reports = r.ui.shownOfKind(QStringLiteral("report"));
    // The duplicate comes when the list is already full, yet it must be reported as a duplicate
    // and not among the files left out, hence two reports.
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.at(0).title, QStringLiteral("重複ファイル"));
    QCOMPARE(reports.at(0).text, crlfJoined({ kept }));
    QCOMPARE(reports.at(1).title, QStringLiteral("取り込めなかったファイル"));
    QCOMPARE(reports.at(1).label,
        QStringLiteral("リストの上限（40件）を超えたため、以下のファイルは取り込まれませんでした"));
    // 39 of the 41 non-duplicates fit after the listed row.
    QCOMPARE(reports.at(1).text, crlfJoined({ real, real }));
}

// Far past the old limits of 5,460 rows and 16-bit counts: every row comes
// back as it was saved, its number and the number column's width with it.
void TestSaveFile::fortyThousandRowsRoundTrip()
{
    const int rows = 40000;
    const QString folder = path(QStringLiteral("写真"));
    QVERIFY(QDir().mkpath(folder));
    QStringList files;
    files.reserve(rows);
    for (int i = 1; i <= rows; ++i) {
        // The file closes at the end of each turn, so the 40000 files are never open together,
        // which could pass the system's limit on open files.
        QFile f(folder + QStringLiteral("/img_%1.jpg").arg(i));
        QVERIFY(f.open(QIODevice::WriteOnly));
        files << f.fileName();
    }
    IntakeApp t;
    t.fill(files);
    // Rows 1, 8, 15 and so on get new texts, so filled and empty records alternate and a shift by
    // one row would show in the comparison.
    for (int r = 1; r <= rows; r += 7) {
        t.app.list.setText(r, colAfter, QStringLiteral("旅行_%1").arg(r));
        t.app.list.setText(r, colExt, QStringLiteral("JPG"));
    }
    const QString file = path(QStringLiteral("many.vmr"));
    t.ui.fileNames << file;
    ScriptedProgress saving;
    t.app.progress = &saving;
    saveListCommand(t.app);
    // A single text means that the save ran as one task, and open being back at 0 shows that the
    // task was ended.
    QCOMPARE(saving.texts(), QStringList { QStringLiteral("ファイルを保存しています") });
    QCOMPARE(saving.open, 0);
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // readLine() keeps the line end. The number is the 40000 rows plus one, more than a signed
    // 16-bit count can hold.
    QCOMPARE(saved.readLine(), QByteArray("40001\r\n"));
    saved.close();

    IntakeApp r;
    r.ui.fileNames << file;
    ScriptedProgress reading;
    r.app.progress = &reading;
    readListCommand(r.app);
    QCOMPARE(reading.open, 0);
    // The file's text is read with progress before any row changes: decoded
    // in parts, then parsed with the records counted.
    QVERIFY(!reading.tasks.isEmpty());
    const ScriptedProgress::Task &parsing = reading.tasks.first();
    QCOMPARE(parsing.what, QStringLiteral("ファイルを読み込んでいます"));
    QVERIFY2(parsing.done.count(0) >= 2, "decoded in one part");
    // The figure may stand still, as it does at 0 while the text is decoded, but it must not go
    // back.
    QVERIFY(std::is_sorted(parsing.done.cbegin(), parsing.done.cend()));
    QCOMPARE(parsing.done.last(), qint64(36864));
    QCOMPARE(r.app.list.dataRows(), rows);
    // This compares all 40000 rows cell by cell, so the order, the typed texts and the dates
    // looked up anew must agree with the list that was saved.
    QCOMPARE(r.rows(), t.rows());
    QCOMPARE(r.app.list.text(rows, colNumber), QStringLiteral("40000"));
    QCOMPARE(r.app.list.colWidth(colNumber), 600);
    QVERIFY(r.app.state.renamePending);
    QCOMPARE(r.ui.shownOfKind(QStringLiteral("report")).size(), 0);
}

// キャンセル while a save file's rows fill, appending: the listed rows and the
// records read so far stay with their new names, and the user is told.
void TestSaveFile::stoppedReadingKeepsTheRowsRead()
{
    IntakeApp t;
    QStringList files;
    for (int i = 0; i < 6; ++i)
        files << makeFile(path(QStringLiteral("r%1.txt").arg(i)));
    const QString file = path(QStringLiteral("l.vmr"));
    SaveData data;
    // Five records, r1 to r5, give a count of 6; r0 is left out because it is the row already
    // listed.
    data.count = 6;
    for (int i = 1; i < 6; ++i)
        data.records.append({ QStringLiteral("new%1").arg(i), QStringLiteral("md"), files.at(i) });
    QVERIFY(writeSaveData(file, data));
    t.fill({ files.at(0) });
    ScriptedProgress progress;
    progress.stopIn = QStringLiteral("ファイルを読み込んでいます");
    progress.stopAtAdvance = 4; // dated, two rows filled, then キャンセル
    t.app.progress = &progress;

    t.ui.fileNames << file;
    t.ui.answers << Answer::No;
    readListCommand(t.app);
    // The listed r0 stays, and r1 and r2 came in before the stop. Row 3 therefore holds r2 with
    // its new name new2.
    QCOMPARE(t.paths(), files.mid(0, 3));
    QCOMPARE(t.app.list.text(3, colAfter), QStringLiteral("new2"));
    QCOMPARE(t.app.list.text(3, colExt), QStringLiteral("md"));
    QCOMPARE(t.app.list.text(3, colNumber), QStringLiteral("3"));
    const auto messages = t.ui.shownOfKind(QStringLiteral("message"));
    QCOMPARE(messages.size(), 1);
    // The two threes count different things: 1 listed row and 2 records read make 3 in the list,
    // and 5 records less those 2 leave 3 not taken in.
    QCOMPARE(messages.at(0).text,
        QStringLiteral("ファイルの取り込みを中止しました。\nリストには3件あります。残りの3件は取り込んでいません。"));
    // A stop must end the progress and leave the commands free again, just as a full read does.
    QCOMPARE(progress.open, 0);
    QVERIFY(!t.app.commands.isBusy());
}

// Runs the tests with no GUI application object. The moc file is included after it because the
// class with Q_OBJECT is defined in this .cpp, and the generated code needs to see that
// definition.
QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
