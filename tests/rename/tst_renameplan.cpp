/*
 * Tests the renaming of files in three layers: the single move that must not replace anything, the
 * planner that orders or refuses requests, and the run that carries out a plan and reports where
 * each file ended. Most tests build a temporary folder, pass requests to planRenames and the plan
 * to performRenamePlan, then compare the outcomes and the folder's real content with what was
 * expected. The helpers work out the expected statuses and listings without the planner, so that
 * planner and run are checked against something independent. Faults, foreign files and
 * case-folding lookups come in through RenameFaultCalls or classes derived from it.
 */
#include "io/pathnames.h"
#include "rename/renamecalls.h"
#include "rename/renameplan.h"
#include "renamefaultcalls.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>

namespace {

using Listing = QMap<QString, QByteArray>;

// A failed check here returns from this helper only; the calling test is marked as failed but runs
// on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(content), content.size());
}

// Every entry of the folder (hidden ones too) with its content.
Listing listing(const QString &dir)
{
    Listing result;
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        QFile f(dir + QLatin1Char('/') + name);
        // An entry that cannot be opened, such as a dangling link, still gets a place in the map,
        // so its name takes part in the comparisons.
        result.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return result;
}

// Words make a failed comparison of status lists readable. The switch has no default, which lets a
// compiler warn when an enumerator is added without a case here.
QString statusName(RenameStatus s)
{
    switch (s) {
    case RenameStatus::Unchanged:
        return QStringLiteral("unchanged");
    case RenameStatus::Planned:
        return QStringLiteral("planned");
    case RenameStatus::Refused:
        return QStringLiteral("refused");
    case RenameStatus::Missing:
        return QStringLiteral("missing");
    case RenameStatus::Done:
        return QStringLiteral("done");
    case RenameStatus::Failed:
        return QStringLiteral("failed");
    case RenameStatus::Stranded:
        return QStringLiteral("stranded");
    case RenameStatus::Stopped:
        return QStringLiteral("stopped");
    }
    return QString();
}

QStringList statusNames(const QVector<RenameOutcome> &outcomes)
{
    QStringList names;
    for (const RenameOutcome &o : outcomes)
        names << statusName(o.status);
    return names;
}

// The listing that the outcomes claim: every requested file where its outcome
// says, everything else as it was.
Listing claimedListing(const Listing &before, const QString &dir, const QVector<RenameRequest> &requests,
    const QVector<RenameOutcome> &outcomes)
{
    // Works in two passes because targets may also be sources. For a swap of a and b in one pass,
    // row a would write its content under b and row b would then remove that entry again. Contents
    // are therefore taken from the untouched earlier listing, sources are removed first, and the
    // new names go in last.
    Listing after = before;
    QMap<QString, QByteArray> moved;
    for (int i = 0; i < requests.size(); ++i) {
        const QString from = fileNameOf(requests.at(i).source);
        const QString to = outcomes.at(i).finalPath;
        // A row whose file stayed put, or whose source was not there to begin with, changes
        // nothing.
        if (to == requests.at(i).source || !before.contains(from))
            continue;
        // A file claimed outside the folder makes the comparison fail.
        const QString key
            = folderOfPath(to) == dir + QLatin1Char('/') ? fileNameOf(to) : QStringLiteral("<outside> ") + to;
        // If two outcomes claim the same name, the second overwrites the first here, and the
        // listing comes out one entry short, so the comparison fails.
        moved.insert(key, before.value(from));
        after.remove(from);
    }
    for (auto it = moved.constBegin(); it != moved.constEnd(); ++it)
        after.insert(it.key(), it.value());
    return after;
}

// A random set of requests over files f000..: some files rotated in small
// groups (cycles, and fixed points that stay), some sent to random names among
// the other files and a small pool of fresh ones (chains, two rows with one
// target, targets held by files that stay), now and then into a cycle, which
// breaks it; the rest left alone.
QVector<RenameRequest> randomRequests(const QString &dir, int files, quint32 seed)
{
    // The generator depends on nothing but the seed, so one seed gives the same names in the same
    // order in any folder. stopAfterEveryStep relies on this when it rebuilds its folder for each
    // step.
    QRandomGenerator random(seed);
    auto fileName = [](int i) { return QStringLiteral("f%1.dat").arg(i, 3, 10, QLatin1Char('0')); };
    auto path = [&](int i) { return dir + QLatin1Char('/') + fileName(i); };
    QVector<int> rotated;
    QVector<int> others;
    // About four files in ten go into the rotated groups.
    for (int i = 0; i < files; ++i)
        (random.bounded(10) < 4 ? rotated : others).append(i);
    QVector<RenameRequest> requests;
    std::shuffle(rotated.begin(), rotated.end(), random);
    for (int first = 0; first < rotated.size();) {
        // Groups have one to five files, cut short by what is left of the list. A group of one
        // maps a file to its own name, which is the fixed point.
        const int size = qMin(1 + int(random.bounded(5)), int(rotated.size()) - first);
        // The modulo closes the circle: in a group of three, file 0 takes the name of file 1, 1
        // that of 2, and 2 that of 0.
        for (int k = 0; k < size; ++k)
            requests.append({ path(rotated.at(first + k)), fileName(rotated.at(first + (k + 1) % size)) });
        first += size;
    }
    for (int i : others) {
        // About half of the files outside the groups get no request, so their names stay held.
        if (random.bounded(2) == 0)
            continue;
        QString name;
        // One request in twenty may hit any file, including a rotated one. That name then has two
        // rows wanting it, and if this one comes first after the final shuffle, the group's own
        // row is refused and the cycle is broken.
        if (random.bounded(20) == 0)
            name = fileName(random.bounded(files));
        else if (random.bounded(2) == 0)
            name = fileName(others.at(random.bounded(int(others.size()))));
        else
            name = QStringLiteral("n%1.dat").arg(random.bounded(files / 4 + 1));
        // The pool is small so that rows collide: 300 files give the 76 names n0 to n75, 40 files
        // give 11.
        requests.append({ path(i), name });
    }
    // Row order decides which of two rivals keeps a target, so it must not follow the way the
    // requests were generated.
    std::shuffle(requests.begin(), requests.end(), random);
    return requests;
}

