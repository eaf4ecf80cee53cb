#include "app/appstate.h"
#include "crashatstep.h"
#include "io/nativepath.h"
#include "io/pathnames.h"
#include "rename/journal.h"
#include "rename/recovery.h"
#include "rename/renamecalls.h"
#include "rename/renameplan.h"
#include "rename/renaming.h"
#include "renamefaultcalls.h"
#include "renamerun.h"
#include "scripteduserinterface.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Listing = QMap<QString, QByteArray>;

const char *const fileNames[] = { "a", "b", "c", "e", "f", "g", "h", "i", "j", "l" };

// A chain (a>b>c>d), a three-cycle (e, f, g), a swap (h, i), a plain rename
// and a case-only one.
QVector<RenameRequest> requestsIn(const QString &dir)
{
    const char *const pairs[][2] = { { "a", "b" }, { "b", "c" }, { "c", "d" }, { "e", "f" }, { "f", "g" }, { "g", "e" },
        { "h", "i" }, { "i", "h" }, { "j", "k" }, { "l", "L" } };
    QVector<RenameRequest> requests;
    for (const auto &p : pairs)
        requests.append({ dir + QLatin1Char('/') + QLatin1String(p[0]), QLatin1String(p[1]) });
    return requests;
}

Listing oldNames()
{
    Listing l;
    for (const char *name : fileNames)
        l.insert(QLatin1String(name), QByteArray("content of ") + name);
    return l;
}

Listing newNames()
{
    Listing l;
    for (const RenameRequest &r : requestsIn(QString()))
        l.insert(r.newName, "content of " + fileNameOf(r.source).toLatin1());
    return l;
}

Listing listing(const QString &dir)
{
    Listing result;
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        QFile f(dir + QLatin1Char('/') + name);
        result.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return result;
}

// Shift_JIS names in a Shift_JIS folder (資料) converted to UTF-8: 第1回.txt
// as itself, 講義.txt to memo.txt once memo.txt has become 講義.txt; and a
// swap of x.txt and y.txt there, through a temporary name in that folder.
const QByteArray sjisFolder = "\x8e\x91\x97\xbf";
const QByteArray sjisFirst = "\x91\xe6"
                             "1"
                             "\x89\xf1.txt";
const QByteArray sjisLecture = "\x8d\x75\x8b\x60.txt";

QVector<RenameRequest> shiftJisRequestsIn(const QString &dir)
{
    const QString folder = dir + QLatin1Char('/') + pathFromNative(sjisFolder) + QLatin1Char('/');
    return { { folder + pathFromNative(sjisFirst), QStringLiteral("第1回.txt") },
        { folder + pathFromNative(sjisLecture), QStringLiteral("memo.txt") },
        { folder + QStringLiteral("memo.txt"), QStringLiteral("講義.txt") },
        { folder + QStringLiteral("x.txt"), QStringLiteral("y.txt") },
        { folder + QStringLiteral("y.txt"), QStringLiteral("x.txt") } };
}

using RawListing = QMap<QByteArray, QByteArray>;

RawListing shiftJisOldNames()
{
    return { { sjisFirst, "first" }, { sjisLecture, "lecture" }, { "memo.txt", "memo" }, { "x.txt", "x" },
        { "y.txt", "y" } };
}

RawListing shiftJisNewNames()
{
    return { { "\xe7\xac\xac"
               "1"
               "\xe5\x9b\x9e.txt",
                 "first" },
        { "memo.txt", "lecture" }, { "\xe8\xac\x9b\xe7\xbe\xa9.txt", "memo" }, { "x.txt", "y" }, { "y.txt", "x" } };
}

// Every entry of the folder by its bytes, which Qt's listings would drop.
RawListing rawListing(const QByteArray &folder)
{
    RawListing result;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return result;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        QByteArray content;
        const int fd = ::open((folder + '/' + name).constData(), O_RDONLY);
        if (fd >= 0) {
            char buffer[64];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            content = QByteArray(buffer, n > 0 ? int(n) : 0);
            ::close(fd);
        }
        result.insert(name, content);
    }
    ::closedir(dir);
    return result;
}

// The real file system as it looks once mounted again: the same files under
// another device number, so that no identity of the journal matches.
class RemountedCalls : public RenameCalls {
public:
    int renameNoReplace(const QString &from, const QString &to) override { return real().renameNoReplace(from, to); }
    int link(const QString &from, const QString &to) override { return real().link(from, to); }
    int unlink(const QString &path) override { return real().unlink(path); }
    int renameReplacing(const QString &from, const QString &to) override { return real().renameReplacing(from, to); }
    int lstat(const QString &path, FileId *id) override
    {
        const int error = real().lstat(path, id);
        if (error == 0 && id)
            id->device += shift;
        return error;
    }
    int status(const QString &path, FileStatus *status) override
    {
        const int error = real().status(path, status);
        if (error == 0 && status)
            status->id.device += shift;
        return error;
    }
    QStringList entryNames(const QString &folder) override { return real().entryNames(folder); }

private:
    static constexpr quint64 shift = 1000;
    static RenameCalls &real() { return systemRenameCalls(); }
};

