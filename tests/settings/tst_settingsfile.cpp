/*
 * Checks how settings are read from and written to config.cfg: exact bytes, values out of range,
 * short files, failing writes and the folder chosen for the file. init gives each test function
 * and data row a new temporary folder, and m_path names a config.cfg in it that does not exist
 * yet. describe flattens records into lists of strings so that whole records compare in one step;
 * defaultFile holds the expected default bytes. The program has a second role: runChild starts it
 * again with --load or --save, and main then serves that request instead of running tests.
 */
#include "faultfilewritecalls.h"
#include "filecontent.h"
#include "io/safefile.h"
#include "io/textencoding.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The default config.cfg in code page 932, spelled out byte by byte.
const QByteArray defaultFile = QByteArray("\".\",\",\",1,1\r\n"
                                          "2,0,2,5\r\n"
                                          "2\r\n"
                                          "1,\"")
    + QByteArray::fromHex("91e6 8254 90e7") + "<nk+350>" + QByteArray::fromHex("89f1 8140 8d75 8b60 93e0 9765") + " "
    + QByteArray::fromHex("8175") + "<s>" + QByteArray::fromHex("8176") + "\"\r\n";

QStringList texts(std::initializer_list<const char *> literals)
{
    QStringList result;
    for (const char *literal : literals)
        result.append(QString::fromUtf8(literal));
    return result;
}

// Lists the values in the order they stand in the file, from the split character at 0 to the
// serial template at 10. outOfRangeFallsBack uses these positions as its index, and
// describeLines1To3 cuts after position 8, so an added or moved value affects both. Booleans and
// enums become their numbers, such as "0" for false.
QStringList describe(const Settings &s)
{
    return { s.pasteSplitChar, s.copyDelimiter, QString::number(s.copyDotBetweenNameAndExt),
        QString::number(s.fitColumnsAfterEdit), QString::number(s.saveFileDropMode),
        QString::number(s.singleSaveFileClearsList), QString::number(s.folderDropMode), QString::number(s.folderDepth),
        QString::number(s.backupMode), QString::number(s.serialTarget), s.serialTemplate };
}

// The first nine values only: what a load without line 4 fills.
QStringList describeLines1To3(const Settings &s)
{
    return describe(s).mid(0, 9);
}

// Written to a file, its option lines are "_","<tab>",0,1 then 1,1,0,3 then 0. The save tests
// spell these bytes out, so a value changed here has to be changed there too. The serial fields
// keep what a new Settings holds: 0 and an empty text.
Settings custom()
{
    Settings s;
    s.pasteSplitChar = QStringLiteral("_");
    s.copyDelimiter = QStringLiteral("\t");
    s.copyDotBetweenNameAndExt = false;
    s.fitColumnsAfterEdit = true;
    s.saveFileDropMode = SaveFilesAsFiles;
    s.singleSaveFileClearsList = true;
    s.folderDropMode = FoldersToDepth;
    s.folderDepth = 3;
    s.backupMode = NoBackup;
    return s;
}

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void defaultFileBytes();
    void missingFileIsCreatedWithDefaults();
    void uncreatableFileGivesDefaults();
    void unopenableFileKeepsLoadedValues();
    void streamLayoutReadsTheSame_data();
    void streamLayoutReadsTheSame();
    void shortFileKeepsPreviousValues();
    void threeLineFile();
    void outOfRangeFallsBack_data();
    void outOfRangeFallsBack();
    void saveKeepsLine4_data();
    void saveKeepsLine4();
    void saveWithSerialWritesAllLines();
    void quoteInTextRoundTrips();
    void unrepresentableTextWritesUtf8();
    void failedWriteKeepsOldFile();
    void fullDiskKeepsOldFile();
    void failureAtEachCallIsReported_data();
    void failureAtEachCallIsReported();
    void fileIsTheUsersAlone();
    void symlinkIsReplacedNotWrittenThrough();
    void notAFileReadsAsDefaults_data();
    void notAFileReadsAsDefaults();
    void dataDirectory_data();
    void dataDirectory();