// The names must match those built in randomRequests, so 7 becomes f007.dat in both. The number in
// the content makes each file recognisable after it has moved.
void makeFiles(const QString &dir, int files)
{
    for (int i = 0; i < files; ++i)
        writeFile(dir + QStringLiteral("/f%1.dat").arg(i, 3, 10, QLatin1Char('0')),
            "content of file " + QByteArray::number(i));
}

// What a run without faults must give, worked out without the planner: the
// first row for each target keeps it; a target that exists must be freed by a
// row that itself goes ahead.
QStringList expectedStatuses(const QString &dir, const QVector<RenameRequest> &requests)
{
    const int n = int(requests.size());
    QStringList status(n);
    QSet<QString> targets;
    QSet<QString> sources;
    // First pass: rivalry between rows only, in row order. A refused row claims neither its target
    // nor its source, so a later row may still have them.
    for (int i = 0; i < n; ++i) {
        const QString target = dir + QLatin1Char('/') + requests.at(i).newName;
        // The name of an unchanged row is not added to the targets. It needs no entry there,
        // because the second pass finds the file on disk and not among those leaving.
        if (target == requests.at(i).source)
            status[i] = QStringLiteral("unchanged");
        else if (targets.contains(target) || sources.contains(requests.at(i).source))
            status[i] = QStringLiteral("refused");
        else {
            targets.insert(target);
            sources.insert(requests.at(i).source);
            status[i] = QStringLiteral("done");
        }
    }
    // Refusals spread backwards along chains, so this repeats until a pass changes nothing. With
    // a>b, b>c and a c that stays, the first pass refuses b>c; only in the next is b no longer
    // leaving, which refuses a>b. It ends because each repeated pass has turned at least one
    // "done" into "refused".
    for (bool changed = true; changed;) {
        changed = false;
        // Collected anew for each pass, since a row refused in the last one no longer frees its
        // source.
        QSet<QString> leaving;
        for (int i = 0; i < n; ++i) {
            if (status.at(i) == QLatin1String("done"))
                leaving.insert(requests.at(i).source);
        }
        for (int i = 0; i < n; ++i) {
            const QString target = dir + QLatin1Char('/') + requests.at(i).newName;
            // Looks at the real folder, so the function has to be called before the plan is
            // performed.
            if (status.at(i) == QLatin1String("done") && QFile::exists(target) && !leaving.contains(target)) {
                status[i] = QStringLiteral("refused");
                changed = true;
            }
        }
    }
    return status;
}

} // namespace

// Each _data function supplies the rows for the test of the same name. The tests that touch files
// make a temporary folder of their own, so no row sees what another left behind.
class TestRenamePlan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void moveWithoutReplacing_data();
    void moveWithoutReplacing();
    void planAndPerform_data();
    void planAndPerform();
    void hardLinkTargetIsRefused();
    void danglingSymlinkTargetIsRefused();
    void caseOnlyRenameOnCaseInsensitiveLookup();
    void spellingsOfOneNameClashWhereTheVolumeFoldsCase_data();
    void spellingsOfOneNameClashWhereTheVolumeFoldsCase();
    void manyTargetsInOneFolder_data();
    void manyTargetsInOneFolder();
    void listingGivesWhatLookupsGive();
    void listedFolder_data();
    void listedFolder();
    void rowsOfManyFoldersInterleaved();
    void folderSwappedIsNotFollowed_data();
    void folderSwappedIsNotFollowed();
    void randomPlans_data();
    void randomPlans();
    void stopAfterEveryStep_data();
    void stopAfterEveryStep();
    void fileAppearingAfterPlanningIsNotReplaced_data();
    void fileAppearingAfterPlanningIsNotReplaced();
    void everyErrorOfARenameIsSaid();

private:
    QTemporaryDir m_dir;
};

void TestRenamePlan::moveWithoutReplacing_data()
{
    // The two error columns are the answers forced on the first two ways of moving, with 0 for no
    // forced error. The result is an errno value, 0 for success, and the last column is the exact
    // sequence of logged calls, so a needless or missing fallback fails the row as well.
    QTest::addColumn<int>("noReplaceError");
    QTest::addColumn<int>("linkError");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<RenameCall>>("calls");

    const QList<RenameCall> noReplace { RenameCall::NoReplace };
    const QList<RenameCall> viaLink { RenameCall::NoReplace, RenameCall::Link, RenameCall::Unlink };
    const QList<RenameCall> linkOnly { RenameCall::NoReplace, RenameCall::Link };
    const QList<RenameCall> viaRename { RenameCall::NoReplace, RenameCall::Link, RenameCall::Rename };
    QTest::newRow("NOREPLACE moves to a free name") << 0 << 0 << false << 0 << noReplace;
    QTest::newRow("NOREPLACE refuses a taken name") << 0 << 0 << true << EEXIST << noReplace;
    QTest::newRow("without NOREPLACE (NFS, FUSE): link and unlink") << EINVAL << 0 << false << 0 << viaLink;
    QTest::newRow("without NOREPLACE: link refuses a taken name") << EINVAL << 0 << true << EEXIST << linkOnly;
    QTest::newRow("without hard links (FAT): lstat, then rename") << EINVAL << EPERM << false << 0 << viaRename;
    // The log must end at the link: plain rename() replaces an existing target, so it may not even
    // be tried once the lookup has found one.
    QTest::newRow("without hard links: a taken name is still refused") << EINVAL << EPERM << true << EEXIST << linkOnly;
}

void TestRenamePlan::moveWithoutReplacing()
{
    QFETCH(int, noReplaceError);
    QFETCH(int, linkError);
    QFETCH(bool, targetExists);
    QFETCH(int, result);
    QFETCH(QList<RenameCall>, calls);

    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("from.txt"));
    const QString to = dir.filePath(QStringLiteral("to.txt"));
    writeFile(from, "source");
    if (targetExists)
        writeFile(to, "target");

    RenameFaultCalls fs;
    fs.noReplaceError = noReplaceError;
    fs.linkError = linkError;
    // The leading :: is needed, as the test method has the same name as the function it tests.
    QCOMPARE(::moveWithoutReplacing(fs, from, to), MoveResult::ofError(result));
    QCOMPARE(fs.log, calls);

    Listing expected;
    // The rows that expect an error all have an existing target, so after a failure both files
    // must be there with their own content. After a success the old name must be gone, which also
    // catches a link left without its unlink.
    if (result == 0)
        expected.insert(QStringLiteral("to.txt"), "source");
    else
        expected = { { QStringLiteral("from.txt"), "source" }, { QStringLiteral("to.txt"), "target" } };
    QCOMPARE(listing(dir.path()), expected);
}