int runChild(const QString &dir, int killAfter, const QString &journal, bool shiftJis)
{
    CrashAtStepCalls calls(killAfter, CrashCount::Moves);
    const RenamePlan plan = planRenames(shiftJis ? shiftJisRequestsIn(dir) : requestsIn(dir), calls);
    performJournaledPlan(plan, calls, journal);
    return 0;
}

// The end line's checksum of a journal's lines: xxHash64 from the second
// version on, BLAKE2b-256 in the first one.
QByteArray checksum(const QByteArray &body)
{
    return QByteArray::number(xxHash64(body), 16).rightJustified(16, '0');
}

QByteArray firstVersionChecksum(const QByteArray &body)
{
    return QCryptographicHash::hash(body, QCryptographicHash::Blake2b_256).toHex();
}

// The journal as an earlier version wrote it: the same lines without the
// files' sizes and times, under its own first line, with its own checksum.
QByteArray asEarlierVersion(const QByteArray &journal, int version)
{
    const qsizetype endLine = journal.lastIndexOf("\nend\t");
    QList<QByteArray> lines = journal.left(endLine).split('\n');
    lines[0] = "VEMORA RENAME JOURNAL " + QByteArray::number(version);
    for (QByteArray &line : lines) {
        if (!line.startsWith("file\t"))
            continue;
        QList<QByteArray> fields = line.split('\t');
        fields.remove(3, 2);
        line = fields.join('\t');
    }
    const QByteArray body = lines.join('\n') + '\n';
    QList<QByteArray> end = journal.mid(endLine + 1).chopped(1).split('\t');
    end.last() = version == 1 ? firstVersionChecksum(body) : checksum(body);
    return body + end.join('\t') + '\n';
}

QByteArray asFirstVersion(const QByteArray &journal)
{
    return asEarlierVersion(journal, 1);
}

// A journal the first version wrote: two files in a folder with kanji, one
// moved through a temporary name, a target with "%" and a tab, and a step
// whose paths its file does not list.
const QByteArray firstVersionJournal = "VEMORA RENAME JOURNAL 1\n"
                                       "file\t2049\t131\t/home/user/講義/第1回.txt\t/home/user/講義/第2回.txt\t"
                                       "/home/user/講義/.vemora-7\n"
                                       "file\t2049\t132\t/home/user/講義/第2回.txt\t/home/user/講義/50%25%09.txt\n"
                                       "move\t0\t0\t2\n"
                                       "move\t1\t0\t1\n"
                                       "move\t0\t2\t1\n"
                                       "step\t1\t/elsewhere/a\t/elsewhere/b\n"
                                       "end\t2\t4\t7db50e2b2786347cfc6827860ad1dd9432a172d89274fa390a3a2fea5a6dfeff\n";

} // namespace

class TestJournal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void roundTrip();
    void stepsNameListedPathsOnce();
    void checksumIsXxHash64();
    void firstVersionIsStillRead();
    void pathsAreEscapedUtf8_data();
    void pathsAreEscapedUtf8();
    void shiftJisPathsKeepTheirBytes();
    void killedAfterEveryStep_data();
    void killedAfterEveryStep();
    void killedConvertingShiftJisNames_data();
    void killedConvertingShiftJisNames();
    void lookalikesAreNotGuessedAfterARemount();
    void firstVersionJournalIsRecovered_data();
    void firstVersionJournalIsRecovered();
    void cutBetweenLinkAndUnlink_data();
    void cutBetweenLinkAndUnlink();
    void secondNameThatStaysIsReported();
    void filesChangedBySomeoneElse_data();
    void filesChangedBySomeoneElse();
    void damagedJournalIsSetAside_data();
    void damagedJournalIsSetAside();
    void cancelAsksAgainNextTime();
    void noJournalNoQuestion();
    void leftoverJournalIsSettledBeforeTheNextRun();
    void indexStandsBesideARunWithTemporaryNames_data();
    void indexStandsBesideARunWithTemporaryNames();

private:
    void runKilledChild(int killAfter, bool shiftJis = false);
    bool recover(Answer answer);

    std::unique_ptr<QTemporaryDir> m_files;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<AppState> m_app;
    ScriptedUserInterface m_ui;
    int m_steps = 0;
};

void TestJournal::init()
{
    m_files = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    m_app = std::make_unique<AppState>();
    m_ui = ScriptedUserInterface();
    m_app->ui = &m_ui;
    m_app->dataDir = m_data->path();
    const Listing files = oldNames();
    int second = 0;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        QFile f(m_files->filePath(it.key()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(it.value());
        // Files of one size written in one tick: told apart by their times.
        QVERIFY(f.setFileTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, second++)), QFileDevice::FileModificationTime));
    }
    m_steps = planRenames(requestsIn(m_files->path()), systemRenameCalls()).stepCount();
}

void TestJournal::runKilledChild(int killAfter, bool shiftJis)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
        { shiftJis ? QStringLiteral("--child-sjis") : QStringLiteral("--child"), m_files->path(),
            QString::number(killAfter), journalPath(m_data->path()) });
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY(QFile::exists(journalPath(m_data->path())));
}

bool TestJournal::recover(Answer answer)
{
    m_ui.answers << answer;
    return recoverInterruptedRenames(*m_app);
}

