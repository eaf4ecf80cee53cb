/*
 * Tests dropPaths, which takes dropped files, folders and save files into the list, together with
 * the folder listing it relies on. There is no window: scripted questions, progress and ui give
 * the answers and record what was asked and shown. init() builds a fresh folder tree before each
 * test and each data row, and the depth tests count on its levels. Dropped files fill rows first,
 * and the files of folders and the records of save files follow them. A cancelled question or walk
 * leaves the list as it was, whereas a stopped intake keeps the rows it has filled.
 */
#include "commandnames.h"
#include "intake/dropintake.h"
#include "intake/folderwalk.h"
#include "intake/savefile.h"
#include "intakefixture.h"
#include "io/nativepath.h"
#include "scripteddropquestions.h"
#include "scriptedprogress.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Apply = FolderAnswer::Apply;

namespace {

// The text of the report of missing files; empty when there was none.
QString missingReport(const IntakeApp &t)
{
    // The last report with this title wins if there are several; the others shown in between are
    // passed over.
    QString missing;
    for (const ScriptedUserInterface::Shown &report : t.ui.shownOfKind(QStringLiteral("report"))) {
        if (report.title == QStringLiteral("存在しないファイル"))
            missing = report.text;
    }
    return missing;
}

} // namespace

class TestDropIntake : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void filesOntoEmptyList();
    void listedFilesAreReported();
    void fileGoneDuringFolderQuestionIsMissing();
    void folderGoneDuringEarlierQuestionIsMissing();
    void largeDropDatesEachFileItself();
    void dropOfManyRowsUndoesAndRedoesWhole();
    void listedPathsThatBecameFoldersAreWalked_data();
    void listedPathsThatBecameFoldersAreWalked();
    void walkSkipsHiddenLinksAndUnreadableNames();
    void walkOrderIsNumeric();
    void walkOfManyNamesSortsThemWhileTheWindowTakesTurns();
    void walkTakesOnlyNamesThatComeBack_data();
    void walkTakesOnlyNamesThatComeBack();
    void depth_data();
    void depth();
    void fileRowsComeBeforeFolderFiles();
    void followUpAnswers_data();
    void followUpAnswers();
    void cancelTakesNothing_data();
    void cancelTakesNothing();
    void folderDropModes_data();
    void folderDropModes();
    void saveFiles_data();
    void saveFiles();
    void importMethodOffersClearing_data();
    void importMethodOffersClearing();
    void clearAndLoadReplacesList();
    void clearAndLoadReportsNothingOfTheSaveFile_data();
    void clearAndLoadReportsNothingOfTheSaveFile();
    void severalSaveFilesLoadInOrder();
    void capacityOverflowIsReported();
    void pathOutOfReachIsReported();
    void stoppedIntakeKeepsWhatItTook_data();
    void stoppedIntakeKeepsWhatItTook();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString writeSaveFile(const QString &name, const QStringList &files);
    // Held by pointer so that init() can make a new folder for each run and cleanup() can choose
    // when it goes.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
};

// Builds four levels with one visible file each: a.txt, sub/b.txt, sub/deeper/c.txt and
// sub/deeper/deepest/d.txt. The rest are entries that a walk must not list as files: hidden names,
// a link, a fifo and a name that does not decode.
void TestDropIntake::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = path(QStringLiteral("root"));
    makeFile(m_root + QStringLiteral("/a.txt"));
    makeFile(m_root + QStringLiteral("/sub/b.txt"));
    // Empty on purpose: a file without content has to be taken like the others.
    makeFile(m_root + QStringLiteral("/sub/deeper/c.txt"), QByteArray());
    makeFile(m_root + QStringLiteral("/sub/deeper/deepest/d.txt"));
    makeFile(m_root + QStringLiteral("/.hidden.txt"));
    makeFile(m_root + QStringLiteral("/.hiddendir/h.txt"));
    // Points back to the root from inside it, so a walk that followed it without remembering its
    // folders would not end.
    QVERIFY(QFile::link(m_root, m_root + QStringLiteral("/sub/loop")));
    QVERIFY(QDir().mkpath(m_root + QStringLiteral("/sub/empty")));
    // Neither a file nor a folder, so the walk has to leave it out.
    QCOMPARE(::mkfifo(QFile::encodeName(m_root + QStringLiteral("/sub/fifo")).constData(), 0644), 0);
    // A name that is neither UTF-8 nor code page 932: a lead byte without its second byte.
    const QByteArray raw = QFile::encodeName(m_root) + "/a\x82.txt";
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
}

void TestDropIntake::cleanup()
{
    // Qt cannot address the name, so it cannot remove it either.
    ::unlink((QFile::encodeName(m_root) + "/a\x82.txt").constData());
    // Comes after the unlink, because the folder can be removed only once that file is out of it.
    m_dir.reset();
}

// Writes a save file with one record for each path, all with "new" as the new name, which tests
// look for in colAfter. Returns its path, or an empty string when writing fails.
QString TestDropIntake::writeSaveFile(const QString &name, const QStringList &files)
{
    SaveData data;
    // The count stored is one more than the number of records: two files give 3.
    data.count = int(files.size()) + 1;
    for (const QString &f : files)
        data.records.append({ QStringLiteral("new"), QString(), f });
    const QString file = path(name);
    return writeSaveData(file, data) ? file : QString();
}

void TestDropIntake::filesOntoEmptyList()
{
    IntakeApp t;
    const QStringList files = { makeFile(path(QStringLiteral("z.txt"))), makeFile(path(QStringLiteral("b.tar.gz"))),
        makeFile(path(QStringLiteral("empty")), QByteArray()) };
    dropPaths(t.app, files);
    // rows() counts the heading row, so three files make 4 and the loop runs over rows 1 to 3.
    QCOMPARE(t.app.list.rows(), 4);
    for (int r = 1; r <= 3; ++r) {
        const QString file = files.at(r - 1);
        QCOMPARE(t.app.list.text(r, colNumber), QString::number(r));
        QCOMPARE(t.app.list.text(r, colBefore), QFileInfo(file).fileName());
        QCOMPARE(t.app.list.text(r, colAfter), QString());
        QCOMPARE(t.app.list.text(r, colExt), QString());
        // The colCreated cell shows the time of the last change, not a creation time.
        QCOMPARE(t.app.list.text(r, colCreated), fileDateText(QFileInfo(file).lastModified()));
        QCOMPARE(t.app.list.text(r, colPath), file);
    }
    QVERIFY(t.app.state.listHasFiles);
    QCOMPARE(t.ui.shown.size(), 0);

    // A drop without files changes nothing.
    dropPaths(t.app, {});
    QCOMPARE(t.app.list.rows(), 4);
}