void TestRenamePlan::planAndPerform_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("requests"); // "source>new name"
    QTest::addColumn<QStringList>("statuses");

    const QString done = QStringLiteral("done");
    const QString refused = QStringLiteral("refused");
    const QStringList ab { QStringLiteral("a"), QStringLiteral("b") };
    const QStringList abc { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };

    QTest::newRow("chain in row order a>b, b>c")
        << ab << QStringList { QStringLiteral("a>b"), QStringLiteral("b>c") } << QStringList { done, done };
    // The chain has to run from its free end, c, whatever the row order; moving a first would find
    // b still taken.
    QTest::newRow("chain against row order")
        << ab << QStringList { QStringLiteral("b>c"), QStringLiteral("a>b") } << QStringList { done, done };
    // Neither file can go first, as each target is held by the other: one must step aside, so that
    // two renames take three moves.
    QTest::newRow("swap goes through a temporary name")
        << ab << QStringList { QStringLiteral("a>b"), QStringLiteral("b>a") } << QStringList { done, done };
    QTest::newRow("three-cycle") << abc
                                 << QStringList { QStringLiteral("a>b"), QStringLiteral("b>c"), QStringLiteral("c>a") }
                                 << QStringList { done, done, done };
    QTest::newRow("cycle with a chain beside it")
        << abc << QStringList { QStringLiteral("a>b"), QStringLiteral("b>a"), QStringLiteral("c>d") }
        << QStringList { done, done, done };
    QTest::newRow("two rows, one target: the later is refused")
        << ab << QStringList { QStringLiteral("a>x"), QStringLiteral("b>x") } << QStringList { done, refused };
    QTest::newRow("target held by a file that stays")
        << ab << QStringList { QStringLiteral("a>b") } << QStringList { refused };
    // c has no row and stays, so b cannot leave, and b in turn still holds the name that a wants.
    QTest::newRow("target held by a file whose own rename is refused")
        << abc << QStringList { QStringLiteral("a>b"), QStringLiteral("b>c") } << QStringList { refused, refused };
    // A row that keeps its name is no rename: it frees nothing, so b is as taken as if it had no
    // row.
    QTest::newRow("target held by a file that is left alone")
        << ab << QStringList { QStringLiteral("a>b"), QStringLiteral("b>b") }
        << QStringList { refused, QStringLiteral("unchanged") };
    // The first row decides where the file goes; after it the source of the second would no longer
    // exist.
    QTest::newRow("same file in two rows: the later is refused")
        << ab << QStringList { QStringLiteral("a>x"), QStringLiteral("a>y") } << QStringList { done, refused };
    QTest::newRow("missing source is told apart")
        << ab << QStringList { QStringLiteral("gone>x"), QStringLiteral("a>y") }
        << QStringList { QStringLiteral("missing"), done };
    QTest::newRow("a slash would leave the folder")
        << ab << QStringList { QStringLiteral("a>sub/x") } << QStringList { refused };
    QTest::newRow("empty name") << ab << QStringList { QStringLiteral("a>") } << QStringList { refused };
    QTest::newRow("dot") << ab << QStringList { QStringLiteral("a>.") } << QStringList { refused };
    QTest::newRow("dot dot") << ab << QStringList { QStringLiteral("a>..") } << QStringList { refused };
    QTest::newRow("255 bytes is allowed")
        << ab << QStringList { QStringLiteral("a>") + QString(255, QLatin1Char('x')) } << QStringList { done };
    QTest::newRow("256 bytes is refused")
        << ab << QStringList { QStringLiteral("a>") + QString(256, QLatin1Char('x')) } << QStringList { refused };
    // The limit counts UTF-8 bytes, and this character takes three. 86 characters would pass a
    // count of characters, while 85 would be exactly 255 bytes.
    QTest::newRow("86 kana are 258 bytes: refused")
        << ab << QStringList { QStringLiteral("a>") + QString(86, QChar(0x3042)) } << QStringList { refused };
    QTest::newRow("case-only rename") << QStringList { QStringLiteral("a.txt") }
                                      << QStringList { QStringLiteral("a.txt>A.txt") } << QStringList { done };
}

void TestRenamePlan::planAndPerform()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, requests);
    QFETCH(QStringList, statuses);

    QTemporaryDir dir;
    // Each file contains its own original name, so files that end up under each other's names are
    // noticed, not just missing ones.
    for (const QString &f : files)
        writeFile(dir.filePath(f), f.toUtf8());
    const Listing before = listing(dir.path());

    QVector<RenameRequest> list;
    for (const QString &r : requests) {
        // Splits at the first separator; "a>" therefore gives an empty new name, which is what the
        // row for the empty name needs.
        const qsizetype sep = r.indexOf(QLatin1Char('>'));
        list.append({ dir.filePath(r.left(sep)), r.mid(sep + 1) });
    }
    const RenamePlan plan = planRenames(list, systemRenameCalls());
    // Nothing is touched while planning.
    QCOMPARE(listing(dir.path()), before);

    const QVector<RenameOutcome> outcomes = performRenamePlan(plan, systemRenameCalls());
    QCOMPARE(statusNames(outcomes), statuses);
    for (const RenameOutcome &o : outcomes) {
        if (o.status == RenameStatus::Refused)
            QVERIFY(!o.reason.isEmpty());
    }
    // Ties the reported final paths to the disk: correct statuses are not enough if a file lies
    // elsewhere than its outcome says.
    QCOMPARE(listing(dir.path()), claimedListing(before, dir.path(), list, outcomes));
}

void TestRenamePlan::hardLinkTargetIsRefused()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a")), "one file");
    // Both names now lead to the same file identity. A lookup alone would look like a case-only
    // rename on a volume that folds case, where the target also finds the source itself; here b is
    // an entry of its own and must not be given up.
    QCOMPARE(systemRenameCalls().link(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))), 0);
    const RenamePlan plan
        = planRenames({ { dir.filePath(QStringLiteral("a")), QStringLiteral("b") } }, systemRenameCalls());
    QCOMPARE(plan.outcomes.at(0).status, RenameStatus::Refused);
    QVERIFY(plan.outcomes.at(0).reason.contains(QStringLiteral("ハードリンク")));
    // rename() between two links of one file reports success and does nothing, so the row has to
    // be refused while planning, with no step left to run.
    QCOMPARE(plan.stepCount(), 0);
}