void TestJournal::roundTrip()
{
    Journal journal;
    journal.files = { { { 1, 99 }, QStringLiteral("/d/tab\there.txt"), QStringLiteral("/d/新しい%名前\n.txt"),
                          { QStringLiteral("/d/.vemora-1") } },
        { { 2, 7 }, QStringLiteral("/d/b"), QStringLiteral("/d/c"), {} } };
    journal.steps = { { 0, QStringLiteral("/d/tab\there.txt"), QStringLiteral("/d/.vemora-1") },
        { 1, QStringLiteral("/d/b"), QStringLiteral("/d/c") } };
    const auto decoded = decodeJournal(encodeJournal(journal));
    QVERIFY(decoded);
    QCOMPARE(decoded->files.size(), 2);
    QCOMPARE(decoded->files.at(0).id, journal.files.at(0).id);
    QCOMPARE(decoded->files.at(0).target, journal.files.at(0).target);
    QCOMPARE(decoded->files.at(0).temporaries, journal.files.at(0).temporaries);
    QCOMPARE(decoded->steps.size(), 2);
    QCOMPARE(decoded->steps.at(0).from, journal.steps.at(0).from);
    QCOMPARE(decoded->steps.at(1).request, 1);
}

void TestJournal::stepsNameListedPathsOnce()
{
    // A name outside the Basic Multilingual Plane, a lone surrogate, and a
    // step whose paths its file's line does not list.
    const QString emoji = QStringLiteral("/d/\U0001F600.txt");
    const QString lone = QStringLiteral("/d/x") + QChar(0xD800) + QStringLiteral(".txt");
    Journal journal;
    journal.files = { { { 1, 2 }, emoji, QStringLiteral("/d/after.txt"), { QStringLiteral("/d/.vemora-2") } },
        { { 1, 3 }, lone, QStringLiteral("/d/y.txt"), {} } };
    journal.steps = { { 0, emoji, QStringLiteral("/d/.vemora-2") },
        { 0, QStringLiteral("/d/.vemora-2"), QStringLiteral("/d/after.txt") }, { 1, lone, QStringLiteral("/d/y.txt") },
        { 1, QStringLiteral("/elsewhere/a"), QStringLiteral("/elsewhere/b") } };
    const QByteArray bytes = encodeJournal(journal);
    QCOMPARE(bytes.count(emoji.toUtf8()), 1);
    QCOMPARE(bytes.count("/d/.vemora-2"), 1);
    QCOMPARE(bytes.count("/elsewhere/a"), 1);
    const auto decoded = decodeJournal(bytes);
    QVERIFY(decoded);
    QCOMPARE(decoded->files.at(0).source, emoji);
    QCOMPARE(decoded->files.at(1).source, QString::fromUtf8(lone.toUtf8()));
    QCOMPARE(decoded->steps.size(), journal.steps.size());
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(decoded->steps.at(i).from, journal.steps.at(i).from);
        QCOMPARE(decoded->steps.at(i).to, journal.steps.at(i).to);
    }
    QCOMPARE(decoded->steps.at(2).to, journal.steps.at(2).to);
    QCOMPARE(decoded->steps.at(3).from, journal.steps.at(3).from);
    QCOMPARE(decoded->steps.at(3).request, 1);

    // A step that points past its file's paths is no intact journal.
    QByteArray broken = bytes;
    const qsizetype move = broken.indexOf("move\t0\t0\t2\n");
    QVERIFY(move >= 0);
    broken[move + 9] = '7';
    const qsizetype end = broken.lastIndexOf("\nend\t");
    const QByteArray body = broken.left(end + 1);
    broken = body + "end\t2\t4\t" + checksum(body) + '\n';
    QVERIFY(!decodeJournal(broken));
}

void TestJournal::checksumIsXxHash64()
{
    // The reference values of xxHash64 with seed 0: no tail, the one-byte,
    // four-byte and eight-byte tails, and 32-byte stripes.
    QCOMPARE(xxHash64(QByteArrayView()), 0xEF46DB3751D8E999ULL);
    QCOMPARE(xxHash64("a"), 0xD24EC4F1A98C6E5BULL);
    QCOMPARE(xxHash64("abc"), 0x44BC2CF5AD770999ULL);
    QCOMPARE(xxHash64("asdf"), 0x415872F599CEA71EULL);
    QCOMPARE(xxHash64("Nobody inspects the spammish repetition"), 0xFBCEA83C8A378BF1ULL);
}