void TestDropIntake::listedFilesAreReported()
{
    IntakeApp t;
    const QStringList files = { makeFile(path(QStringLiteral("1"))), makeFile(path(QStringLiteral("2"))) };
    dropPaths(t.app, files);
    // Marks the listed row, to show below that dropping its file again does not rewrite it.
    t.app.list.setText(1, colAfter, QStringLiteral("kept"));
    const QString fresh = makeFile(path(QStringLiteral("3")));
    const QString gone = path(QStringLiteral("gone"));
    // Listed files, a file given twice in one drop and a vanished entry.
    dropPaths(t.app, { files.at(1), fresh, files.at(0), fresh, gone });
    QCOMPARE(t.paths(), QStringList({ files.at(0), files.at(1), fresh }));
    QCOMPARE(t.app.list.text(1, colAfter), QStringLiteral("kept"));
    const QList<ScriptedUserInterface::Shown> reports = t.ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.at(0).title, QStringLiteral("重複ファイル"));
    QCOMPARE(reports.at(0).label, QStringLiteral("以下のファイルが重複していました"));
    QCOMPARE(reports.at(0).text, crlfJoined({ files.at(1), files.at(0), fresh }));
    QCOMPARE(reports.at(1).title, QStringLiteral("存在しないファイル"));
    QCOMPARE(reports.at(1).text, crlfJoined({ gone }));
}

// Dropped files are dated as they are told from folders; a folder's
// question can stay open for long, and a file deleted meanwhile is missing,
// not listed with the date read before.
void TestDropIntake::fileGoneDuringFolderQuestionIsMissing()
{
    IntakeApp t;
    ScriptedDropQuestions questions;
    t.app.dropQuestions = &questions;
    questions.folderAnswers << folderOk(1);
    const QString kept = makeFile(path(QStringLiteral("kept.txt")));
    const QString gone = makeFile(path(QStringLiteral("gone.txt")));
    // Runs while the folder question counts as open, after the dropped paths were told apart, so
    // gone passes as a file first and is missing when its row is due.
    questions.whileFolderAsked = [&] { QVERIFY(QFile::remove(gone)); };
    dropPaths(t.app, { kept, gone, m_root });
    QCOMPARE(questions.folderAsked.size(), 1);
    QCOMPARE(t.paths(), QStringList({ kept, m_root + QStringLiteral("/a.txt") }));
    QCOMPARE(missingReport(t), crlfJoined({ gone }));
}

// Dropped paths are told apart at once, but a folder behind another one's
// question is looked at again: gone meanwhile, it is reported missing.
void TestDropIntake::folderGoneDuringEarlierQuestionIsMissing()
{
    IntakeApp t;
    ScriptedDropQuestions questions;
    t.app.dropQuestions = &questions;
    // The second answer is there in case the later folder is asked about too; the count of one
    // question below shows that it is not.
    questions.folderAnswers << folderOk(1) << folderOk(1);
    const QString later = path(QStringLiteral("later"));
    QVERIFY(QDir().mkpath(later));
    questions.whileFolderAsked = [&] { QDir(later).removeRecursively(); };
    dropPaths(t.app, { m_root, later });
    QCOMPARE(questions.folderAsked.size(), 1);
    QCOMPARE(t.paths(), QStringList({ m_root + QStringLiteral("/a.txt") }));
    QCOMPARE(missingReport(t), crlfJoined({ later }));
}

// A large drop reads its dates in parts at once: each row still gets its own
// file's date, in drop order, and the missing and listed ones are reported
// in order wherever they fall.
void TestDropIntake::largeDropDatesEachFileItself()
{
    IntakeApp t;
    const int count = 1600;
    QStringList dropped;
    QStringList expectedPaths;
    QStringList expectedDates;
    QStringList missing;
    const QString listed = makeFile(path(QStringLiteral("listed.txt")));
    t.fill({ listed });
    for (int i = 0; i < count; ++i) {
        const QString file = path(QStringLiteral("f%1.txt").arg(i));
        // Missing files at both ends and on both sides of 512, where an error in joining the parts
        // of the work would show.
        if (i == 0 || i == 511 || i == 512 || i == count - 1) {
            missing << file;
        } else {
            makeFile(file);
            // A minute apart: a date read for another row cannot match.
            const struct timespec times[2] = { { 0, UTIME_OMIT }, { 946684800 + i * 60, 0 } };
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0) == 0);
            expectedPaths << file;
            expectedDates << fileDateText(QFileInfo(file).lastModified());
        }
        dropped << file;
        // Puts the path already in the list into the middle of the drop, right after file 800.
        if (i == 800)
            dropped << listed;
    }
    dropPaths(t.app, dropped);
    QCOMPARE(t.paths(), QStringList { listed } + expectedPaths);
    QStringList dates;
    // Starts at row 2, since row 1 holds the file listed before the drop and has no expected date
    // here.
    for (int r = 2; r < t.app.list.rows(); ++r)
        dates << t.app.list.text(r, colCreated);
    QCOMPARE(dates, expectedDates);
    const QList<ScriptedUserInterface::Shown> reports = t.ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.at(0).text, crlfJoined({ listed }));
    QCOMPARE(reports.at(1).text, crlfJoined(missing));
}