private:
    // The initial values describe a child that did not finish; an exitCode of -1 cannot be
    // mistaken for the 0 of success.
    struct ChildRun {
        bool finished = false;
        int exitCode = -1;
        QStringList output;
    };
    // Puts at m_path what kind asks for: "fifo" gives a FIFO, "zero" a link to /dev/zero, and any
    // other kind the file larger than 1 MiB.
    void makeNotAFile(const QString &kind);
    /// This test run again as a child that loads (--load) or saves (--save)
    /// the settings at path.
    static ChildRun runChild(const QString &what, const QString &path);

    // Made by init and deleted by cleanup. Deleting it removes the folder with whatever the test
    // left inside.
    QTemporaryDir *m_dir = nullptr;
    QString m_path;
};

void TestSettingsFile::initTestCase()
{
    // Test mode moves the standard locations away from the user's real ones. dataDirectory deletes
    // the vemora folder under the config location, and that must not be the one the user works
    // with.
    QStandardPaths::setTestModeEnabled(true);
}

void TestSettingsFile::init()
{
    // QtTest calls init before each test function and, where there is a data table, before each
    // row, so no row sees a file written by another.
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("config.cfg"));
}

void TestSettingsFile::cleanup()
{
    delete m_dir;
    m_dir = nullptr;
}

void TestSettingsFile::defaultFileBytes()
{
    QCOMPARE(defaultSettingsBytes(), defaultFile);
    QVERIFY(writeDefaultSettings(m_path));
    QCOMPARE(contentOf(m_path), defaultFile);
    // An existing file is replaced.
    QVERIFY(writeFile(m_path, "junk that is longer than the default file ........................................"));
    // The junk is longer than the 65 bytes of the default file, so a write that did not cut off
    // the old content would leave a tail here.
    QVERIFY(writeDefaultSettings(m_path));
    QCOMPARE(contentOf(m_path), defaultFile);
}

void TestSettingsFile::missingFileIsCreatedWithDefaults()
{
    Settings settings;
    // With false as the last argument the serial fields are not filled, although the file created
    // by this call has all four lines.
    loadSettings(settings, m_path, false);
    QCOMPARE(contentOf(m_path), defaultFile);
    QCOMPARE(describeLines1To3(settings), describeLines1To3(Settings::defaults()));
    // Line 4 is left for the serial numbering dialog's own load.
    QCOMPARE(settings.serialTarget, 0);
    QCOMPARE(settings.serialTemplate, QString());

    loadSettings(settings, m_path, true);
    QCOMPARE(describe(settings), describe(Settings::defaults()));
}

void TestSettingsFile::uncreatableFileGivesDefaults()
{
    // The parent of the path is a regular file: nothing can be created there.
    const QString blocker = m_dir->filePath(QStringLiteral("file"));
    QVERIFY(writeFile(blocker, "x"));
    const QString path = blocker + QStringLiteral("/config.cfg");

    Settings settings;
    loadSettings(settings, path, false);
    QCOMPARE(describeLines1To3(settings), describeLines1To3(Settings::defaults()));
    QCOMPARE(settings.serialTemplate, QString());
    loadSettings(settings, path, true);
    QCOMPARE(describe(settings), describe(Settings::defaults()));
    QVERIFY(!QFileInfo::exists(path));
}

void TestSettingsFile::unopenableFileKeepsLoadedValues()
{
    // A folder where the file should be: it exists but cannot be opened as a file.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("config.cfg")));

    Settings settings;
    loadSettings(settings, m_path, false);
    QCOMPARE(describeLines1To3(settings), describeLines1To3(Settings::defaults()));

    // Once loaded, an unreadable file leaves the record as it stands.
    Settings loaded = custom();
    // The record differs from the defaults in its options and its serial fields, so a reset to the
    // defaults would show in the comparison below.
    loaded.serialTarget = 0;
    loaded.serialTemplate = QStringLiteral("t");
    Settings before = loaded;
    loadSettings(loaded, m_path, true);
    QCOMPARE(describe(loaded), describe(before));
}