void TestJournal::firstVersionIsStillRead()
{
    const QString folder = QStringLiteral("/home/user/講義/");
    Journal journal;
    journal.files = { { { 2049, 131 }, folder + QStringLiteral("第1回.txt"), folder + QStringLiteral("第2回.txt"),
                          { folder + QStringLiteral(".vemora-7") } },
        { { 2049, 132 }, folder + QStringLiteral("第2回.txt"), folder + QStringLiteral("50%\t.txt"), {} } };
    journal.steps = { { 0, folder + QStringLiteral("第1回.txt"), folder + QStringLiteral(".vemora-7") },
        { 1, folder + QStringLiteral("第2回.txt"), folder + QStringLiteral("50%\t.txt") },
        { 0, folder + QStringLiteral(".vemora-7"), folder + QStringLiteral("第2回.txt") },
        { 1, QStringLiteral("/elsewhere/a"), QStringLiteral("/elsewhere/b") } };
    journal.files[0].size = 1234;
    journal.files[0].modified = 1767225600123456789;
    const QByteArray written = encodeJournal(journal);
    QVERIFY(written.startsWith("VEMORA RENAME JOURNAL 3\n"));
    QVERIFY(written.contains("\nfile\t2049\t131\t1234\t1767225600123456789\t/home/"));
    QVERIFY(written.contains("\nfile\t2049\t132\t-1\t0\t/home/"));
    QCOMPARE(asFirstVersion(written), firstVersionJournal);
    const QByteArray second = asEarlierVersion(written, 2);

    for (const QByteArray &bytes : { written, second, firstVersionJournal }) {
        const auto decoded = decodeJournal(bytes);
        QVERIFY(decoded);
        QCOMPARE(decoded->files.size(), journal.files.size());
        for (int i = 0; i < journal.files.size(); ++i) {
            QCOMPARE(decoded->files.at(i).id, journal.files.at(i).id);
            QCOMPARE(decoded->files.at(i).source, journal.files.at(i).source);
            QCOMPARE(decoded->files.at(i).target, journal.files.at(i).target);
            QCOMPARE(decoded->files.at(i).temporaries, journal.files.at(i).temporaries);
            // Only the third version knows sizes and times.
            QCOMPARE(decoded->files.at(i).size, bytes == written ? journal.files.at(i).size : -1);
            QCOMPARE(decoded->files.at(i).modified, bytes == written ? journal.files.at(i).modified : 0);
        }
        QCOMPARE(decoded->steps.size(), journal.steps.size());
        for (int i = 0; i < journal.steps.size(); ++i) {
            QCOMPARE(decoded->steps.at(i).request, journal.steps.at(i).request);
            QCOMPARE(decoded->steps.at(i).from, journal.steps.at(i).from);
            QCOMPARE(decoded->steps.at(i).to, journal.steps.at(i).to);
        }
    }

    // Each version is checked by its own checksum only; a changed byte is
    // refused in both.
    auto withSum = [](const QByteArray &bytes, const QByteArray &sum) {
        const qsizetype endLine = bytes.lastIndexOf("\nend\t");
        return bytes.left(endLine + 1) + "end\t2\t4\t" + sum + '\n';
    };
    const QByteArray firstBody = firstVersionJournal.left(firstVersionJournal.lastIndexOf("\nend\t") + 1);
    const QByteArray body = written.left(written.lastIndexOf("\nend\t") + 1);
    QVERIFY(!decodeJournal(withSum(firstVersionJournal, checksum(firstBody))));
    QVERIFY(!decodeJournal(withSum(written, firstVersionChecksum(body))));
    for (QByteArray bytes : { written, firstVersionJournal }) {
        bytes[bytes.indexOf("move\t1") + 5] = '0';
        QVERIFY(!decodeJournal(bytes));
    }
}

void TestJournal::pathsAreEscapedUtf8_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("long ASCII path") << QStringLiteral("/home/user/Documents/lectures/2026/a_b-c.d.txt");
    QTest::newRow("kanji after a long ASCII run") << QStringLiteral("/home/user/files/講義資料_0001.txt");
    QTest::newRow("escapes at every offset of a run")
        << QStringLiteral("%abcdefgh%ijklmno\tpqrstu\x7Fvwxyzabc\ndefghij%");
    QTest::newRow("escape right after kanji") << QStringLiteral("第%1回\r\n講義abcdefghi");
    QTest::newRow("emoji among ASCII") << QStringLiteral("/abcdefg\U0001F600hijklmnop");
    QTest::newRow("lone surrogate after a long run")
        << QStringLiteral("/abcdefghijklmnop") + QChar(0xDC00) + QStringLiteral("qrstuvwxyz");
    QTest::newRow("lone high surrogate at the end") << QStringLiteral("/abcdefghij") + QChar(0xD800);
    QTest::newRow("short") << QStringLiteral("/é");
}

// A Shift_JIS name is journaled as its own bytes, so that recovery gives
// back exactly the old name.
void TestJournal::shiftJisPathsKeepTheirBytes()
{
    const QString sjis = pathFromNative(QByteArrayView("/d/\x8e\x91\x97\xbf/\x8d\x75\x8b\x60.txt"));
    const QString utf8 = QStringLiteral("/d/資料/講義.txt");
    Journal journal;
    journal.files = { { { 1, 2 }, sjis, utf8, { pathFromNative(QByteArrayView("/d/\x8e\x91\x97\xbf/.vemora-1")) } } };
    journal.steps = { { 0, sjis, utf8 } };
    const QByteArray bytes = encodeJournal(journal);
    QVERIFY(bytes.contains("\t/d/\x8e\x91\x97\xbf/\x8d\x75\x8b\x60.txt\t"));
    const auto decoded = decodeJournal(bytes);
    QVERIFY(decoded);
    QCOMPARE(decoded->files.at(0).source, sjis);
    QCOMPARE(decoded->files.at(0).target, utf8);
    QCOMPARE(decoded->files.at(0).temporaries, journal.files.at(0).temporaries);
    QCOMPARE(decoded->steps.at(0).from, sjis);
}