void TestDropIntake::dropOfManyRowsUndoesAndRedoesWhole()
{
    // More rows than the list grows by between two turns.
    IntakeApp t;
    const QString listed = makeFile(path(QStringLiteral("listed.txt")));
    t.fill({ listed });
    QStringList dropped;
    for (int i = 0; i < 20000; ++i)
        dropped << makeFile(path(QStringLiteral("f%1.txt").arg(i)), QByteArray());
    dropPaths(t.app, dropped);
    const QStringList all = QStringList { listed } + dropped;
    QCOMPARE(t.paths(), all);
    // The listed file and 20000 dropped ones are 20001 rows, and the heading makes 20002.
    QCOMPARE(t.app.list.rows(), int(all.size()) + 1);
    // One undo takes back the whole drop, so the rows have to be recorded as a single step even
    // though they are added in several turns.
    QVERIFY(t.app.list.undo());
    QCOMPARE(t.paths(), QStringList { listed });
    QCOMPARE(t.app.list.rows(), 2);
    QVERIFY(t.app.list.redo());
    QCOMPARE(t.paths(), all);
    QCOMPARE(t.app.list.text(int(all.size()), colBefore), QStringLiteral("f19999.txt"));
}

void TestDropIntake::listedPathsThatBecameFoldersAreWalked_data()
{
    QTest::addColumn<int>("listed");
    // Files that lie in the same folder on disk but are not dropped. The rows vary how large a
    // part of the folder the listed ones are.
    QTest::addColumn<int>("unlisted");
    QTest::newRow("a few listed files") << 6 << 0;
    QTest::newRow("many listed files, a few others beside them") << 400 << 40;
    QTest::newRow("many listed files among many more") << 300 << 1500;
}

// A listed file that is a folder now, or a link to one, is walked as any
// dropped folder; the other listed files, gone or there, are left out as
// listed.
void TestDropIntake::listedPathsThatBecameFoldersAreWalked()
{
    QFETCH(int, listed);
    QFETCH(int, unlisted);
    const QString folder = path(QStringLiteral("写真"));
    QStringList files;
    for (int i = 0; i < listed + unlisted; ++i)
        files << makeFile(folder + QStringLiteral("/img_%1.jpg").arg(i));
    IntakeApp t;
    t.app.settings.folderDropMode = FoldersToDepth;
    t.app.settings.folderDepth = 1;
    dropPaths(t.app, files.mid(0, listed));
    QCOMPARE(t.app.list.dataRows(), listed);

    // The three changed paths are different even for the smallest row: with 6 listed files they
    // are numbers 1, 4 and 3.
    const QString nowFolder = files.at(1);
    const QString nowLink = files.at(listed - 2);
    const QString gone = files.at(listed / 2);
    // The files have to go first, since a folder and a link are then made under the very same
    // paths.
    QVERIFY(QFile::remove(nowFolder) && QFile::remove(nowLink) && QFile::remove(gone));
    const QString inner = makeFile(nowFolder + QStringLiteral("/inner.txt"));
    const QString linked = makeFile(path(QStringLiteral("elsewhere/linked.txt")));
    QVERIFY(QFile::link(path(QStringLiteral("elsewhere")), nowLink));
    const QString fresh = makeFile(path(QStringLiteral("fresh.txt")));
    // Leaves out whatever the first drop showed, so the reports counted below belong to the
    // second.
    t.ui.shown.clear();
    dropPaths(t.app, files.mid(0, listed) << fresh);

    // The old rows all stay. The single file comes next, then the contents of the two folders; the
    // file behind the link is listed by the path through the link, not by its target's.
    QCOMPARE(t.paths(), files.mid(0, listed) << fresh << inner << nowLink + QStringLiteral("/linked.txt"));
    QStringList duplicates = files.mid(0, listed);
    // The two paths that are folders now are no duplicates. The deleted file stays in the list of
    // duplicates: being listed outweighs being gone.
    duplicates.removeOne(nowFolder);
    duplicates.removeOne(nowLink);
    const QList<ScriptedUserInterface::Shown> reports = t.ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("重複ファイル"));
    QCOMPARE(reports.at(0).text, crlfJoined(duplicates));
    QVERIFY(!linked.isEmpty());
}

void TestDropIntake::walkSkipsHiddenLinksAndUnreadableNames()
{
    // listFolder looks at one level. A name that does not decode goes into unreadable, with U+FFFD
    // in place of the bad byte.
    const FolderEntries entries = listFolder(m_root);
    QCOMPARE(entries.files, QStringList({ QStringLiteral("a.txt") }));
    QCOMPARE(entries.folders, QStringList({ QStringLiteral("sub") }));
    QCOMPARE(entries.unreadable, QStringList({ QStringLiteral("a\uFFFD.txt") }));
    // The link named loop is not among the folders.
    QCOMPARE(listFolder(m_root + QStringLiteral("/sub")).folders,
        QStringList({ QStringLiteral("deeper"), QStringLiteral("empty") }));
    // A folder that does not exist gives readable as false, which tells it from an empty one.
    QVERIFY(!listFolder(path(QStringLiteral("nothing"))).readable);

    IntakeApp t;
    t.app.settings.folderDropMode = FoldersToDepth;
    t.app.settings.folderDepth = 5;
    // The loop and the link to the dropped folder itself lead to folders already walked.
    dropPaths(t.app, { m_root, m_root + QStringLiteral("/sub/loop") });
    QCOMPARE(t.paths(),
        QStringList({ m_root + QStringLiteral("/a.txt"), m_root + QStringLiteral("/sub/b.txt"),
            m_root + QStringLiteral("/sub/deeper/c.txt"), m_root + QStringLiteral("/sub/deeper/deepest/d.txt") }));
    // The single report is about the undecodable name. Hidden files, the link and the fifo are
    // passed over without a word.
    const QList<ScriptedUserInterface::Shown> reports = t.ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("取り込めなかったファイル"));
    QCOMPARE(reports.at(0).text, crlfJoined({ m_root + QStringLiteral("/a\uFFFD.txt") }));
}