void TestSettingsFile::streamLayoutReadsTheSame_data()
{
    // The rows hold the same eleven values and differ only in the line ends and spaces between
    // them: a comma or a line end closes a value, and spaces around it do not count. The comma in
    // "a,b" stands inside quotes and belongs to the text.
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("four lines") << QByteArray("\"_\",\";\",0,0\r\n1,1,0,3\r\n1\r\n0,\"a,b\"\r\n");
    QTest::newRow("all on one line") << QByteArray("\"_\",\";\",0,0,1,1,0,3,1,0,\"a,b\"\r\n");
    QTest::newRow("one value a line") << QByteArray(
        "\"_\"\r\n\";\"\r\n0\r\n0\r\n1\r\n1\r\n0\r\n3\r\n1\r\n0\r\n\"a,b\"\r\n");
    QTest::newRow("spaces and no final line end") << QByteArray("  \"_\" , \";\" ,0 ,0\r\n 1, 1,0,3\r\n1\r\n0,\"a,b\"");
}

void TestSettingsFile::streamLayoutReadsTheSame()
{
    QFETCH(QByteArray, file);
    Settings settings;
    readSettings(settings, file, true);
    QCOMPARE(describe(settings), texts({ "_", ";", "0", "0", "1", "1", "0", "3", "1", "0", "a,b" }));
}

void TestSettingsFile::shortFileKeepsPreviousValues()
{
    // A step that fails keeps what it had already read and leaves the rest;
    // the next step is still tried (and fails too here).
    Settings settings = custom();
    settings.serialTarget = 0;
    settings.serialTemplate = QStringLiteral("old");
    readSettings(settings, "\".\",\",\",1,1\r\n2,0\r\n", true);
    QCOMPARE(describe(settings), texts({ ".", ",", "1", "1", "2", "0", "0", "3", "0", "0", "old" }));

    // A file with only line 1, at start-up: lines 2 to 4 stay 0 and empty.
    Settings fresh;
    readSettings(fresh, "\".\",\",\",1,1\r\n", true);
    // The folder depth stays 0 here, although a 0 stored in the file would turn into 5: the
    // fallback is for values that were read, not for absent ones.
    QCOMPARE(describe(fresh), texts({ ".", ",", "1", "1", "0", "0", "0", "0", "0", "0", "" }));
}

void TestSettingsFile::threeLineFile()
{
    const QByteArray threeLines("\"_\",\";\",0,1\r\n0,1,1,2\r\n1\r\n");
    QVERIFY(writeFile(m_path, threeLines));

    Settings settings;
    loadSettings(settings, m_path, false);
    QCOMPARE(describeLines1To3(settings), texts({ "_", ";", "0", "1", "0", "1", "1", "2", "1" }));

    // The serial numbering dialog's load finds no line 4 and keeps its values.
    settings.serialTarget = 1;
    settings.serialTemplate = QStringLiteral("keep");
    loadSettings(settings, m_path, true);
    QCOMPARE(settings.serialTarget, 1);
    QCOMPARE(settings.serialTemplate, QStringLiteral("keep"));

    // The options dialog's save keeps the file without a line 4.
    QVERIFY(saveSettings(settings, m_path, false));
    QCOMPARE(contentOf(m_path), threeLines);
}