// A path is its UTF-8 bytes (as toUtf8() gives them), controls and "%"
// escaped, and reads back as those bytes say.
void TestJournal::pathsAreEscapedUtf8()
{
    QFETCH(QString, path);
    QByteArray escaped;
    for (const char c : path.toUtf8()) {
        const uchar u = uchar(c);
        escaped += u < 0x20 || u == 0x7F || u == '%' ? '%' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper()
                                                     : QByteArray(1, c);
    }
    Journal journal;
    journal.files = { { { 1, 2 }, path, QStringLiteral("/t"), { path + QStringLiteral(".tmp") } } };
    const QByteArray bytes = encodeJournal(journal);
    QVERIFY(bytes.contains("\nfile\t1\t2\t-1\t0\t" + escaped + "\t/t\t" + escaped + ".tmp\n"));
    const auto decoded = decodeJournal(bytes);
    QVERIFY(decoded);
    QCOMPARE(decoded->files.at(0).source, QString::fromUtf8(path.toUtf8()));
}

void TestJournal::killedAfterEveryStep_data()
{
    addCrashAtStepColumns();
    QTest::addColumn<bool>("remounted");
    // Steps are counted in init(); the plan has 12.
    addCrashAtStepRowsAt(stepsUpTo(12), "killed after %d steps", "the old names", false);
    addCrashAtStepRowsAt(stepsUpTo(12), "killed after %d steps, mounted again", "the old names", true);
}

// Whenever the run is killed, recovery puts every file at one consistent set
// of names, with its own content, and leaves no journal and no temporary name.
void TestJournal::killedAfterEveryStep()
{
    QFETCH(int, killAfter);
    QFETCH(bool, back);
    QFETCH(bool, remounted);
    QCOMPARE(m_steps, 12);

    runKilledChild(killAfter);
    if (QTest::currentTestFailed())
        return;
    // The question shows, for each answer, every file that it would move.
    const Listing before = listing(m_files->path());
    auto movedFrom = [&](const Listing &goal) {
        int n = 0;
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            n += goal.value(it.key()) != it.value();
        return n;
    };
    RemountedCalls mountedAgain;
    m_ui.answers << (back ? Answer::Yes : Answer::No);
    if (remounted)
        m_app->renameCalls = &mountedAgain;
    QVERIFY(recoverInterruptedRenames(*m_app));
    m_app->renameCalls = nullptr;
    const QStringList details = m_ui.shown.at(0).details.split(QStringLiteral("いいえ："));
    QCOMPARE(details.size(), 2);
    QVERIFY(details.at(0).startsWith(QStringLiteral("はい：変更前の名前に戻します\n")));
    QCOMPARE(int(details.at(0).count(QStringLiteral(" → "))), movedFrom(oldNames()));
    QCOMPARE(int(details.at(1).count(QStringLiteral(" → "))), movedFrom(newNames()));
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), 1);
    QCOMPARE(m_ui.shown.at(0).text,
        QStringLiteral("前回の名前の変更は途中で中断されました。\r\n変更前の名前に戻しますか？"));
    QCOMPARE(m_ui.shown.at(0).title, QStringLiteral("Vemora"));
    QCOMPARE(listing(m_files->path()), back ? oldNames() : newNames());
    QVERIFY(!QFile::exists(journalPath(m_data->path())));
    QCOMPARE(QDir(m_data->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("report")).size(), 0);
}

void TestJournal::killedConvertingShiftJisNames_data()
{
    addCrashAtStepRows(stepsUpTo(6), "steps", "the Shift_JIS names");
}

// The conversion of Shift_JIS names cut short at any step is put right: back
// to exactly the old bytes, or on to the UTF-8 names.
void TestJournal::killedConvertingShiftJisNames()
{
    QFETCH(int, killAfter);
    QFETCH(bool, back);
    const QByteArray folder = QFile::encodeName(m_files->path()) + '/' + sjisFolder;
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    const RawListing old = shiftJisOldNames();
    for (auto it = old.constBegin(); it != old.constEnd(); ++it) {
        const int fd = ::open((folder + '/' + it.key()).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, it.value().constData(), size_t(it.value().size())), ssize_t(it.value().size()));
        ::close(fd);
    }
    // Qt cannot remove what it cannot name: the temporary folder's clean-up would leave these.
    const auto removeFiles = qScopeGuard([&] {
        const RawListing left = rawListing(folder);
        for (auto it = left.constBegin(); it != left.constEnd(); ++it)
            ::unlink((folder + '/' + it.key()).constData());
        ::rmdir(folder.constData());
    });
    QCOMPARE(planRenames(shiftJisRequestsIn(m_files->path()), systemRenameCalls()).stepCount(), 6);

    runKilledChild(killAfter, true);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(recover(back ? Answer::Yes : Answer::No));
    QCOMPARE(rawListing(folder), back ? shiftJisOldNames() : shiftJisNewNames());
    QVERIFY(!QFile::exists(journalPath(m_data->path())));
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("report")).size(), 0);
}