void TestRenamePlan::danglingSymlinkTargetIsRefused()
{
#ifndef Q_OS_UNIX
    QSKIP("needs symbolic links");
#endif
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a")), "data");
    // The link's target is never created. An existence check that follows links would call b free,
    // although the name is taken by the link.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), dir.filePath(QStringLiteral("b"))));
    const QVector<RenameRequest> requests { { dir.filePath(QStringLiteral("a")), QStringLiteral("b") } };
    const QVector<RenameOutcome> outcomes
        = performRenamePlan(planRenames(requests, systemRenameCalls()), systemRenameCalls());
    QCOMPARE(outcomes.at(0).status, RenameStatus::Refused);
    // Nothing may have been written or moved through the link, and the link must still point where
    // it did.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("nowhere"))));
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("b"))).symLinkTarget(), dir.filePath(QStringLiteral("nowhere")));
}

// On a case-insensitive file system the lookup of A.txt finds a.txt, which
// is not listed under that spelling: the planner must route the rename
// through a temporary name rather than refuse it.
void TestRenamePlan::caseOnlyRenameOnCaseInsensitiveLookup()
{
    // Imitates a case-folding volume on any disk: the path is matched against the folder's entries
    // without regard to case, and the entry found is looked up under its real spelling. So a.txt
    // and A.txt give the same identity, while the folder listing still shows a.txt alone.
    class CaseInsensitiveLookup : public RenameFaultCalls {
    public:
        int lstat(const QString &path, FileId *id) override
        {
            const QString folder = folderOfPath(path);
            const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            for (const QString &name : names) {
                if (name.compare(fileNameOf(path), Qt::CaseInsensitive) == 0)
                    return real().lstat(folder + name, id);
            }
            // Lookups answer with an error number, 0 meaning found.
            return ENOENT;
        }
    } fs;
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a.txt")), "data");
    const QVector<RenameRequest> requests { { dir.filePath(QStringLiteral("a.txt")), QStringLiteral("A.txt") } };
    const RenamePlan plan = planRenames(requests, fs);
    // One step from a.txt to the temporary name and one from there to A.txt.
    QCOMPARE(plan.stepCount(), 2);
    const QVector<RenameOutcome> outcomes = performRenamePlan(plan, fs);
    QCOMPARE(outcomes.at(0).status, RenameStatus::Done);
    QCOMPARE(listing(dir.path()), (Listing { { QStringLiteral("A.txt"), "data" } }));
}

// Two rows asking for two spellings of one name: on a volume that folds case
// the later one is refused before anything moves; elsewhere both are names.
void TestRenamePlan::spellingsOfOneNameClashWhereTheVolumeFoldsCase_data()
{
    QTest::addColumn<bool>("caseInsensitive");
    QTest::newRow("folds case: the later row refused") << true;
    QTest::newRow("exact names: both planned") << false;
}

void TestRenamePlan::spellingsOfOneNameClashWhereTheVolumeFoldsCase()
{
    QFETCH(bool, caseInsensitive);
    class CaseInsensitiveLookup : public RenameFaultCalls {
    public:
        bool fold = true;
        int lstat(const QString &path, FileId *id) override
        {
            // Without folding, the lookup is the real one, which makes the second row a control on
            // the same two requests.
            if (!fold)
                return real().lstat(path, id);
            const QString folder = folderOfPath(path);
            const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            for (const QString &name : names) {
                if (name.compare(fileNameOf(path), Qt::CaseInsensitive) == 0)
                    return real().lstat(folder + name, id);
            }
            return ENOENT;
        }
    } fs;
    fs.fold = caseInsensitive;
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("x.txt")), "x");
    writeFile(dir.filePath(QStringLiteral("y.txt")), "y");
    const QVector<RenameRequest> requests { { dir.filePath(QStringLiteral("x.txt")), QStringLiteral("Name.txt") },
        { dir.filePath(QStringLiteral("y.txt")), QStringLiteral("name.TXT") } };
    // Neither spelling exists on disk, so looking up the targets finds nothing in either case. The
    // clash lies between the two rows and can only be found by comparing the requested names with
    // each other. The plan is not performed, as the refusal must already be in it.
    const RenamePlan plan = planRenames(requests, fs);
    QCOMPARE(plan.outcomes.at(0).status, RenameStatus::Planned);
    QCOMPARE(plan.outcomes.at(1).status, caseInsensitive ? RenameStatus::Refused : RenameStatus::Planned);
    QCOMPARE(plan.outcomes.at(1).refusal, caseInsensitive ? RenameRefusal::Clash : RenameRefusal::None);
}

void TestRenamePlan::manyTargetsInOneFolder_data()
{
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<bool>("unlistable");
    QTest::newRow("listed folder: held names refused, free ones renamed") << false << false;
    QTest::newRow("case-insensitive lookup: a name held in another case is refused") << true << false;
    QTest::newRow("folder that cannot be listed: every name looked up") << true << true;
}

