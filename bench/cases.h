#pragma once

#include "harness.h"

#include <QString>
#include <QVector>

#include <functional>

struct BenchContext {
    /// The fresh temporary folder under the current directory.
    QString root;
    int n = 5460;
    Timing timing;
    /// The benchmark's own executable, for the cases that start processes.
    QString program;
};

/// A case gives its result lines, or none after printing why it could not
/// run (its code did not do what it was meant to).
struct BenchCase {
    QString name;
    std::function<QVector<CaseResult>(const BenchContext &)> run;
};

/// The folder under root that holds n bench files for the cases that need
/// existing files (created by main before the cases run).
QString sharedFilesFolder(const BenchContext &ctx);

QVector<BenchCase> renameCases();
QVector<BenchCase> intakeCases();
QVector<BenchCase> saveCases();
QVector<BenchCase> listCases();
QVector<BenchCase> gridCases();
QVector<BenchCase> processCases();

/// Prints why a case could not be measured (to stderr) and gives no result.
QVector<CaseResult> caseFailed(const QString &name, const QString &why);
/// The result, unless the case's own check found a failure (empty when none).
QVector<CaseResult> checkedResult(const CaseResult &result, const QString &failure);
/// Prints why a case was skipped (to stdout) and gives no result.
QVector<CaseResult> caseSkipped(const QString &name, const QString &why);

/// The child side of the process cases; returns the exit code, or -1 when
/// arguments do not ask for a child.
int runChild(int argc, char *argv[]);