// Mounted again, and every file of one size and time: by name alone, a file
// at a name two steps may have left is no one's for sure. Those are left
// where they are and reported under every name they may have, their journal
// is kept, and the rest is settled.
void TestJournal::lookalikesAreNotGuessedAfterARemount()
{
    const QDateTime sameTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    for (const QString &name : oldNames().keys()) {
        QFile f(m_files->filePath(name));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(sameTime, QFileDevice::FileModificationTime));
    }
    runKilledChild(2); // c>d and b>c done
    if (QTest::currentTestFailed())
        return;
    const Listing before = listing(m_files->path());
    RemountedCalls mountedAgain;
    m_ui.answers << Answer::Yes;
    m_app->renameCalls = &mountedAgain;
    QVERIFY(recoverInterruptedRenames(*m_app));
    m_app->renameCalls = nullptr;

    // Every file once, with its content.
    const Listing after = listing(m_files->path());
    QList<QByteArray> contents = after.values();
    QList<QByteArray> expected = oldNames().values();
    std::sort(contents.begin(), contents.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(contents, expected);
    // The lookalikes stayed; the plain rename and the case-only one went back.
    for (const char *name : { "c", "d", "e", "f", "g", "h", "i" })
        QCOMPARE(after.value(QLatin1String(name)), before.value(QLatin1String(name)));
    QCOMPARE(after.value(QStringLiteral("j")), QByteArray("content of j"));
    QCOMPARE(after.value(QStringLiteral("l")), QByteArray("content of l"));

    const auto reports = m_ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    const QString text = reports.at(0).text;
    QCOMPARE(text.count(QStringLiteral("\r\n")), 7); // b, c, e, f, g, h, i
    QVERIFY(text.contains(m_files->filePath(QStringLiteral("b")) + QStringLiteral("（同じ大きさと日時")));
    // The three-cycle's temporary name is among the names each of its files may have.
    QVERIFY(text.contains(QStringLiteral("/.vemora-")));
    QVERIFY(!QFile::exists(journalPath(m_data->path())));
    QCOMPARE(QDir(m_data->path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("rename.journal.unsettled") });
}

void TestJournal::firstVersionJournalIsRecovered_data()
{
    QTest::addColumn<int>("killAfter");
    QTest::addColumn<bool>("back");
    QTest::newRow("inside the three-cycle, back to the old names") << 5 << true;
    QTest::newRow("inside the three-cycle, run finished") << 5 << false;
    QTest::newRow("before the last rename, back to the old names") << 11 << true;
}

// A run of the previous version cut short: its journal is acted on after
// the upgrade as it was before.
void TestJournal::firstVersionJournalIsRecovered()
{
    QFETCH(int, killAfter);
    QFETCH(bool, back);

    runKilledChild(killAfter);
    if (QTest::currentTestFailed())
        return;
    QFile file(journalPath(m_data->path()));
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray old = asFirstVersion(file.readAll());
    QVERIFY(file.resize(0));
    QCOMPARE(file.write(old), old.size());
    file.close();

    QVERIFY(recover(back ? Answer::Yes : Answer::No));
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), 1);
    QCOMPARE(listing(m_files->path()), back ? oldNames() : newNames());
    QVERIFY(!QFile::exists(journalPath(m_data->path())));
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("report")).size(), 0);
}

void TestJournal::cutBetweenLinkAndUnlink_data()
{
    QTest::addColumn<bool>("back");
    QTest::newRow("back to the old names") << true;
    QTest::newRow("run finished") << false;
}

// Where the file system has no RENAME_NOREPLACE a move is link, then unlink:
// killed in between, the file has both names. Recovery keeps one.
void TestJournal::cutBetweenLinkAndUnlink()
{
    QFETCH(bool, back);
    runKilledChild(0);
    if (QTest::currentTestFailed())
        return;
    // The first step of the plan is c>d.
    QCOMPARE(
        systemRenameCalls().link(m_files->filePath(QStringLiteral("c")), m_files->filePath(QStringLiteral("d"))), 0);
    QVERIFY(recover(back ? Answer::Yes : Answer::No));
    QCOMPARE(listing(m_files->path()), back ? oldNames() : newNames());
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("report")).size(), 0);
}

// The real calls, but unlinking path fails as on a volume that no longer
// lets a name go.
class NoUnlinkCalls : public RenameCalls {
public:
    explicit NoUnlinkCalls(const QString &path)
        : m_path(path)
    {
    }
    int renameNoReplace(const QString &from, const QString &to) override { return real().renameNoReplace(from, to); }
    int link(const QString &from, const QString &to) override { return real().link(from, to); }
    int unlink(const QString &path) override { return path == m_path ? EACCES : real().unlink(path); }
    int renameReplacing(const QString &from, const QString &to) override { return real().renameReplacing(from, to); }
    int lstat(const QString &path, FileId *id) override { return real().lstat(path, id); }
    int status(const QString &path, FileStatus *status) override { return real().status(path, status); }
    QStringList entryNames(const QString &folder) override { return real().entryNames(folder); }

private:
    static RenameCalls &real() { return systemRenameCalls(); }
    QString m_path;
};