// Enough targets in one folder for the planner to read the folder once: a
// name held by a file that stays, or by one spelt in another case on a
// case-insensitive file system, is still refused before anything moves.
void TestRenamePlan::manyTargetsInOneFolder()
{
    QFETCH(bool, caseInsensitive);
    QFETCH(bool, unlistable);
    // Two independent twists on the real calls: lookups that ignore case, and a folder whose
    // listing comes back empty. The second must not be taken for an empty folder, or held names
    // would pass as free.
    class Lookup : public RenameFaultCalls {
    public:
        bool caseInsensitive = false;
        bool unlistable = false;
        int lstat(const QString &path, FileId *id) override
        {
            if (!caseInsensitive)
                return real().lstat(path, id);
            const QString folder = folderOfPath(path);
            const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            for (const QString &name : names) {
                if (name.compare(fileNameOf(path), Qt::CaseInsensitive) == 0)
                    return real().lstat(folder + name, id);
            }
            return ENOENT;
        }
        QStringList entryNames(const QString &folder) override
        {
            return unlistable ? QStringList() : real().entryNames(folder);
        }
    } fs;
    fs.caseInsensitive = caseInsensitive;
    fs.unlistable = unlistable;

    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    writeFile(folder + QStringLiteral("held.txt"), "stays");
    writeFile(folder + QStringLiteral("Other.TXT"), "stays too");
    QVector<RenameRequest> requests;
    // Forty plain renames from f to g; the first two are then redirected to names that are taken,
    // or taken only in another case.
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("f%1").arg(i);
        writeFile(folder + name, name.toUtf8());
        requests.append({ folder + name, QStringLiteral("g%1").arg(i) });
    }
    requests[0].newName = QStringLiteral("held.txt");
    // Differs from the existing Other.TXT in case alone, so it is free where names are exact and
    // held where they are not.
    requests[1].newName = QStringLiteral("other.txt");
    const Listing before = listing(dir.path());

    const QVector<RenameOutcome> outcomes = performRenamePlan(planRenames(requests, fs), fs);
    QCOMPARE(outcomes.at(0).status, RenameStatus::Refused);
    QCOMPARE(outcomes.at(1).status, caseInsensitive ? RenameStatus::Refused : RenameStatus::Done);
    for (int i = 2; i < 40; ++i)
        QCOMPARE(outcomes.at(i).status, RenameStatus::Done);
    // Without cycles each rename takes one move: 40 rows less the one for held.txt make 39, and
    // less the one for other.txt as well make 38. A higher count would mean that a refused row had
    // been tried.
    QCOMPARE(fs.log.count(RenameCall::NoReplace), caseInsensitive ? 38 : 39);
    const Listing after = listing(dir.path());
    QCOMPARE(after.value(QStringLiteral("held.txt")), QByteArray("stays"));
    QCOMPARE(after.value(QStringLiteral("Other.TXT")), QByteArray("stays too"));
    QCOMPARE(after.value(QStringLiteral("g39")), QByteArray("f39"));
    // A replaced file would make the folder one entry smaller.
    QCOMPARE(after.size(), before.size());
}

// A reading of a folder stands in for a lookup of each name in it: it must
// name the same entries, and where it says names match exactly, another
// spelling of a listed name is not found.
void TestRenamePlan::listingGivesWhatLookupsGive()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // The folder gets one of each kind that a listing could miss or misread: a name outside ASCII,
    // a subfolder, a second link to a file and, on Unix, a link that leads nowhere.
    writeFile(folder + QStringLiteral("講義資料.txt"), "file");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    RenameCalls &calls = systemRenameCalls();
    QCOMPARE(calls.link(folder + QStringLiteral("講義資料.txt"), folder + QStringLiteral("second")), 0);
#ifdef Q_OS_UNIX
    QVERIFY(QFile::link(folder + QStringLiteral("nowhere"), folder + QStringLiteral("dangling")));
#endif

    const std::optional<FolderNames> entries = calls.entryNamesUpTo(folder, 100);
    QVERIFY(entries);
    QStringList names(entries->names.begin(), entries->names.end());
    // The reading includes the folder's own entries, which the QDir listing leaves out; they are
    // removed from the copy before the two are compared.
    names.removeAll(QStringLiteral("."));
    names.removeAll(QStringLiteral(".."));
    QStringList expected
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    expected.sort();
    QCOMPARE(names, expected);
    QVERIFY(entries->names.contains(QStringLiteral(".")));
    // "second" exists in lower case only. If the reading promises exact names, the other spelling
    // must be unknown to a lookup too; a volume that folds case makes no such promise, and the
    // check is left out.
    if (entries->exactNames)
        QCOMPARE(calls.lstat(folder + QStringLiteral("SECOND"), nullptr), ENOENT);

    // The three names made above and "." already exceed a limit of 3. The answer must then be no
    // reading at all, since in a shortened one a taken name would look free.
    QVERIFY(!calls.entryNamesUpTo(folder, 3));
    // A folder that is not there also gives no reading, which is different from a reading without
    // names.
    QVERIFY(!calls.entryNamesUpTo(folder + QStringLiteral("missing/"), 100));
}

void TestRenamePlan::listedFolder_data()
{
    QTest::addColumn<QString>("twist");
    QTest::newRow("a source that is gone is missing, the rest renamed") << QStringLiteral("missing");
    QTest::newRow("a target that is a second link of its source is refused") << QStringLiteral("link");
    QTest::newRow("a file listed twice under two folder spellings is renamed once") << QStringLiteral("twice");
    QTest::newRow("a symlink among the sources is renamed itself") << QStringLiteral("symlink");
}

// Enough requests in one folder for the planner to take the sources from one
// reading of it: every refusal and identity must be what lookups would give.
void TestRenamePlan::listedFolder()
{
    QFETCH(QString, twist);
#ifndef Q_OS_UNIX
    if (twist == QLatin1String("symlink"))
        QSKIP("needs symbolic links");
#endif
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    RenameCalls &calls = systemRenameCalls();
    QVector<RenameRequest> requests;
    // Row 7 gets the twist below; the other 39 stay ordinary and show that it does not spill over
    // to its neighbours.
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("資料_%1.txt").arg(i);
        writeFile(folder + name, name.toUtf8());
        requests.append({ folder + name, QStringLiteral("第%1回.txt").arg(i) });
    }
    RenameStatus expected = RenameStatus::Done;
    if (twist == QLatin1String("missing")) {
        // Only the request is changed. The real seventh file stays where it is, with no row for
        // it.
        requests[7].source = folder + QStringLiteral("資料_gone.txt");
        expected = RenameStatus::Missing;
    } else if (twist == QLatin1String("link")) {
        QCOMPARE(calls.link(requests.at(7).source, folder + QStringLiteral("別名.txt")), 0);
        requests[7].newName = QStringLiteral("別名.txt");
        expected = RenameStatus::Refused;
    } else if (twist == QLatin1String("twice")) {
        // Appended as row 40, after the ordinary row for the same file. The path text differs by
        // "./", so comparing strings alone would take it for another file and rename it twice.
        requests.append({ folder + QStringLiteral("./資料_7.txt"), QStringLiteral("other.txt") });
    } else {
        // File 7 is replaced by a link to file 8, which has its own row. If the link were
        // followed, rows 7 and 8 would seem to be about one file.
        QVERIFY(QFile::remove(requests.at(7).source));
        QVERIFY(QFile::link(folder + QStringLiteral("資料_8.txt"), requests.at(7).source));
    }

    const RenamePlan plan = planRenames(requests, calls);
    // This has to happen before the run, while the sources still have their old names. The
    // identity in the plan must equal that of a direct lookup, which for the link means the link's
    // own and not that of the file it points to.
    for (int i = 0; i < plan.outcomes.size(); ++i) {
        FileId looked;
        if (plan.outcomes.at(i).status == RenameStatus::Planned) {
            QCOMPARE(calls.lstat(requests.at(i).source, &looked), 0);
            QVERIFY2(looked == plan.outcomes.at(i).id, qPrintable(requests.at(i).source));
        }
    }
    const QVector<RenameOutcome> outcomes = performRenamePlan(plan, calls);
    QCOMPARE(outcomes.at(7).status, expected);
    if (twist == QLatin1String("link"))
        QVERIFY(outcomes.at(7).reason.contains(QStringLiteral("ハードリンク")));
    if (twist == QLatin1String("twice")) {
        QCOMPARE(outcomes.at(40).status, RenameStatus::Refused);
        QVERIFY(!QFile::exists(folder + QStringLiteral("other.txt")));
    }
    for (int i = 0; i < 40; ++i) {
        if (i != 7)
            QCOMPARE(outcomes.at(i).status, RenameStatus::Done);
    }
    if (twist == QLatin1String("symlink")) {
        // The link still holds the old path of file 8, although that file has been renamed: moving
        // a link leaves its content alone. File 8 itself must have remained an ordinary file.
        QCOMPARE(
            QFileInfo(folder + QStringLiteral("第7回.txt")).symLinkTarget(), folder + QStringLiteral("資料_8.txt"));
        QCOMPARE(QFileInfo(folder + QStringLiteral("第8回.txt")).isSymLink(), false);
    }
}