void TestSettingsFile::outOfRangeFallsBack_data()
{
    // index is the position in the list from describe, stored the raw text put into the file, with
    // its quotes, and expected the value after loading.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");

    QTest::newRow("split char empty") << 0 << "\"\""
                                      << ".";
    QTest::newRow("split char two characters") << 0 << "\"ab\""
                                               << ".";
    // This character takes two QChars in a QString, just as "ab" does, yet it is kept while "ab"
    // falls back. The length that counts is in whole characters.
    QTest::newRow("split char one non-BMP character kept") << 0 << "\"\U0001F600\""
                                                           << "\U0001F600";
    QTest::newRow("split char space kept") << 0 << "\" \""
                                           << " ";
    QTest::newRow("delimiter empty") << 1 << "\"\""
                                     << ",";
    QTest::newRow("delimiter tab kept") << 1 << "\"\t\""
                                        << "\t";
    QTest::newRow("dot check 2") << 2 << "2"
                                 << "1";
    QTest::newRow("dot check 0 kept") << 2 << "0"
                                      << "0";
    QTest::newRow("fit check -1") << 3 << "-1"
                                  << "1";
    // Letters read as 0, and 0 is a valid check value, so it stands. For the folder depth 0 lies
    // outside 1 to 5, so "deep" ends as 5.
    QTest::newRow("fit check letters read as 0") << 3 << "yes"
                                                 << "0";
    QTest::newRow("save file drop mode 3") << 4 << "3"
                                           << "2";
    QTest::newRow("save file drop mode 0 kept") << 4 << "0"
                                                << "0";
    QTest::newRow("single save file check 7") << 5 << "7"
                                              << "0";
    // 65537 is 65536 + 1, so cut to 16 bits it would be 1, a valid mode. Getting 2 shows that the
    // range test sees the whole number.
    QTest::newRow("folder drop mode beyond 16 bits") << 6 << "65537"
                                                     << "2";
    QTest::newRow("folder drop mode 1 kept") << 6 << "1"
                                             << "1";
    QTest::newRow("folder depth 0") << 7 << "0"
                                    << "5";
    QTest::newRow("folder depth 6") << 7 << "6"
                                    << "5";
    QTest::newRow("folder depth letters") << 7 << "deep"
                                          << "5";
    QTest::newRow("folder depth 1 kept") << 7 << "1"
                                         << "1";
    QTest::newRow("backup mode -1") << 8 << "-1"
                                    << "2";
    QTest::newRow("backup mode 1 kept") << 8 << "1"
                                        << "1";
    QTest::newRow("serial target 2") << 9 << "2"
                                     << "1";
    QTest::newRow("serial target 0 kept") << 9 << "0"
                                          << "0";
}

void TestSettingsFile::outOfRangeFallsBack()
{
    QFETCH(int, index);
    QFETCH(QString, stored);
    QFETCH(QString, expected);

    // Eleven valid values, one of which is swapped for the row's text. The other ten are compared
    // as well, so a bad value that disturbed its neighbours would show.
    QStringList fields = texts({ "\"_\"", "\";\"", "0", "0", "1", "1", "1", "3", "1", "0", "\"t\"" });
    fields[index] = stored;
    Settings settings;
    readSettings(settings, TextEncoding::encodeFile(fields.join(QLatin1Char(','))), true);

    QStringList want = texts({ "_", ";", "0", "0", "1", "1", "1", "3", "1", "0", "t" });
    // For index 4 and a stored "3" the file reads "_",";",0,0,3,1,1,3,1,0,"t" and the list wanted
    // is the same values with 2 at position 4.
    want[index] = expected;
    QCOMPARE(describe(settings), want);
}

void TestSettingsFile::saveKeepsLine4_data()
{
    QTest::addColumn<QByteArray>("line4");
    QTest::newRow("default template") << QByteArray(defaultFile.mid(defaultFile.indexOf("\r\n2\r\n") + 5));
    QTest::newRow("template with a comma") << QByteArray("0,\"a,b\"\r\n");
    QTest::newRow("template with a quote") << QByteArray("0,\"say \"\"hi\"\"\"\r\n");
    QTest::newRow("empty template") << QByteArray("1,\"\"\r\n");
}