// Cut between link and unlink, where the second name then cannot go: the
// file keeps both names, and the user is told which one stayed.
void TestJournal::secondNameThatStaysIsReported()
{
    runKilledChild(0);
    if (QTest::currentTestFailed())
        return;
    const QString second = m_files->filePath(QStringLiteral("d"));
    QCOMPARE(systemRenameCalls().link(m_files->filePath(QStringLiteral("c")), second), 0);
    NoUnlinkCalls calls(second);
    m_ui.answers << Answer::Yes;
    m_app->renameCalls = &calls;
    QVERIFY(recoverInterruptedRenames(*m_app));
    m_app->renameCalls = nullptr;

    Listing expected = oldNames();
    expected.insert(QStringLiteral("d"), expected.value(QStringLiteral("c")));
    QCOMPARE(listing(m_files->path()), expected);
    const auto reports = m_ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports.at(0).text.contains(second + QStringLiteral("（")));
}

void TestJournal::filesChangedBySomeoneElse_data()
{
    QTest::addColumn<bool>("moveAway"); // else: another file takes its old name
    QTest::newRow("a file moved away is reported") << true;
    QTest::newRow("a file whose old name was taken is reported") << false;
}

// Killed in the middle of the cycle, after the plain rename j>k: someone then
// moves k elsewhere, or puts a new file at j. The rest goes back.
void TestJournal::filesChangedBySomeoneElse()
{
    QFETCH(bool, moveAway);
    runKilledChild(6);
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir elsewhere;
    if (moveAway) {
        QVERIFY(QFile::rename(m_files->filePath(QStringLiteral("k")), elsewhere.filePath(QStringLiteral("k"))));
    } else {
        QFile f(m_files->filePath(QStringLiteral("j")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("someone else's");
    }
    QVERIFY(recover(Answer::Yes));

    Listing expected = oldNames();
    if (moveAway) {
        expected.remove(QStringLiteral("j"));
    } else {
        expected.insert(QStringLiteral("j"), "someone else's");
        expected.insert(QStringLiteral("k"), "content of j");
    }
    QCOMPARE(listing(m_files->path()), expected);
    // Asked once: the journal kept for the file is tried at the next start.
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), 1);
    QVERIFY(m_ui.unexpected.isEmpty());
    const auto reports = m_ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("復元できなかったファイル"));
    QCOMPARE(reports.at(0).label, QStringLiteral("以下のファイルは元に戻せませんでした"));
    QCOMPARE(reports.at(0).text.count(QStringLiteral("\r\n")), 1);
    QVERIFY(reports.at(0).text.startsWith(m_files->filePath(moveAway ? QStringLiteral("j") : QStringLiteral("k"))));
    QVERIFY(!QFile::exists(journalPath(m_data->path())));
}

void TestJournal::damagedJournalIsSetAside_data()
{
    QTest::addColumn<int>("killAfter");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("back"); // はい to the question about temporary names
    // Steps 4 to 8 open and close the cycle and the swap through temporary names.
    for (int k : { 0, 4, 5, 6, 7, 9, 12 }) {
        for (const char *damage : { "truncated", "cut at a line end", "one byte changed", "emptied" })
            QTest::addRow("killed after %d steps, %s", k, damage) << k << QString::fromLatin1(damage) << true;
    }
    QTest::newRow("killed after 6 steps, truncated, the folder shown") << 6 << "truncated" << false;
    QTest::newRow("killed after 6 steps, emptied, the folder shown") << 6 << "emptied" << false;
}

// A damaged journal is set aside, never acted on; but the files its run left
// under temporary names are looked for in the folders it names (or its
// index, where nothing of it can be read), listed, and given back their old
// names where it still tells them. None is left unshown.
void TestJournal::damagedJournalIsSetAside()
{
    QFETCH(int, killAfter);
    QFETCH(QString, damage);
    QFETCH(bool, back);
    runKilledChild(killAfter);
    if (QTest::currentTestFailed())
        return;
    const QString path = journalPath(m_data->path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    if (damage == QLatin1String("truncated"))
        bytes.chop(10);
    else if (damage == QLatin1String("cut at a line end"))
        bytes.chop(1);
    else if (damage == QLatin1String("emptied"))
        bytes.clear();
    else
        bytes[bytes.size() / 2] = bytes.at(bytes.size() / 2) ^ 1;
    f.resize(0);
    f.seek(0);
    f.write(bytes);
    f.close();
    const Listing before = listing(m_files->path());
    QStringList temporaries;
    for (const QString &name : before.keys()) {
        if (name.startsWith(QLatin1String(".vemora-")))
            temporaries << name;
    }

    if (!temporaries.isEmpty())
        m_ui.answers << (back ? Answer::Yes : Answer::No);
    QVERIFY(recoverInterruptedRenames(*m_app));
    QVERIFY(m_ui.unexpected.isEmpty());
    // Reported once and kept, untouched, beside where it was.
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("warning")).size(), 1);
    QVERIFY(!QFile::exists(path));
    QFile kept(path + QStringLiteral(".damaged"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), bytes);
    QVERIFY(m_ui.shownOfKind(QStringLiteral("warning")).at(0).text.contains(kept.fileName()));

    const QList<ScriptedUserInterface::Shown> asked = m_ui.shownOfKind(QStringLiteral("yesNoCancel"));
    QCOMPARE(asked.size(), temporaries.isEmpty() ? 0 : 1);
    const Listing after = listing(m_files->path());
    // Every file is still there once, with its content.
    QList<QByteArray> contentsBefore = before.values();
    QList<QByteArray> contentsAfter = after.values();
    std::sort(contentsBefore.begin(), contentsBefore.end());
    std::sort(contentsAfter.begin(), contentsAfter.end());
    QCOMPARE(contentsAfter, contentsBefore);
    if (temporaries.isEmpty())
        return;
    const QString reportText = m_ui.shownOfKind(QStringLiteral("report")).isEmpty()
        ? QString()
        : m_ui.shownOfKind(QStringLiteral("report")).at(0).text;
    for (const QString &t : std::as_const(temporaries)) {
        QVERIFY(asked.at(0).details.contains(m_files->filePath(t)));
        // Given back its old name, or listed with its folder.
        const bool stays = after.contains(t);
        QCOMPARE(reportText.contains(m_files->filePath(t)), stays);
        if (!stays) {
            const QString name = QString::fromLatin1(before.value(t).mid(int(strlen("content of "))));
            QCOMPARE(after.value(name), before.value(t));
        }
    }
    if (!back) {
        QCOMPARE(after, before);
        QCOMPARE(m_ui.shownOfKind(QStringLiteral("folder")).size(), 1);
        QCOMPARE(m_ui.shownOfKind(QStringLiteral("folder")).at(0).text, m_files->path() + QLatin1Char('/'));
    }
    // A journal cut short still tells each temporary name's old name: a file
    // stays only where that name is taken (by the file a cycle moved there).
    if (damage != QLatin1String("emptied") && damage != QLatin1String("one byte changed") && back) {
        for (const QString &line : reportText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            QVERIFY2(line.endsWith(QStringLiteral("に戻せませんでした：同じ名前のファイルが既にあります）")),
                qPrintable(line));
    }

    // The next start asks again only about what is left.
    m_ui.shown.clear();
    const bool left = !reportText.isEmpty();
    if (left)
        m_ui.answers << Answer::Cancel;
    QVERIFY(recoverInterruptedRenames(*m_app));
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), left ? 1 : 0);
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("warning")).size(), 0);
}