// A run over more folders than it keeps open at once, the rows of one of
// them between those of every other, with a swap in each: every file ends
// under its new name with its own content.
void TestRenamePlan::rowsOfManyFoldersInterleaved()
{
    QTemporaryDir dir;
    RenameCalls &calls = systemRenameCalls();
    const auto folderOf = [&dir](int f) { return dir.filePath(QStringLiteral("d%1").arg(f)) + QLatin1Char('/'); };
    QVector<RenameRequest> requests;
    // Each turn adds three rows: a swap inside folder f and one plain rename in the top folder.
    // That makes 240 rows over 81 folders, with the top folder coming up again after every other
    // one.
    for (int f = 1; f <= 80; ++f) {
        QVERIFY(QDir().mkpath(folderOf(f)));
        // The content holds the folder's path as well as the letter, so a file that got into the
        // wrong folder is told from one that was merely swapped wrongly.
        writeFile(folderOf(f) + QStringLiteral("a.txt"), folderOf(f).toUtf8() + "a");
        writeFile(folderOf(f) + QStringLiteral("b.txt"), folderOf(f).toUtf8() + "b");
        requests.append({ folderOf(f) + QStringLiteral("a.txt"), QStringLiteral("b.txt") });
        requests.append({ folderOf(f) + QStringLiteral("b.txt"), QStringLiteral("a.txt") });
        writeFile(dir.filePath(QStringLiteral("p%1.txt").arg(f)), QByteArray::number(f));
        requests.append({ dir.filePath(QStringLiteral("p%1.txt").arg(f)), QStringLiteral("q%1.txt").arg(f) });
    }
    const QVector<RenameOutcome> outcomes = performRenamePlan(planRenames(requests, calls), calls);
    for (int i = 0; i < outcomes.size(); ++i)
        QVERIFY2(outcomes.at(i).status == RenameStatus::Done, qPrintable(requests.at(i).source));
    const Listing top = listing(dir.path());
    for (int f = 1; f <= 80; ++f) {
        const Listing there = listing(folderOf(f));
        // After the swap a.txt holds what was b.txt, and the reverse, both from the same folder.
        QCOMPARE(there.value(QStringLiteral("a.txt")), folderOf(f).toUtf8() + "b");
        QCOMPARE(there.value(QStringLiteral("b.txt")), folderOf(f).toUtf8() + "a");
        QCOMPARE(top.value(QStringLiteral("q%1.txt").arg(f)), QByteArray::number(f));
    }
}

void TestRenamePlan::folderSwappedIsNotFollowed_data()
{
    QTest::addColumn<QString>("swap");
    QTest::addColumn<QStringList>("done"); // requests renamed, of a, b, c
    QTest::newRow("folder swapped before the first move: nothing is renamed, all reported changed")
        << QStringLiteral("folder before") << QStringList();
    QTest::newRow("folder swapped during the run: the planned files are renamed where they are") << QStringLiteral(
        "folder during") << QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
    QTest::newRow("file replaced before the first move: it is reported changed")
        << QStringLiteral("file before") << QStringList { QStringLiteral("b"), QStringLiteral("c") };
    QTest::newRow("file replaced during the run: it is reported changed")
        << QStringLiteral("file during") << QStringList { QStringLiteral("a"), QStringLiteral("b") };
}

