#pragma once

#include "harness.h"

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

QVector<BenchCase> coreCases();
QVector<BenchCase> widgetCases();
QVector<BenchCase> processCases();

/// Prints why a case could not be measured (to stderr) and gives nullopt.
std::optional<CaseResult> caseFailed(const QString &name, const QString &why);

/// The child side of the process cases; returns the exit code, or -1 when
/// arguments do not ask for a child.
int runChild(int argc, char *argv[]);