void TestJournal::cancelAsksAgainNextTime()
{
    runKilledChild(6);
    if (QTest::currentTestFailed())
        return;
    const Listing before = listing(m_files->path());
    QVERIFY(!recover(Answer::Cancel));
    QCOMPARE(listing(m_files->path()), before);
    QVERIFY(recover(Answer::No));
    QCOMPARE(m_ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), 2);
    QCOMPARE(listing(m_files->path()), newNames());
}

void TestJournal::noJournalNoQuestion()
{
    QVERIFY(recoverInterruptedRenames(*m_app));
    QVERIFY(m_ui.shown.isEmpty());
}

// A new run would need the journal's place: the one left over is settled
// first, and while it is left, nothing is renamed.
void TestJournal::leftoverJournalIsSettledBeforeTheNextRun()
{
    runKilledChild(6);
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir other;
    QFile f(other.filePath(QStringLiteral("x.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    m_app->list.setRows(2);
    m_app->list.setText(1, colPath, f.fileName());
    m_app->list.setText(1, colAfter, QStringLiteral("y"));

    bool cancelled = false;
    m_ui.answers << Answer::Cancel;
    cancelled = applyRenames(*m_app) == RenameEnd::Cancelled;
    QVERIFY(cancelled); // the caller keeps the list
    QVERIFY(QFile::exists(f.fileName()));
    QVERIFY(QFile::exists(journalPath(m_data->path())));

    m_ui.answers << Answer::Yes;
    cancelled = false;
    cancelled = applyRenames(*m_app) == RenameEnd::Cancelled;
    QCOMPARE(listing(m_files->path()), oldNames());
    QCOMPARE(QDir(other.path()).entryList(QDir::Files), QStringList { QStringLiteral("y.txt") });
    QVERIFY(!QFile::exists(journalPath(m_data->path())));
}

void TestJournal::indexStandsBesideARunWithTemporaryNames_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("temporaryNames");
    QTest::newRow("a swap goes through a temporary name") << 6 << 2 << true;
    QTest::newRow("a chain into a free name gives none") << 0 << 3 << false;
}

// The index beside the journal tells a start where to look for temporary
// names should the journal itself be lost: it is on the disk for every move of
// a run that gives files such names, and a run that gives none writes none.
void TestJournal::indexStandsBesideARunWithTemporaryNames()
{
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(bool, temporaryNames);
    const QString path = journalPath(m_data->path());
    const QString index = journalFoldersPath(path);
    RenameFaultCalls calls;
    QList<bool> indexAtMoves;
    calls.beforeMove = [&](int, const QString &, const QString &) {
        QVERIFY(QFile::exists(path));
        indexAtMoves << QFile::exists(index);
    };
    const RenamePlan plan = planRenames(requestsIn(m_files->path()).mid(first, count), calls);
    for (const RenameOutcome &o : performJournaledPlan(plan, calls, path))
        QCOMPARE(o.status, RenameStatus::Done);
    QCOMPARE(indexAtMoves, QList<bool>(plan.stepCount(), temporaryNames));
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(index));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && (qstrcmp(argv[1], "--child") == 0 || qstrcmp(argv[1], "--child-sjis") == 0))
        return runChild(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), QString::fromLocal8Bit(argv[4]),
            qstrcmp(argv[1], "--child-sjis") == 0);
    TestJournal test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journal.moc"