void TestSettingsFile::saveKeepsLine4()
{
    QFETCH(QByteArray, line4);
    QVERIFY(writeFile(m_path, "\".\",\",\",1,1\r\n2,0,2,5\r\n2\r\n" + line4));

    // The record's own serial fields must not leak into the file.
    Settings settings = custom();
    settings.serialTarget = 1;
    settings.serialTemplate = QStringLiteral("in memory");
    QVERIFY(saveSettings(settings, m_path, false));
    QCOMPARE(contentOf(m_path), QByteArray("\"_\",\"\t\",0,1\r\n1,1,0,3\r\n0\r\n") + line4);
}

void TestSettingsFile::saveWithSerialWritesAllLines()
{
    QVERIFY(writeDefaultSettings(m_path));
    QVERIFY(saveSettings(custom(), m_path, true, 0, QStringLiteral("img_<n2>")));
    QCOMPARE(contentOf(m_path), QByteArray("\"_\",\"\t\",0,1\r\n1,1,0,3\r\n0\r\n0,\"img_<n2>\"\r\n"));

    Settings back;
    loadSettings(back, m_path, true);
    Settings expected = custom();
    expected.serialTarget = 0;
    expected.serialTemplate = QStringLiteral("img_<n2>");
    QCOMPARE(describe(back), describe(expected));

    // Saving the defaults gives the default file again.
    const Settings defaults = Settings::defaults();
    QVERIFY(saveSettings(defaults, m_path, true, defaults.serialTarget, defaults.serialTemplate));
    QCOMPARE(contentOf(m_path), defaultFile);
}

void TestSettingsFile::quoteInTextRoundTrips()
{
    Settings settings = custom();
    // A quote inside a text is written twice. The single character " becomes four quotes, the
    // outer pair around the doubled one, and <n>"x",y is stored as "<n>""x"",y".
    settings.pasteSplitChar = QStringLiteral("\"");
    QVERIFY(saveSettings(settings, m_path, true, 1, QStringLiteral("<n>\"x\",y")));
    QCOMPARE(contentOf(m_path), QByteArray("\"\"\"\",\"\t\",0,1\r\n1,1,0,3\r\n0\r\n1,\"<n>\"\"x\"\",y\"\r\n"));

    Settings back;
    loadSettings(back, m_path, true);
    QCOMPARE(back.pasteSplitChar, QStringLiteral("\""));
    QCOMPARE(back.copyDelimiter, QStringLiteral("\t"));
    QCOMPARE(back.serialTemplate, QStringLiteral("<n>\"x\",y"));
}

void TestSettingsFile::unrepresentableTextWritesUtf8()
{
    Settings settings = Settings::defaults();
    // Code page 932 has neither this letter nor the emoji in the template. One such text turns the
    // whole file into UTF-8 with a byte order mark, including the Japanese characters that code
    // page 932 could hold.
    settings.copyDelimiter = QString::fromUtf8("é");
    const QString templateText = QString::fromUtf8("第<n>回 café 😀");
    QVERIFY(saveSettings(settings, m_path, true, 1, templateText));

    const QByteArray bytes = contentOf(m_path);
    QCOMPARE(bytes,
        QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("\".\",\"é\",1,1\r\n2,0,2,5\r\n2\r\n1,\"").toUtf8()
            + templateText.toUtf8() + "\"\r\n");

    Settings back;
    loadSettings(back, m_path, true);
    QCOMPARE(back.copyDelimiter, QString::fromUtf8("é"));
    QCOMPARE(back.serialTemplate, templateText);

    // Keeping line 4 keeps the text whole; once every text fits again the
    // file goes back to code page 932.
    back.copyDelimiter = QStringLiteral(",");
    // The delimiter fits again, but the template taken over from the file does not, so the file
    // stays UTF-8. Only the next save replaces that template.
    QVERIFY(saveSettings(back, m_path, false));
    QVERIFY(contentOf(m_path).startsWith("\xEF\xBB\xBF"));
    QVERIFY(saveSettings(back, m_path, true, 1, Settings::defaults().serialTemplate));
    QCOMPARE(contentOf(m_path), defaultFile);
}