void TestDropIntake::walkOrderIsNumeric()
{
    const QString folder = path(QStringLiteral("num"));
    // Sorted as plain text, img10 would come before img2 and a10 before a9, so these names tell
    // the two orders apart.
    for (const char *name : { "img10.jpg", "img2.jpg", "img1.jpg", "a10/x", "a9/x" })
        makeFile(folder + QLatin1Char('/') + QLatin1String(name));
    const FolderEntries entries = listFolder(folder);
    QCOMPARE(entries.files,
        QStringList({ QStringLiteral("img1.jpg"), QStringLiteral("img2.jpg"), QStringLiteral("img10.jpg") }));
    QCOMPARE(entries.folders, QStringList({ QStringLiteral("a9"), QStringLiteral("a10") }));
}

void TestDropIntake::walkOfManyNamesSortsThemWhileTheWindowTakesTurns()
{
    const QString folder = path(QStringLiteral("many"));
    QVERIFY(QDir().mkpath(folder));
    const int files = 12000;
    // Written backwards, so that the folder's own order is not the answer.
    for (int i = files; i >= 1; --i) {
        QFile file(folder + QStringLiteral("/img%1.jpg").arg(i));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    int turns = 0;
    // The callback is the chance for a window to handle its events during a long listing. The
    // count shows that it is called at all and leaves open how often.
    const FolderEntries entries = listFolder(folder, [&turns] { ++turns; });
    QCOMPARE(entries.files.size(), files);
    for (int i = 0; i < files; ++i)
        QCOMPARE(entries.files.at(i), QStringLiteral("img%1.jpg").arg(i + 1));
    QVERIFY(turns > 0);
}

void TestDropIntake::walkTakesOnlyNamesThatComeBack_data()
{
    QTest::addColumn<QByteArray>("raw");
    // The text the name is to be shown with; an empty one means that the file must not be taken.
    QTest::addColumn<QString>("shown");
    QTest::newRow("UTF-8 kanji") << QByteArray("\xe8\xac\x9b\xe7\xbe\xa9.txt") << QStringLiteral("講義.txt");
    QTest::newRow("four-byte character") << QByteArray("\xf0\x9f\x93\x84.txt") << QStringLiteral("\U0001F4C4.txt");
    QTest::newRow("noncharacter U+FFFE") << QByteArray("\xef\xbf\xbe.txt") << QStringLiteral("\uFFFE.txt");
    // Qt's decoder would drop it; the list keeps it, so the text names this file.
    QTest::newRow("leading byte order mark") << QByteArray("\xef\xbb\xbf"
                                                           "bom.txt")
                                             << QStringLiteral("\uFEFFbom.txt");
    QTest::newRow("Shift_JIS bytes") << QByteArray("\x8d\x75\x8b\x60.txt") << QStringLiteral("講義.txt");
    QTest::newRow("Shift_JIS IBM extension") << QByteArray("\xfa\x5c.txt") << QStringLiteral("\u7E8A.txt");
    // Half-width katakana in code page 932.
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf"
                                                  "b.txt")
                                    << QStringLiteral("aﾀｯb.txt");
    // The first two bytes of a three-byte UTF-8 character. They are not valid UTF-8, but together
    // they are one character in code page 932, so the file is taken under that name.
    QTest::newRow("cut-off sequence") << QByteArray("\xe8\xac.txt") << QStringLiteral("\u96B0.txt");
    // Neither UTF-8 nor code page 932.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80.txt") << QString();
    QTest::newRow("lead byte without its second") << QByteArray("a\x82.txt") << QString();
    // Decodes, but its text would be saved as other bytes (0xFA 0x5C).
    QTest::newRow("NEC-selected duplicate") << QByteArray("\xed\x40.txt") << QString();
}

