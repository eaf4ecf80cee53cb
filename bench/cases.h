#pragma once

#include "harness.h"

#include "list/listoperations.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

struct BenchContext {
    /// The fresh temporary folder under the current directory.
    QString root;
    int n = 5460;
    Timing timing;
    /// The benchmark's own executable, for the cases that start processes.
    QString program;
};

/// A case gives its result, or nullopt after printing why it could not run
/// (its code did not do what it was meant to).
struct BenchCase {
    QString name;
    std::function<std::optional<CaseResult>(const BenchContext &)> run;
};

/// The folder under root that holds n bench files for the cases that need
/// existing files (created by main before the cases run).
QString sharedFilesFolder(const BenchContext &ctx);

/// The program's main window, made once (not shown) for the cases; its
/// measure is the text measurement the program fits widths with.
class MainWindow;
MainWindow &benchWindow();
/// Closes it while the application still exists.
void releaseBenchWindow();
TextMeasure benchMeasure();

QVector<BenchCase> coreCases();
QVector<BenchCase> widgetCases();
QVector<BenchCase> processCases();

/// Prints why a case could not be measured (to stderr) and gives nullopt.
std::optional<CaseResult> caseFailed(const QString &name, const QString &why);

/// The child side of the process cases; returns the exit code, or -1 when
/// arguments do not ask for a child.
int runChild(int argc, char *argv[]);