void TestSettingsFile::failedWriteKeepsOldFile()
{
    // Nothing can be created under a regular file.
    const QString blocker = m_dir->filePath(QStringLiteral("file"));
    QVERIFY(writeFile(blocker, "x"));
    QVERIFY(!saveSettings(Settings::defaults(), blocker + QStringLiteral("/config.cfg"), false));
    QVERIFY(!writeDefaultSettings(blocker + QStringLiteral("/config.cfg")));
    QCOMPARE(contentOf(blocker), QByteArray("x"));
}

void TestSettingsFile::fullDiskKeepsOldFile()
{
#ifdef Q_OS_UNIX
    // A file size limit makes the write fail part-way, as a full disk does,
    // also for root.
    QVERIFY(writeDefaultSettings(m_path));
    struct rlimit old;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    // A write past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write call returns an error instead, and that error is what the test needs.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered; with the hard limit unchanged, the old value can be set
    // again without root. 16 bytes is less than either file written below, with its 200 or 100
    // characters, so neither can be completed.
    small.rlim_cur = 16;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = bool(saveSettings(custom(), m_path, true, 0, QString(200, QLatin1Char('x'))));
    const bool writtenSafely = bool(writeFileSafely(m_dir->filePath(QStringLiteral("other")), QByteArray(100, 'y')));
    // Limit and handler are put back before the checks. A failing QVERIFY leaves the function at
    // once, and the remaining tests would then run with the 16 byte limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QVERIFY(!writtenSafely);
    QCOMPARE(contentOf(m_path), defaultFile);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("other"))));
    // QDir::Hidden also lists names that begin with a dot, so a leftover temporary file shows with
    // such a name too.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("config.cfg") });
#else
    QSKIP("needs RLIMIT_FSIZE");
#endif
}

// Every call of a write can fail: the error comes back, the old file stays
// as it was and no temporary file is left. Only a failing folder flush comes
// after the new file took the name.
void TestSettingsFile::failureAtEachCallIsReported_data()
{
    // These rows have to come with the columns call and error, which the test fetches; the two
    // rows added below fill the same columns.
    addFailingWriteCallRows();
    QTest::newRow("folder fsync") << WriteCall::SyncFolder << int(EIO);
    QTest::newRow("folder fsync not supported is no failure") << WriteCall::SyncFolder << int(EINVAL);
}

void TestSettingsFile::failureAtEachCallIsReported()
{
    QFETCH(WriteCall, call);
    QFETCH(int, error);
    QVERIFY(writeDefaultSettings(m_path));
    FaultFileWriteCalls calls;
    calls.failCall = call;
    calls.failError = error;
    const WriteResult written = saveSettings(custom(), m_path, true, 0, QStringLiteral("x"), calls);

    const bool flushUnsupported = call == WriteCall::SyncFolder && error == EINVAL;
    // A folder sync failing with EIO must come back as EIO, one failing with EINVAL as 0. For the
    // other calls the injected error itself is expected.
    QCOMPARE(written.error, flushUnsupported ? 0 : error);
    // Shows that the save reached the failing call. The EINVAL row depends on this: a save that
    // never synced the folder would report 0 as well.
    QVERIFY(calls.log.contains(call));
    // The folder is synced after the rename, so in both SyncFolder rows the new content is in
    // place, whether or not an error is reported. In the other rows the default file must still be
    // there.
    const bool replaced = call == WriteCall::SyncFolder;
    QCOMPARE(contentOf(m_path) == defaultFile, !replaced);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("config.cfg") });
}