// A name is taken only when its text leads back to this very file.
void TestDropIntake::walkTakesOnlyNamesThatComeBack()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, shown);
    const QString folder = path(QStringLiteral("bytes"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray file = QFile::encodeName(folder) + '/' + raw;
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    // Some file systems accept only names in a valid encoding. There the row cannot be tested,
    // which is no failure.
    if (fd < 0)
        QSKIP("the file system refuses this name");
    ::close(fd);
    // Names that do not decode are beyond the temporary folder's own clean-up.
    const auto removeFile = qScopeGuard([&] { ::unlink(file.constData()); });
    const FolderEntries entries = listFolder(folder);
    // The one file must turn up in exactly one of the two lists, neither lost nor listed twice.
    QCOMPARE(entries.files.size() + entries.unreadable.size(), 1);
    QCOMPARE(entries.files.size(), shown.isEmpty() ? 0 : 1);
    if (shown.isEmpty())
        return;
    const QString taken = folder + QLatin1Char('/') + entries.files.at(0);
    // Two separate promises: the listed path leads back to the same bytes on disk, and shownPath
    // gives the text that a user reads.
    QCOMPARE(nativeFromPath(taken), file);
    QCOMPARE(shownPath(taken), std::optional<QString>(folder + QLatin1Char('/') + shown));
}

void TestDropIntake::depth_data()
{
    QTest::addColumn<int>("slider");
    QTest::addColumn<QStringList>("taken");
    const QStringList all = { QStringLiteral("a.txt"), QStringLiteral("sub/b.txt"), QStringLiteral("sub/deeper/c.txt"),
        QStringLiteral("sub/deeper/deepest/d.txt") };
    QTest::newRow("1: the folder's own files") << 1 << all.mid(0, 1);
    QTest::newRow("2: one level of subfolders") << 2 << all.mid(0, 2);
    QTest::newRow("3: two levels, empty file included") << 3 << all.mid(0, 3);
    // Gives the same files as the next row because the tree has four levels.
    QTest::newRow("4: three levels") << 4 << all;
    QTest::newRow("5 (∞): all levels") << 5 << all;
}

void TestDropIntake::depth()
{
    QFETCH(int, slider);
    QFETCH(QStringList, taken);
    QStringList expected;
    for (const QString &name : taken)
        expected << m_root + QLatin1Char('/') + name;

    // Asking mode with OK at the slider position.
    IntakeApp t;
    ScriptedDropQuestions questions;
    t.app.dropQuestions = &questions;
    t.app.settings.folderDropMode = FoldersAsk;
    // The starting position of the slider, checked as 2 further down. The answer's own position
    // decides the depth, so the two are set apart.
    t.app.settings.folderDepth = 2;
    questions.folderAnswers << folderOk(slider, Apply::No);
    dropPaths(t.app, { m_root });
    QCOMPARE(t.paths(), expected);
    QCOMPARE(questions.folderAsked.size(), 1);
    QCOMPARE(questions.folderAsked.at(0).caption, QStringLiteral("フォルダ名　root"));
    QCOMPARE(questions.folderAsked.at(0).slider, 2);
    QVERIFY(questions.folderAsked.at(0).askApply);

    // The settings' depth without asking gives the same rows.
    IntakeApp s;
    s.app.settings.folderDropMode = FoldersToDepth;
    s.app.settings.folderDepth = slider;
    dropPaths(s.app, { m_root });
    QCOMPARE(s.paths(), expected);
}

void TestDropIntake::fileRowsComeBeforeFolderFiles()
{
    IntakeApp t;
    t.app.settings.folderDropMode = FoldersToDepth;
    t.app.settings.folderDepth = 2;
    const QString file = makeFile(path(QStringLiteral("single.txt")));
    // The folder is dropped first, yet the single file gets row 1.
    dropPaths(t.app, { m_root, file });
    QCOMPARE(
        t.paths(), QStringList({ file, m_root + QStringLiteral("/a.txt"), m_root + QStringLiteral("/sub/b.txt") }));
}

void TestDropIntake::followUpAnswers_data()
{
    QTest::addColumn<QList<FolderAnswer>>("answers");
    // One entry for each question expected, telling whether it offers the follow-up; its length is
    // thus the number of questions.
    QTest::addColumn<QList<bool>>("askApply");
    // Counts the rows from the two folders alone; the test adds one for the plain file. Both
    // folders hold three files within depth 3 and one at depth 1, so はい at depth 3 gives 3 + 3.
    QTest::addColumn<int>("rows");
    QTest::newRow("はい: second folder taken the same way without a dialog")
        << QList<FolderAnswer> { folderOk(3, Apply::Yes) } << QList<bool> { true } << 3 + 3;
    QTest::newRow("いいえ: next folder asks again, with the follow-up") << QList<FolderAnswer> { folderOk(3, Apply::No),
        folderOk(1, Apply::No) } << QList<bool> { true, true } << 3 + 1;
    QTest::newRow("すべていいえ: next folder asks again, without the follow-up")
        << QList<FolderAnswer> { folderOk(1, Apply::NoToAll), folderOk(3) } << QList<bool> { true, false } << 1 + 3;
    QTest::newRow("取り込まない with はい: neither folder, the file stays")
        << QList<FolderAnswer> { { FolderChoice::NotTaken, Apply::Yes } } << QList<bool> { true } << 0;
}

void TestDropIntake::followUpAnswers()
{
    QFETCH(QList<FolderAnswer>, answers);
    QFETCH(QList<bool>, askApply);
    QFETCH(int, rows);
    const QString second = path(QStringLiteral("second"));
    makeFile(second + QStringLiteral("/x.txt"));
    makeFile(second + QStringLiteral("/in/y.txt"));
    makeFile(second + QStringLiteral("/in/deep/z.txt"));
    const QString file = makeFile(path(QStringLiteral("plain.txt")));

    IntakeApp t;
    ScriptedDropQuestions questions;
    t.app.dropQuestions = &questions;
    t.app.settings.folderDropMode = FoldersAsk;
    // As many answers as questions expected: はい and 取り込まない with はい come with one answer for two
    // folders.
    questions.folderAnswers.append(answers);
    dropPaths(t.app, { m_root, file, second });
    QCOMPARE(questions.unexpected, QStringList());
    QCOMPARE(int(questions.folderAsked.size()), int(askApply.size()));
    for (int i = 0; i < askApply.size(); ++i)
        QCOMPARE(questions.folderAsked.at(i).askApply, askApply.at(i));
    QCOMPARE(t.app.list.dataRows(), rows + 1);
    // The plain file is dropped between the folders and still comes first, even when neither
    // folder is taken.
    QCOMPARE(t.app.list.text(1, colPath), file);
}

void TestDropIntake::cancelTakesNothing_data()
{
    QTest::addColumn<bool>("byProgress");
    QTest::newRow("キャンセル in the folder dialog of the second folder") << false;
    QTest::newRow("キャンセル in the walk's progress") << true;
}

void TestDropIntake::cancelTakesNothing()
{
    QFETCH(bool, byProgress);
    const QString second = path(QStringLiteral("second"));
    makeFile(second + QStringLiteral("/x.txt"));
    IntakeApp t;
    const QString listed = makeFile(path(QStringLiteral("listed.txt")));
    dropPaths(t.app, { listed });
    // The cells of the list before the drop, compared as a whole afterwards.
    const QStringList before = t.rows();
    ScriptedDropQuestions questions;
    t.app.dropQuestions = &questions;
    t.app.settings.folderDropMode = FoldersAsk;
    // The first folder is accepted either way, so the cancelling comes when part of the drop is
    // already settled.
    questions.folderAnswers << folderOk(5, Apply::No);
    if (byProgress) {
        questions.folderAnswers << folderOk(5, Apply::No);
        questions.cancelAtWalkStep = 3; // root, sub, deeper, then キャンセル
    } else {
        questions.folderAnswers << FolderAnswer { FolderChoice::Cancelled, Apply::NotAsked };
    }
    const QString file = makeFile(path(QStringLiteral("plain.txt")));
    const QString save = writeSaveFile(QStringLiteral("s.vmr"), { file });
    // A new file, a save file and a listed file are dropped along with the folders. None of them
    // may add a row or cause a report, not even the duplicate.
    dropPaths(t.app, { file, m_root, save, listed, second });
    QCOMPARE(t.rows(), before);
    QVERIFY(t.app.state.dropCancelled);
    QCOMPARE(t.ui.shown.size(), 0);
    // The end of the walk is announced once, whichever way the drop was cancelled.
    QCOMPARE(questions.finished, 1);
    if (byProgress) {
        QCOMPARE(questions.walkedFolders.mid(0, 3),
            QStringList({ m_root, m_root + QStringLiteral("/sub"), m_root + QStringLiteral("/sub/deeper") }));
        // The number of files found before each folder is entered: none at the root, a.txt before
        // sub, and b.txt as well before deeper.
        QCOMPARE(questions.filesFoundAt.mid(0, 3), QList<int>({ 0, 1, 2 }));
    }

    // The next drop starts afresh.
    t.app.dropQuestions = nullptr;
    t.app.settings.folderDropMode = FoldersNotTaken;
    dropPaths(t.app, { file });
    QVERIFY(!t.app.state.dropCancelled);
    QCOMPARE(t.app.list.dataRows(), 2);
}

void TestDropIntake::folderDropModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("rows");
    // Depth 2 takes a.txt and sub/b.txt of the first folder. The third-level files of both folders
    // stay out, which leaves 2 rows.
    QTest::newRow("0: always at folderDepth") << 0 << 2;
    QTest::newRow("1: never") << 1 << 0;
}

