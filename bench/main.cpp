// vemora-bench [CASE...]: times the program's heavy paths at full list size
// against plain baselines and prints one line per case. Run it from the
// folder whose file system is to be measured; it works in a temporary folder
// there and removes it afterwards.
#include "benchfiles.h"
#include "cases.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

QString sharedFilesFolder(const BenchContext &ctx)
{
    return ctx.root + QStringLiteral("/files");
}

std::optional<CaseResult> caseFailed(const QString &name, const QString &why)
{
    std::fprintf(stderr, "case=%s not measured: %s\n", name.toUtf8().constData(), why.toUtf8().constData());
    return std::nullopt;
}

int main(int argc, char *argv[])
{
    const int child = runChild(argc, argv);
    if (child >= 0)
        return child;

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QStringList wanted = QApplication::arguments().mid(1);
    BenchContext ctx;
    ctx.program = QApplication::applicationFilePath();
    for (int i = 0; i < wanted.size(); ++i) {
        if (wanted.at(i) == QLatin1String("--repetitions") && i + 1 < wanted.size()) {
            ctx.timing.repetitions = qMax(1, wanted.at(i + 1).toInt());
            wanted.remove(i, 2);
            --i;
        }
    }

    QVector<BenchCase> cases = coreCases() + widgetCases() + processCases();
    if (wanted.contains(QLatin1String("--list"))) {
        for (const BenchCase &c : cases)
            std::printf("%s\n", c.name.toUtf8().constData());
        return 0;
    }
    for (const QString &w : wanted) {
        const bool known = std::any_of(cases.begin(), cases.end(), [&](const BenchCase &c) { return c.name == w; });
        if (!known) {
            std::fprintf(stderr, "usage: vemora-bench [--repetitions N] [--list] [CASE...]\nunknown case: %s\n",
                w.toUtf8().constData());
            return 2;
        }
    }

    QTemporaryDir temporary(QDir::current().filePath(QStringLiteral("vemora-bench-XXXXXX")));
    if (!temporary.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder in %s\n", QDir::currentPath().toUtf8().constData());
        return 1;
    }
    ctx.root = temporary.path();
    QStringList names;
    for (int i = 1; i <= ctx.n; ++i)
        names.append(benchFileName(i));
    if (!freshFolder(sharedFilesFolder(ctx)) || !createFiles(sharedFilesFolder(ctx), names)) {
        std::fprintf(stderr, "cannot create the bench files in %s\n", ctx.root.toUtf8().constData());
        return 1;
    }

    int failed = 0;
    for (const BenchCase &c : cases) {
        if (!wanted.isEmpty() && !wanted.contains(c.name))
            continue;
        const std::optional<CaseResult> result = c.run(ctx);
        if (result)
            printResult(*result);
        else
            ++failed;
    }
    releaseBenchWindow();
    return failed ? 1 : 0;
}
