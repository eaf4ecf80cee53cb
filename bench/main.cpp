// vemora-bench [CASE...]: times the commands a user waits for at full list
// size, each on the program's own window, against plain baselines, and
// prints one line per case. Run it from the folder whose file system is to be
// measured; it works in a temporary folder there and removes it afterwards.
#include "benchfiles.h"
#include "benchwindow.h"
#include "cases.h"
#include "list/renamelist.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <utility>

QString sharedFilesFolder(const BenchContext &ctx)
{
    return ctx.root + QStringLiteral("/files");
}

// The empty vector is the failure signal that main counts. The reason goes to stderr, so stdout
// carries result lines only.
QVector<CaseResult> caseFailed(const QString &name, const QString &why)
{
    std::fprintf(stderr, "case=%s not measured: %s\n", name.toUtf8().constData(), why.toUtf8().constData());
    return {};
}

QVector<CaseResult> checkedResult(const CaseResult &result, const QString &failure)
{
    if (!failure.isEmpty())
        return caseFailed(result.name, failure);
    return { result };
}

// Returns one result, so main does not count the case as failed. why must not be empty: resultLine
// recognises a skipped case by that text alone.
QVector<CaseResult> caseSkipped(const QString &name, const QString &why)
{
    CaseResult result;
    result.name = name;
    result.skipped = why;
    return { result };
}

int main(int argc, char *argv[])
{
    // A result of 0 or more is the exit code of this process, which then ends before any
    // QApplication exists.
    const int child = runChild(argc, argv);
    if (child >= 0)
        return child;

    // Must be set before QApplication is constructed, which is when Qt picks its platform plugin.
    // A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QStringList wanted = QApplication::arguments().mid(1);
    BenchContext ctx;
    ctx.program = QApplication::applicationFilePath();
    // A list as large as it could once be, and one of 100,000 files.
    QVector<int> sizes = { 5460, 100000 };
    int repetitions = 0;
    // -1 means not given, since 0 is a valid request here; repetitions can use 0 for that because
    // the option gives at least 1.
    int warmups = -1;
    bool peaks = false;
    // Options are taken out of wanted, leaving case names. Each removal steps i back, so that the
    // entry sliding into its place is looked at next. A valued option standing last has no value,
    // stays in the list and is reported as an unknown case.
    for (int i = 0; i < wanted.size(); ++i) {
        const bool valued = i + 1 < wanted.size();
        if (wanted.at(i) == QLatin1String("--repetitions") && valued) {
            repetitions = qMax(1, wanted.at(i + 1).toInt());
            wanted.remove(i, 2);
            --i;
        } else if (wanted.at(i) == QLatin1String("--marks")) {
            setPrintMarks(true);
            wanted.remove(i);
            --i;
        } else if (wanted.at(i) == QLatin1String("--peaks")) {
            peaks = true;
            wanted.remove(i);
            --i;
        } else if (wanted.at(i) == QLatin1String("--warmups") && valued) {
            warmups = qMax(0, wanted.at(i + 1).toInt());
            wanted.remove(i, 2);
            --i;
        } else if (wanted.at(i) == QLatin1String("--rows") && valued) {
            // One size: fewer rows for a quick smoke run, or the full million.
            sizes = { qBound(8, wanted.at(i + 1).toInt(), int(RenameList::MaxDataRows)) };
            wanted.remove(i, 2);
            --i;
        }
    }

    QVector<BenchCase> cases = renameCases() + intakeCases() + saveCases() + listCases() + gridCases() + processCases();
    // The option loop leaves --list in wanted, so it has to be handled before the check of names
    // below, which would refuse it.
    if (wanted.contains(QLatin1String("--list"))) {
        for (const BenchCase &c : cases)
            std::printf("%s\n", c.name.toUtf8().constData());
        return 0;
    }
    for (const QString &w : wanted) {
        const bool known = std::any_of(cases.begin(), cases.end(), [&](const BenchCase &c) { return c.name == w; });
        if (!known) {
            std::fprintf(stderr,
                "usage: vemora-bench [--repetitions N] [--warmups N] [--rows N] [--peaks] [--marks] [--list] "
                "[CASE...]\nunknown "
                "case: %s\n",
                w.toUtf8().constData());
            return 2;
        }
    }

    // Created in the current folder, not the system's temporary one, so that the cases work on the
    // file system to be measured.
    QTemporaryDir temporary(QDir::current().filePath(QStringLiteral("vemora-bench-XXXXXX")));
    if (!temporary.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder in %s\n", QDir::currentPath().toUtf8().constData());
        return 1;
    }
    ctx.root = temporary.path();
    setUpBenchWindow(ctx.root);
    int failed = 0;
    for (const int size : std::as_const(sizes)) {
        ctx.n = size;
        ctx.timing = timingFor(size, repetitions);
        // Comes after timingFor, whose result would overwrite it: --warmups 0 at 100,000 rows
        // gives no warm-up and 5 repetitions.
        if (warmups >= 0)
            ctx.timing.warmups = warmups;
        ctx.timing.peaks = peaks;
        QStringList names;
        // File numbers start at 1, like the data rows of the list, so the cases can compare row n
        // with benchFileName(n).
        for (int i = 1; i <= ctx.n; ++i)
            names.append(benchFileName(i));
        if (!freshFolder(sharedFilesFolder(ctx)) || !createFiles(sharedFilesFolder(ctx), names)) {
            std::fprintf(stderr, "cannot create the bench files in %s\n", ctx.root.toUtf8().constData());
            return 1;
        }
        for (const BenchCase &c : cases) {
            // With no case named, all of them run.
            if (!wanted.isEmpty() && !wanted.contains(c.name))
                continue;
            const QVector<CaseResult> results = c.run(ctx);
            for (const CaseResult &result : results)
                printResult(result);
            // A case that fails at both default sizes counts twice, but the exit code only tells
            // whether there was a failure. The remaining cases still run.
            if (results.isEmpty())
                ++failed;
        }
    }
    // Done explicitly while app is still alive; app and the temporary folder go only when main
    // returns.
    releaseBenchWindow();
    return failed ? 1 : 0;
}
