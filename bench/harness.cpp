#include "harness.h"

#include <QVector>

#include <algorithm>
#include <chrono>
#include <cstdio>

double timeTrial(const Trial &trial)
{
    if (trial.prepare)
        trial.prepare();
    const auto start = std::chrono::steady_clock::now();
    trial.run();
    const auto stop = std::chrono::steady_clock::now();
    if (trial.tidy)
        trial.tidy();
    return std::chrono::duration<double, std::milli>(stop - start).count();
}

double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int m = values.size() / 2;
    return values.size() % 2 ? values.at(m) : (values.at(m - 1) + values.at(m)) / 2;
}

CaseResult compareTrials(const QString &name, int n, double goal, const std::function<Trial()> &ours,
    const std::function<Trial()> &base, const Timing &timing, double baseScale)
{
    QVector<double> oursTimes;
    QVector<double> baseTimes;
    for (int round = 0; round < timing.warmups + timing.repetitions; ++round) {
        double o = 0;
        double b = 0;
        if (round % 2 == 0) {
            o = timeTrial(ours());
            b = timeTrial(base());
        } else {
            b = timeTrial(base());
            o = timeTrial(ours());
        }
        if (round < timing.warmups)
            continue;
        oursTimes.append(o);
        baseTimes.append(b * baseScale);
    }
    CaseResult result;
    result.name = name;
    result.n = n;
    result.ours = median(oursTimes);
    result.base = median(baseTimes);
    result.goal = goal;
    return result;
}

CaseResult compareScaling(
    const QString &name, int n, double goal, const std::function<Trial(int)> &make, const Timing &timing)
{
    return compareTrials(
        name, n, goal, [&] { return make(n); }, [&] { return make(n / 2); }, timing, 2.0);
}

QString resultLine(const CaseResult &r)
{
    const double ratio = r.base > 0 ? r.ours / r.base : 0;
    return QStringLiteral("case=%1 n=%2 ours_ms=%3 base_ms=%4 ratio=%5 goal=%6")
        .arg(r.name)
        .arg(r.n)
        .arg(r.ours, 0, 'f', 3)
        .arg(r.base, 0, 'f', 3)
        .arg(ratio, 0, 'f', 2)
        .arg(r.goal, 0, 'f', 1);
}

void printResult(const CaseResult &result)
{
    std::printf("%s\n", resultLine(result).toUtf8().constData());
    std::fflush(stdout);
}