void TestSettingsFile::fileIsTheUsersAlone()
{
    // With an empty umask the file gets exactly the mode it is created with, so rights for the
    // group or others would show. The umask belongs to the whole process and is restored before a
    // check can leave the function.
    const mode_t old = ::umask(0);
    const bool written = bool(writeDefaultSettings(m_path));
    ::umask(old);
    QVERIFY(written);
    // Qt reports the rights of the owner and of the current user as separate flags, so a mode of
    // 0600 appears as both pairs.
    QCOMPARE(QFile::permissions(m_path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Opens the old file to others first: the save must not carry over the rights of the file it
    // replaces.
    QVERIFY(QFile::setPermissions(m_path, QFile::permissions(m_path) | QFile::ReadOther | QFile::WriteOther));
    QVERIFY(saveSettings(custom(), m_path, false));
    QCOMPARE(QFile::permissions(m_path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

// A config.cfg that is a symlink to another file: writing replaces the link
// and leaves the other file alone.
void TestSettingsFile::symlinkIsReplacedNotWrittenThrough()
{
    const QString other = m_dir->filePath(QStringLiteral("someone-elses-file"));
    QVERIFY(writeFile(other, "keep me"));
    QVERIFY(QFile::link(other, m_path));
    QVERIFY(saveSettings(custom(), m_path, true, 0, QStringLiteral("x")));
    QCOMPARE(contentOf(other), QByteArray("keep me"));
    // The untouched content of the other file does not tell whether the link is still there, so
    // the name itself is checked, and the load then reads the new file through it.
    QVERIFY(!QFileInfo(m_path).isSymLink());
    Settings read;
    loadSettings(read, m_path, false);
    QCOMPARE(read.backupMode, custom().backupMode);
}

// What stands at config.cfg and is no settings file: neither the start nor
// a later save hangs on a FIFO or reads a device without end. Each runs in a
// child process, so that a hang fails the test instead of stalling the run.
void TestSettingsFile::notAFileReadsAsDefaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a symlink to /dev/zero") << "zero";
    QTest::newRow("a file larger than 1 MiB") << "large";
}

void TestSettingsFile::notAFileReadsAsDefaults()
{
    QFETCH(QString, kind);
    makeNotAFile(kind);

    // Loaded, it gives the defaults and is left alone.
    const ChildRun loaded = runChild(QStringLiteral("--load"), m_path);
    QVERIFY2(loaded.finished, "reading config.cfg blocked");
    QCOMPARE(loaded.exitCode, 0);
    QCOMPARE(loaded.output, describe(Settings::defaults()));
    // The load must not replace what it found: the link is still a link in the "zero" row, and the
    // size is still above 1 MiB in the "large" row and in no other.
    QCOMPARE(QFileInfo(m_path).isSymLink(), kind == QLatin1String("zero"));
    QCOMPARE(QFileInfo(m_path).size() > 1024 * 1024, kind == QLatin1String("large"));

    // Saved (OK in オプション), it is replaced by a settings file.
    const ChildRun saved = runChild(QStringLiteral("--save"), m_path);
    QVERIFY2(saved.finished, "saving over config.cfg blocked");
    QCOMPARE(saved.exitCode, 0);
    QVERIFY(QFileInfo(m_path).isFile());
    QVERIFY(!QFileInfo(m_path).isSymLink());
    Settings read;
    loadSettings(read, m_path, true);
    // The child saves custom() without its serial values, so the first nine values are the ones to
    // compare.
    QCOMPARE(describeLines1To3(read), describeLines1To3(custom()));
}

void TestSettingsFile::makeNotAFile(const QString &kind)
{
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
    else if (kind == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_path));
    else
        QVERIFY(writeFile(m_path, "\"_\",\";\",0,0\r\n" + QByteArray(1024 * 1024, ' ')));
}

TestSettingsFile::ChildRun TestSettingsFile::runChild(const QString &what, const QString &path)
{
    QProcess child;
    // The two arguments and the program name give the child the argc of 3 that main tests for.
    child.start(QCoreApplication::applicationFilePath(), { what, path });
    ChildRun run;
    // Waits up to 20 seconds. A child still blocked then, for example in opening a FIFO that has
    // no writer, is killed and waited for, and the run returns with finished still false. A child
    // that could not be started ends the same way.
    run.finished = child.waitForFinished(20000);
    if (!run.finished) {
        child.kill();
        child.waitForFinished();
        return run;
    }
    // A child ended by a signal counts as -1, so a crash is not read as an exit code of its own.
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    // Splitting an empty string would give a list with one empty entry. A child that prints
    // nothing, as with --save, keeps an empty list instead.
    if (!out.isEmpty())
        run.output = out.split(QLatin1Char('\n'));
    return run;
}

// The program's own folder holds its files only when it is not a prefix's
// bin folder and is the user's alone; otherwise, root included, they go to
// $XDG_CONFIG_HOME/vemora, made for the user alone.
void TestSettingsFile::dataDirectory_data()
{
    QTest::addColumn<QString>("folder"); // under the test's folder
    // Octal permission bits; 0 means that the folder is not made at all.
    QTest::addColumn<int>("mode");
    QTest::addColumn<uint>("owner"); // 0: the user's
    QTest::addColumn<bool>("own");

    QTest::newRow("a build folder of the user's") << "build" << 0700 << 0u << true;
    QTest::newRow("an unpacked folder readable by all") << "vemora-1.0" << 0755 << 0u << true;
    QTest::newRow("an installed program in a temporary prefix") << "prefix/bin" << 0755 << 0u << false;
    QTest::newRow("a folder the group may write") << "build" << 0775 << 0u << false;
    QTest::newRow("a folder anyone may write") << "build" << 0777 << 0u << false;
    QTest::newRow("a folder of another user") << "build" << 0755 << 12345u << false;
    QTest::newRow("no folder at all") << "missing" << 0 << 0u << false;
}

void TestSettingsFile::dataDirectory()
{
    QFETCH(QString, folder);
    QFETCH(int, mode);
    QFETCH(uint, owner);
    QFETCH(bool, own);

    const QString programDir = m_dir->filePath(folder);
    const QByteArray name = QFile::encodeName(programDir);
    if (mode != 0) {
        QVERIFY(QDir().mkpath(programDir));
        // mkpath is subject to the umask: 022, for one, would take the group's write right out of
        // 0775. chmod sets the mode exactly as the row gives it.
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
    }
    if (owner != 0) {
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QCOMPARE(::chown(name.constData(), owner, owner), 0);
    }
    const QString perUser = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                .filePath(QStringLiteral("vemora"));
    // Cleared beforehand so that the isDir check below shows whether this call to dataDirectoryFor
    // made the folder.
    QDir(perUser).removeRecursively();

    const QString chosen = dataDirectoryFor(programDir);
    // The folder goes back to the current user before a failing check can leave the function.
    if (owner != 0)
        QCOMPARE(::chown(name.constData(), ::geteuid(), ::getegid()), 0);
    // When the program's own folder is chosen, the per-user folder must not appear as a side
    // effect. When it is not, the per-user folder has to exist on return with mode 0700: all
    // rights for the user, none for the group or others.
    QCOMPARE(chosen, own ? programDir : perUser);
    QCOMPARE(QFileInfo(perUser).isDir(), !own);
    if (!own)
        QCOMPARE(QFile::permissions(perUser),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                | QFile::ExeUser);
    QDir(perUser).removeRecursively();
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The child roles are handled before qExec parses the arguments. Standard output carries only
    // the values, one on each line and with no final line end, which is the form that runChild
    // splits.
    if (argc == 3 && qstrcmp(argv[1], "--load") == 0) {
        Settings settings;
        loadSettings(settings, QString::fromLocal8Bit(argv[2]), true);
        const QByteArray out = describe(settings).join(QLatin1Char('\n')).toUtf8();
        // A short write gives exit code 1, so cut-off output is not taken for a complete record.
        return std::fwrite(out.constData(), 1, size_t(out.size()), stdout) == size_t(out.size()) ? 0 : 1;
    }
    if (argc == 3 && qstrcmp(argv[1], "--save") == 0)
        return saveSettings(custom(), QString::fromLocal8Bit(argv[2]), false) ? 0 : 1;
    TestSettingsFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_settingsfile.moc"