// A folder, or a file, put in the place of the planned one after planning
// holds files of the same names: none of them is renamed, and a move whose
// folder or file is not the planned one is refused and reported as changed.
void TestRenamePlan::folderSwappedIsNotFollowed()
{
    QFETCH(QString, swap);
    QFETCH(QStringList, done);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + QLatin1Char('/');
    // The impostors have the same names as the planned files but other identities and contents, so
    // a run that goes by path alone would rename them without an error.
    const QString impostors = dir.filePath(QStringLiteral("impostors")) + QLatin1Char('/');
    const QString moved = dir.filePath(QStringLiteral("moved")) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(impostors));
    for (const char *name : { "a", "b", "c" }) {
        writeFile(folder + QLatin1String(name), QByteArray("planned ") + name);
        writeFile(impostors + QLatin1String(name), QByteArray("someone else's ") + name);
    }
    const bool fileSwap = swap.startsWith(QLatin1String("file"));
    // The first move's file, or the last one's.
    const QString replaced = swap == QLatin1String("file before") ? QStringLiteral("a") : QStringLiteral("c");
    // The planned file is moved away rather than deleted, so that the test can show afterwards
    // that it was left untouched under its old name.
    auto swapFile = [&] {
        QVERIFY(QDir().mkpath(moved));
        QVERIFY(QFile::rename(folder + replaced, moved + replaced));
        QVERIFY(QFile::rename(impostors + replaced, folder + replaced));
    };
    // The planned folder goes on existing under another name, with another one in its place. Moves
    // bound to the folder itself go on in "moved"; moves that went by the path would land in
    // "photos".
    auto swapFolders = [&] {
        QVERIFY(QDir().rename(dir.filePath(QStringLiteral("photos")), dir.filePath(QStringLiteral("moved"))));
        QVERIFY(QDir().rename(dir.filePath(QStringLiteral("impostors")), dir.filePath(QStringLiteral("photos"))));
    };

    RenameFaultCalls calls;
    const RenamePlan plan = planRenames({ { folder + QStringLiteral("a"), QStringLiteral("a2") },
                                            { folder + QStringLiteral("b"), QStringLiteral("b2") },
                                            { folder + QStringLiteral("c"), QStringLiteral("c2") } },
        calls);
    // One step per file, so the moves are numbered 0, 1 and 2 for a, b and c.
    QCOMPARE(plan.stepCount(), 3);
    if (swap == QLatin1String("folder before"))
        swapFolders();
    else if (swap == QLatin1String("file before"))
        swapFile();
    // Inside move 1, after its check: seen by the check of move 2.
    calls.beforeMove = [&](int n, const QString &, const QString &) {
        // The callback is run for each move; swapping a second time would fail, as the impostors
        // are already gone from their place.
        if (n != 1)
            return;
        if (swap == QLatin1String("folder during")) {
            swapFolders();
        } else if (swap == QLatin1String("file during")) {
            swapFile();
        }
    };
    const QVector<RenameOutcome> outcomes = performRenamePlan(plan, calls);

    // The first listing collects what the planned folder must hold, under new names for finished
    // rows and old ones for failed rows. The second collects the impostors, which must keep their
    // names in all cases.
    Listing planned;
    Listing others;
    for (const char *name : { "a", "b", "c" }) {
        const QString n = QLatin1String(name);
        // The letter gives the row: a is 0, b is 1, c is 2.
        const RenameOutcome &o = outcomes.at(name[0] - 'a');
        if (done.contains(n)) {
            QCOMPARE(o.status, RenameStatus::Done);
            planned.insert(n + QLatin1Char('2'), QByteArray("planned ") + name);
        } else {
            QCOMPARE(o.status, RenameStatus::Failed);
            QCOMPARE(o.reason, QStringLiteral("ファイルかフォルダが別のものに変わっています"));
            if (!fileSwap)
                planned.insert(n, QByteArray("planned ") + name);
        }
        // With a file swap only one impostor has left its folder, so only that one is expected
        // beside the planned files. For "file during" this makes a2, b2 and a foreign c.
        if (!fileSwap || n == replaced)
            others.insert(n, QByteArray("someone else's ") + name);
    }
    if (fileSwap) {
        // The impostor keeps its name; the planned file, moved away, too.
        planned.insert(replaced, others.value(replaced));
        QCOMPARE(listing(folder), planned);
        QCOMPARE(listing(moved), (Listing { { replaced, QByteArray("planned ") + replaced.toLatin1() } }));
        return;
    }
    // After a folder swap the planned folder is found under "moved", and the impostors, all with
    // their old names, under "photos".
    QCOMPARE(listing(moved), planned);
    QCOMPARE(listing(folder), others);
}

void TestRenamePlan::randomPlans_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : { 1u, 2u, 3u, 4u, 5u })
        QTest::addRow("seed %u, 300 files", seed) << seed;
}

void TestRenamePlan::randomPlans()
{
    QFETCH(quint32, seed);
    QTemporaryDir dir;
    makeFiles(dir.path(), 300);
    const Listing before = listing(dir.path());
    const QVector<RenameRequest> requests = randomRequests(dir.path(), 300, seed);
    // Must come before the run, because it asks the disk which targets exist.
    const QStringList expected = expectedStatuses(dir.path(), requests);

    const RenamePlan plan = planRenames(requests, systemRenameCalls());
    // Guards the test itself: without a real cycle the way through a temporary name would go
    // untested. A swap takes three steps, so asking for more than two leaves out a single file
    // that only steps aside and back.
    bool hasCycle = false;
    for (const RenameGroup &g : plan.groups)
        hasCycle = hasCycle || (g.cycle && g.steps.size() > 2);
    QVERIFY2(hasCycle, "the generator should give at least one cycle");

    const QVector<RenameOutcome> outcomes = performRenamePlan(plan, systemRenameCalls());
    QCOMPARE(statusNames(outcomes), expected);
    const Listing after = listing(dir.path());
    QCOMPARE(after, claimedListing(before, dir.path(), requests, outcomes));
    QCOMPARE(after.size(), before.size());
}

void TestRenamePlan::stopAfterEveryStep_data()
{
    QTest::addColumn<quint32>("seed");
    // True lets the way back succeed after the one failure; false makes it fail too, which is what
    // can leave files under temporary names.
    QTest::addColumn<bool>("onlyOne");
    for (quint32 seed : { 11u, 12u, 13u }) {
        QTest::addRow("seed %u, one step fails", seed) << seed << true;
        QTest::addRow("seed %u, every step fails from then on", seed) << seed << false;
    }
}

