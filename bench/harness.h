#pragma once

#include <QString>
#include <QStringList>

#include <functional>

/// One timed run: prepare is not timed, run is, tidy is not.
struct Trial {
    std::function<void()> prepare;
    std::function<void()> run;
    std::function<void()> tidy;
};

struct Timing {
    int warmups = 2;
    int repetitions = 9;
};

/// The result line of one case.
struct CaseResult {
    QString name;
    int n = 0;
    double ours = 0;
    double base = 0;
    double goal = 0;
};

/// Milliseconds of one run of a trial.
double timeTrial(const Trial &trial);

/// Runs ours and base alternately (the order flips every round so that drift
/// hits both), warm-ups first, and gives the medians in milliseconds.
/// baseScale multiplies the baseline's time (2 for a scaling case).
CaseResult compareTrials(const QString &name, int n, double goal, const std::function<Trial()> &ours,
    const std::function<Trial()> &base, const Timing &timing, double baseScale = 1.0);

/// A scaling case: ours at n against twice ours at n / 2.
CaseResult compareScaling(
    const QString &name, int n, double goal, const std::function<Trial(int)> &make, const Timing &timing);

double median(QVector<double> values);

/// case=NAME n=N ours_ms=X base_ms=Y ratio=R goal=G
QString resultLine(const CaseResult &result);
void printResult(const CaseResult &result);