void TestDropIntake::folderDropModes()
{
    QFETCH(int, mode);
    QFETCH(int, rows);
    IntakeApp t;
    ScriptedDropQuestions questions;
    t.app.dropQuestions = &questions;
    t.app.settings.folderDropMode = FolderDropMode(mode);
    t.app.settings.folderDepth = 2;
    const QString plain = path(QStringLiteral("plain"));
    makeFile(plain + QStringLiteral("/a.txt"));
    makeFile(plain + QStringLiteral("/sub/b.txt"));
    makeFile(plain + QStringLiteral("/sub/deeper/c.txt"));
    const QString onlyDeep = path(QStringLiteral("onlydeep"));
    makeFile(onlyDeep + QStringLiteral("/x/y/z.txt"));
    // A folder whose files all lie deeper than the level gives no rows and no message.
    dropPaths(t.app, { plain, onlyDeep });
    QCOMPARE(questions.folderAsked.size(), 0);
    QCOMPARE(t.ui.shown.size(), 0);
    if (rows == 0) {
        QVERIFY(!t.app.state.listHasFiles);
        // An untouched list has 21 rows, the heading and 20 blank ones, so this shows that nothing
        // was written.
        QCOMPARE(t.app.list.rows(), 21);
    } else {
        QCOMPARE(t.app.list.dataRows(), rows);
    }
}

void TestDropIntake::saveFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("dropMode");
    // The number of the import method to answer with; 0 means that no question is expected.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("expanded");
    QTest::newRow("mode 0 expands") << "s.vmr" << 0 << 0 << true;
    QTest::newRow("ending in vmr without a dot is a save file") << "listvmr" << 0 << 0 << true;
    QTest::newRow("capitals VMR: an ordinary file") << "s.VMR" << 0 << 0 << false;
    QTest::newRow("mode 1 takes it like a file") << "s.vmr" << 1 << 0 << false;
    QTest::newRow("mode 2, answer 1: like a file") << "s.vmr" << 2 << 1 << false;
    QTest::newRow("mode 2, answer 2: expanded") << "s.vmr" << 2 << 2 << true;
}

void TestDropIntake::saveFiles()
{
    QFETCH(QString, name);
    QFETCH(int, dropMode);
    QFETCH(int, answer);
    QFETCH(bool, expanded);
    const QString x = makeFile(path(QStringLiteral("x.txt")));
    const QString y = makeFile(path(QStringLiteral("y.txt")));
    const QString save = writeSaveFile(name, { x, y });
    const QString other = makeFile(path(QStringLiteral("other.txt")));
    IntakeApp t;
    ScriptedDropQuestions questions;
    t.app.dropQuestions = &questions;
    t.app.settings.saveFileDropMode = SaveFileDropMode(dropMode);
    if (answer)
        questions.importAnswers << ImportMethod(answer);
    dropPaths(t.app, { save, other });
    QCOMPARE(questions.unexpected, QStringList());
    if (expanded) {
        // The records come after the ordinary file although the save file was dropped first. Taken
        // as a file, it keeps its place in the drop.
        QCOMPARE(t.paths(), QStringList({ other, x, y }));
        QCOMPARE(t.app.list.text(2, colAfter), QStringLiteral("new"));
        // The numbering goes on from the rows already there, so the second record gets 3.
        QCOMPARE(t.app.list.text(3, colNumber), QStringLiteral("3"));
    } else {
        QCOMPARE(t.paths(), QStringList({ save, other }));
    }

    // Onto an empty list the records come first, numbered from 1.
    if (expanded) {
        IntakeApp e;
        e.app.settings.saveFileDropMode = SaveFileDropMode(dropMode);
        ScriptedDropQuestions q;
        e.app.dropQuestions = &q;
        if (answer)
            q.importAnswers << ImportMethod(answer);
        dropPaths(e.app, { save });
        QCOMPARE(e.paths(), QStringList({ x, y }));
        QCOMPARE(e.app.list.text(1, colNumber), QStringLiteral("1"));
    }
}

void TestDropIntake::importMethodOffersClearing_data()
{
    QTest::addColumn<bool>("listHasFiles");
    QTest::addColumn<bool>("withOtherFile");
    QTest::addColumn<bool>("offered");
    // Clearing is offered when the save file is the whole drop and the list holds files. The other
    // two rows each break one of these conditions.
    QTest::newRow("one save file onto a filled list") << true << false << true;
    QTest::newRow("with another file") << true << true << false;
    QTest::newRow("onto an empty list") << false << false << false;
}

void TestDropIntake::importMethodOffersClearing()
{
    QFETCH(bool, listHasFiles);
    QFETCH(bool, withOtherFile);
    QFETCH(bool, offered);
    const QString save = writeSaveFile(QStringLiteral("s.vmr"), {});
    IntakeApp t;
    if (listHasFiles)
        dropPaths(t.app, { makeFile(path(QStringLiteral("l.txt"))) });
    ScriptedDropQuestions questions;
    t.app.dropQuestions = &questions;
    t.app.settings.saveFileDropMode = SaveFilesAsk;
    // Any answer would do, as the test looks only at what the question offered.
    questions.importAnswers << ImportMethod::AsFile;
    QStringList drop = { save };
    if (withOtherFile)
        drop << makeFile(path(QStringLiteral("o.txt")));
    dropPaths(t.app, drop);
    // One entry for each question asked, so this also shows that the question came once.
    QCOMPARE(questions.importAsked, QList<bool>({ offered }));
}