// For every step k of a plan, the run is made to fail at k (or at k and
// everything after it, as when a disk goes away): no file is lost, each is
// exactly where its outcome says, and temporary names are left only when the
// way back failed too.
void TestRenamePlan::stopAfterEveryStep()
{
    QFETCH(quint32, seed);
    QFETCH(bool, onlyOne);
    const int files = 40;

    int steps = 0;
    // The number of steps is known only after the first plan, so the loop always enters for k = 0
    // and then runs up to the last step. Each turn needs a new folder, as the run before has moved
    // files; the same seed gives the same requests again.
    for (int k = 0; k == 0 || k < steps; ++k) {
        QTemporaryDir dir;
        makeFiles(dir.path(), files);
        const Listing before = listing(dir.path());
        const QVector<RenameRequest> requests = randomRequests(dir.path(), files, seed);
        RenameFaultCalls fs;
        const RenamePlan plan = planRenames(requests, fs);
        steps = plan.stepCount();
        // A short plan would make the loop prove little, and an empty one nothing.
        QVERIFY(steps > 5);
        // Set after planning, so that the fault strikes the run and not the plan.
        fs.failFrom = k;
        fs.failOnlyOne = onlyOne;
        const QVector<RenameOutcome> outcomes = performRenamePlan(plan, fs);

        const Listing after = listing(dir.path());
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after, claimedListing(before, dir.path(), requests, outcomes));
        int notDone = 0;
        for (int i = 0; i < outcomes.size(); ++i) {
            const RenameOutcome &o = outcomes.at(i);
            switch (o.status) {
            case RenameStatus::Done:
                QCOMPARE(o.finalPath, o.target);
                break;
            // Covers files that never moved as well as those brought back after a later step of
            // their cycle failed: both must be at their source.
            case RenameStatus::Failed:
                ++notDone;
                QCOMPARE(o.finalPath, requests.at(i).source);
                QVERIFY(!o.reason.isEmpty());
                break;
            // A file may be left under a temporary name only if the move back was refused as well,
            // which cannot happen when a single step fails.
            case RenameStatus::Stranded:
                ++notDone;
                QVERIFY(!onlyOne);
                QVERIFY(fileNameOf(o.finalPath).startsWith(QLatin1String(".vemora-")));
                break;
            // Rows that the plan had already refused or found unchanged take no part in the run
            // and must keep their status.
            default:
                QCOMPARE(o.status, plan.outcomes.at(i).status);
            }
        }
        // Every k lies within the plan, so the fault must have hit some row; otherwise it was
        // never triggered or never reported.
        QVERIFY(notDone > 0);
        if (onlyOne) {
            // Looks at the disk as well as at the outcomes, in case a temporary name is left that
            // no outcome mentions.
            for (const QString &name : after.keys())
                QVERIFY2(!name.startsWith(QLatin1String(".vemora-")), qPrintable(name));
        }
    }
}

void TestRenamePlan::fileAppearingAfterPlanningIsNotReplaced_data()
{
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<int>("move"); // the intruder appears at this move's target
    QTest::addColumn<QStringList>("statuses");

    // The chain starts at its free end, so move 0 is b to c. With c now taken b stays, and a,
    // which was to get the name b, fails with it.
    QTest::newRow("free target of a chain") << QStringList { QStringLiteral("a>b"), QStringLiteral("b>c") } << 0
                                            << QStringList { QStringLiteral("failed"), QStringLiteral("failed") };
    // Move 0 takes a to its temporary name. With that name taken the cycle cannot even begin, and
    // both files stay where they are.
    QTest::newRow("temporary name of a cycle") << QStringList { QStringLiteral("a>b"), QStringLiteral("b>a") } << 0
                                               << QStringList { QStringLiteral("failed"), QStringLiteral("failed") };
    // The way back is blocked too: a stays under its temporary name, b has
    // already reached its new name.
    QTest::newRow("last step of a cycle") << QStringList { QStringLiteral("a>b"), QStringLiteral("b>a") } << 2
                                          << QStringList { QStringLiteral("stranded"), QStringLiteral("done") };
}

void TestRenamePlan::fileAppearingAfterPlanningIsNotReplaced()
{
    QFETCH(QStringList, requests);
    QFETCH(int, move);
    QFETCH(QStringList, statuses);

    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a")), "a");
    writeFile(dir.filePath(QStringLiteral("b")), "b");
    QVector<RenameRequest> list;
    // Takes the requests apart by position, which works because the sources are single letters:
    // "a>b" gives a and b.
    for (const QString &r : requests)
        list.append({ dir.filePath(r.left(1)), r.mid(2) });

    RenameFaultCalls fs;
    QString intruder;
    // The file is created just before the move, after the planner has seen the name as free, so
    // only the move itself can notice it.
    fs.beforeMove = [&](int n, const QString &, const QString &to) {
        if (n == move) {
            // Kept for the checks below, because a temporary name is not known beforehand.
            intruder = to;
            writeFile(to, "intruder");
        }
    };
    const Listing before = listing(dir.path());
    const QVector<RenameOutcome> outcomes = performRenamePlan(planRenames(list, fs), fs);
    QCOMPARE(statusNames(outcomes), statuses);
    QFile f(intruder);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("intruder"));
    // The folder must hold the files where the outcomes claim them and the intruder besides. In
    // the last row these are a under its temporary name, b as a, and the intruder as b.
    Listing expected = claimedListing(before, dir.path(), list, outcomes);
    expected.insert(fileNameOf(intruder), "intruder");
    QCOMPARE(listing(dir.path()), expected);
}

QTEST_GUILESS_MAIN(TestRenamePlan)
// Whatever a rename, link, unlink or lookup can answer is said in words; the
// rarer ones keep their number after the words.
void TestRenamePlan::everyErrorOfARenameIsSaid()
{
    // The general sentence for an error without words of its own; none of the errors listed below
    // may end up with it.
    const QString fallback = QStringLiteral("名前を変更できませんでした");
    for (const int error : { EXDEV, EIO, ENOTDIR, EISDIR, ELOOP, EMLINK, ETXTBSY, ENOMEM, EMFILE, ENFILE, EAGAIN, EINTR,
             ETIMEDOUT, ENOTCONN, ENODEV, ENXIO, EFBIG, EOVERFLOW, ENOSYS, EOPNOTSUPP, EBADF, EACCES, EPERM, ENOSPC,
             EDQUOT, EROFS, ENAMETOOLONG, EINVAL, EBUSY, ENOENT, ESTALE, EEXIST, ENOTEMPTY }) {
        const QString reason = renameErrorText(error);
        QVERIFY2(!reason.startsWith(fallback), qPrintable(reason));
        // Text beginning with the bracket would be a number without any words before it.
        QVERIFY2(!reason.startsWith(QStringLiteral("（")), qPrintable(reason));
        // Not every message carries a number, but one that does must end with that of this very
        // error, so a number copied from another case is caught.
        if (reason.contains(QStringLiteral("（エラー")))
            QVERIFY2(reason.endsWith(QStringLiteral("（エラー %1）").arg(error)), qPrintable(reason));
    }
    // One message is compared in full to fix the layout of words followed by number; EXDEV is 18
    // on Linux.
    QCOMPARE(renameErrorText(EXDEV),
        QStringLiteral("別のドライブやマウントをまたいで名前を変更することはできません（エラー 18）"));
}

#include "tst_renameplan.moc"