void TestDropIntake::clearAndLoadReplacesList()
{
    const QString x = makeFile(path(QStringLiteral("x.txt")));
    const QString save = writeSaveFile(QStringLiteral("s.vmr"), { x });
    IntakeApp t;
    dropPaths(t.app, { makeFile(path(QStringLiteral("l1"))), makeFile(path(QStringLiteral("l2"))) });
    ScriptedDropQuestions questions;
    t.app.dropQuestions = &questions;
    t.app.settings.saveFileDropMode = SaveFilesAsk;
    questions.importAnswers << ImportMethod::ClearAndLoad;
    dropPaths(t.app, { save });
    QCOMPARE(t.paths(), QStringList({ x }));
    QCOMPARE(t.app.list.text(1, colAfter), QStringLiteral("new"));

    // A save file that cannot be read leaves its file row.
    const QString broken = makeFile(path(QStringLiteral("broken.vmr")), "garbage");
    questions.importAnswers << ImportMethod::ClearAndLoad;
    dropPaths(t.app, { broken });
    // x is still there: the list is not cleared for a file that turns out to be unreadable.
    QCOMPARE(t.paths(), QStringList({ x, broken }));
}

void TestDropIntake::clearAndLoadReportsNothingOfTheSaveFile_data()
{
    QTest::addColumn<bool>("full"); // the list is at its capacity
    QTest::addColumn<bool>("listed"); // the save file is a row of the list
    QTest::newRow("onto a full list") << true << false;
    QTest::newRow("the save file itself listed") << false << true;
}

// The save file that replaces the list was also taken as a file of the drop
// and reported as left out or as a duplicate, though it had been loaded.
void TestDropIntake::clearAndLoadReportsNothingOfTheSaveFile()
{
    QFETCH(bool, full);
    QFETCH(bool, listed);
    const QString x = makeFile(path(QStringLiteral("x.txt")));
    const QString save = writeSaveFile(QStringLiteral("s.vmr"), { x });
    IntakeApp t;
    t.app.list.setCapacity(30);
    // The full list uses all 30 rows of its capacity, so the save file could not be added as a row
    // even for a moment.
    const int rows = full ? 30 : 3;
    // One more than the data rows, for the heading.
    t.app.list.setRows(rows + 1);
    for (int r = 1; r <= rows; ++r)
        t.app.list.setText(r, colPath, QStringLiteral("/listed/%1").arg(r));
    if (listed)
        t.app.list.setText(2, colPath, save);
    // The cells were written directly, without a drop, so the list has to be marked as loaded by
    // hand.
    markListLoaded(t.app);
    ScriptedDropQuestions questions;
    t.app.dropQuestions = &questions;
    t.app.settings.saveFileDropMode = SaveFilesAsk;
    questions.importAnswers << ImportMethod::ClearAndLoad;
    dropPaths(t.app, { save });
    QCOMPARE(t.paths(), QStringList({ x }));
    QCOMPARE(t.app.list.text(1, colAfter), QStringLiteral("new"));
    QCOMPARE(t.ui.shownOfKind(QStringLiteral("report")).size(), 0);
    // The title names the file, and the list is what it holds.
    QCOMPARE(t.app.saveFile, save);
    QVERIFY(!t.app.changedSinceSaveFile);
}

void TestDropIntake::severalSaveFilesLoadInOrder()
{
    const QString x = makeFile(path(QStringLiteral("x.txt")));
    const QString y = makeFile(path(QStringLiteral("y.txt")));
    const QString z = makeFile(path(QStringLiteral("z.txt")));
    const QString first = writeSaveFile(QStringLiteral("1.vmr"), { x, y });
    // The count of 3 promises two records, but one follows, so the file cannot be read.
    const QString broken = makeFile(path(QStringLiteral("2.vmr")), "3\r\n\"\",\"\",\"/a\"\r\n");
    const QString third = writeSaveFile(QStringLiteral("3.vmr"), { y, z });
    IntakeApp t;
    t.app.settings.saveFileDropMode = SaveFilesExpand;
    // Each file's records follow the rows before it; the unreadable one is left out.
    dropPaths(t.app, { first, broken, third });
    // y is in the first and the third file. It keeps its row from the first, and the third adds z
    // alone.
    QCOMPARE(t.paths(), QStringList({ x, y, z }));
    const QList<ScriptedUserInterface::Shown> reports = t.ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("重複ファイル"));
    QCOMPARE(reports.at(0).text, crlfJoined({ y }));
}

void TestDropIntake::capacityOverflowIsReported()
{
    IntakeApp t;
    const int capacity = 30;
    t.app.list.setCapacity(capacity);
    // 29 rows of 30 are used, which leaves room for one file.
    const int existing = capacity - 1;
    t.app.list.setRows(existing + 1);
    for (int r = 1; r <= existing; ++r)
        t.app.list.setText(r, colPath, QStringLiteral("/listed/%1").arg(r));
    markListLoaded(t.app);
    const QStringList files = { makeFile(path(QStringLiteral("1"))), makeFile(path(QStringLiteral("2"))),
        makeFile(path(QStringLiteral("3"))) };
    // Of the three new files the first takes row 30 and the other two are reported with the
    // capacity in the label. /listed/7 counts as a duplicate and not as missing, though there is
    // no such file on disk.
    dropPaths(t.app, { files.at(0), QStringLiteral("/listed/7"), files.at(1), files.at(2) });
    QCOMPARE(t.app.list.rows(), capacity + 1);
    QCOMPARE(t.app.list.text(capacity, colPath), files.at(0));
    const QList<ScriptedUserInterface::Shown> reports = t.ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.at(0).text, crlfJoined({ QStringLiteral("/listed/7") }));
    QCOMPARE(reports.at(1).title, QStringLiteral("取り込めなかったファイル"));
    QCOMPARE(reports.at(1).label, overCapacityLabel(capacity));
    QCOMPARE(reports.at(1).text, crlfJoined({ files.at(1), files.at(2) }));
}

// Folders so deep that their paths pass the system's limit cannot be
// opened: each is reported with the reason, and the rest of the drop is taken.
void TestDropIntake::pathOutOfReachIsReported()
{
    const QString top = path(QStringLiteral("deep"));
    QVERIFY(QDir().mkdir(top));
    makeFile(top + QStringLiteral("/near.txt"));
    // Each level adds 251 bytes with its slash, so 20 levels make 5020 bytes, beyond the 4096
    // checked at the end.
    const QByteArray part(250, 'd');
    int fd = ::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    QString deepest = top;
    // Works relative to the open folder because the full path soon becomes too long for a system
    // call. The next folder is opened before the current one is closed, since opening it needs the
    // current one.
    for (int level = 0; level < 20; ++level) {
        QCOMPARE(::mkdirat(fd, part.constData(), 0700), 0);
        const int next = ::openat(fd, part.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        QVERIFY(fd >= 0);
        deepest += QLatin1Char('/') + QString::fromLatin1(part);
    }
    const int file = ::openat(fd, "far.txt", O_CREAT | O_WRONLY, 0600);
    QVERIFY(file >= 0);
    ::close(file);
    ::close(fd);

    IntakeApp t;
    t.app.settings.folderDropMode = FoldersToDepth;
    // More than the 20 levels made here, so the walk is ended by the length of the path and not by
    // its depth.
    t.app.settings.folderDepth = 40;
    dropPaths(t.app, { top });
    // Done before the checks, because a failing check returns from the test and would leave the
    // deep tree behind.
    QProcess::execute(QStringLiteral("rm"), { QStringLiteral("-rf"), top });

    QCOMPARE(t.paths(), QStringList { top + QStringLiteral("/near.txt") });
    const auto reports = t.ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("開けなかったファイル"));
    QCOMPARE(reports.at(0).label, QStringLiteral("以下のファイルやフォルダは開けなかったため、取り込まれませんでした"));
    const QStringList lines = reports.at(0).text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.at(0).endsWith(QStringLiteral("（パスが長すぎます）")));
    // Takes the reason off the end of the line, which leaves the path of the folder that could not
    // be opened.
    const QString reported = lines.at(0).chopped(int(QStringLiteral("（パスが長すぎます）").size()));
    // The reported folder is one on the way down. It stands for everything below it, hence the
    // single line.
    QVERIFY(deepest.startsWith(reported));
    QVERIFY(QFile::encodeName(reported).size() >= 4096);
}

void TestDropIntake::stoppedIntakeKeepsWhatItTook_data()
{
    QTest::addColumn<int>("dropped");
    // The number of the progress step at which キャンセル counts as pressed.
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<int>("kept");
    // The files are dated a block at a time, then fill their rows one by one.
    QTest::newRow("while dating: the dated block is kept") << 2500 << 1 << 2048;
    // The ten files are dated in one step and then each row is a step: step 1 dates, 2 and 3 fill
    // two rows, and step 4 stops before the third. In the next row, step 11 stops before the tenth
    // file.
    QTest::newRow("while filling rows") << 10 << 4 << 2;
    QTest::newRow("at the last row") << 10 << 11 << 9;
}

// キャンセル in the progress window: the rows taken in so far stay, in drop
// order after the listed ones, the user is told how many are in and how
// many are not, and the save files of the drop are not loaded.
void TestDropIntake::stoppedIntakeKeepsWhatItTook()
{
    QFETCH(int, dropped);
    QFETCH(int, stopAt);
    QFETCH(int, kept);
    IntakeApp t;
    ScriptedProgress progress;
    // Names the task to stop in, so the step count does not start with some other task of the
    // drop.
    progress.stopIn = QStringLiteral("ファイルを取り込んでいます");
    progress.stopAtAdvance = stopAt;
    t.app.progress = &progress;
    t.app.settings.saveFileDropMode = SaveFilesExpand;
    const QString listed = makeFile(path(QStringLiteral("listed.txt")));
    t.fill({ listed });
    QStringList files;
    for (int i = 0; i < dropped; ++i)
        files << makeFile(path(QStringLiteral("f%1.txt").arg(i)));
    // saved.txt exists and would be listed if the save file were loaded; its absence from the
    // paths shows that it was not.
    const QString save = writeSaveFile(QStringLiteral("s.vmr"), { makeFile(path(QStringLiteral("saved.txt"))) });

    dropPaths(t.app, files + QStringList { save });
    QCOMPARE(t.paths(), QStringList { listed } + files.mid(0, kept));
    // The listed file has row 1, so the last file kept stands in row kept + 1 and carries that
    // number.
    QCOMPARE(t.app.list.text(kept + 1, colNumber), QString::number(kept + 1));
    const auto messages = t.ui.shownOfKind(QStringLiteral("message"));
    QCOMPARE(messages.size(), 1);
    // The first number counts the whole list, the second the dropped files left out, both with
    // Japanese digit grouping: for 2500 files with 2048 kept these are 2,049 and 452.
    QCOMPARE(messages.at(0).text,
        QStringLiteral("ファイルの取り込みを中止しました。\nリストには%1件あります。残りの%2件は取り込んでいません。")
            .arg(QLocale(QLocale::Japanese).toString(kept + 1), QLocale(QLocale::Japanese).toString(dropped - kept)));
    // A stopped intake has to close its progress and end the busy state, or the commands would
    // stay disabled.
    QCOMPARE(progress.open, 0);
    QVERIFY(!t.app.commands.isBusy());
    QVERIFY(commandEnabled(t.app.commands, QStringLiteral("mSave")));

    // The next drop starts afresh.
    progress.stopIn.clear();
    // The files kept before are already listed now, so the rest are added after them and the list
    // ends up in the original order.
    dropPaths(t.app, files);
    QCOMPARE(t.paths(), QStringList { listed } + files);
}

// Runs with a core application and no display, which is enough because the questions and the
// progress are scripted.
QTEST_GUILESS_MAIN(TestDropIntake)
#include "tst_dropintake.moc"
