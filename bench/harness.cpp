/*
 * Times two rival runs round by round and boils the rounds down to one printed line.
 * alternateTrials asks both factories for a new Trial each round and hands it to timeTrial, which
 * runs it between two settleEvents calls and, for ours, also takes the stall and, if asked, the
 * resident peak. summarize turns the Rounds into medians and a spread, and resultLine formats
 * them. Rounds stay paired by index throughout, so no vector may be reordered alone. Timing needs
 * an existing QCoreApplication, because settling and the stall timer go through its event
 * dispatcher.
 */
#include "harness.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include <time.h>

void settleEvents()
{
    // A paint asked for posts an update request, which may post more, and
    // work done in steps from the event loop takes a turn per step: at a
    // million rows hundreds of them. The bound only guards against a case
    // that keeps posting for ever.
    for (int i = 0; i < 1000000; ++i) {
        QCoreApplication::sendPostedEvents();
        // The dispatcher is asked directly because its processEvents returns whether it handled
        // anything; the QCoreApplication call returns nothing, so the loop could not tell when to
        // end.
        if (!QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents))
            break;
    }
}

namespace {

// A timer that wants a turn every millisecond: the longest gap between its
// turns (the start and the end included) is the longest stall of the loop.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        // The lambda holds this, so the meter must stay at one address; timeTrial builds it in
        // place with emplace.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }
    double stop()
    {
        // Closes the last gap: if no timeout ever arrived, this is the only tick and the whole
        // span counts as one stall.
        tick();
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

private:
    void tick()
    {
        // Turns at 1, 2 and 42 ms leave m_longest at 40 ms. m_last begins at 0, the start of the
        // clock, so the wait for the first turn counts too.
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// The peak resident size so far is set back to the size now (Linux 4.0 and
// later), so that VmHWM afterwards tells the peak of what ran in between.
void resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // The write is buffered and reaches the kernel when refs closes on return, in time for the
    // next reading. If the open fails, VmHWM keeps the older peak.
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// A size in KiB from /proc/self/status: VmHWM, the peak, or VmRSS, now.
double residentKiB(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble();
    }
    return -1;
}

bool printMarks = false;

qint64 clockNs(clockid_t clock)
{
    timespec now;
    ::clock_gettime(clock, &now);
    // The cast comes before the multiplication, so the product is 64 bits wide whatever the width
    // of time_t: 12 s and 5 ns give 12000000005.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

void setPrintMarks(bool print)
{
    printMarks = print;
}

double timeTrial(const Trial &trial, double *stall, ResidentPeak *peak)
{
    if (trial.prepare)
        trial.prepare();
    // Delivers what prepare or an earlier trial left behind, which would otherwise be charged to
    // this run.
    settleEvents();
    if (peak) {
        // Must follow prepare, whose own peak would otherwise hide that of the run.
        resetPeakResident();
        peak->before = residentKiB("VmRSS:");
    }
    std::optional<StallMeter> meter;
    if (stall)
        meter.emplace();
    const qint64 markStart = clockNs(CLOCK_MONOTONIC);
    const qint64 wallStart = clockNs(CLOCK_REALTIME);
    const auto start = std::chrono::steady_clock::now();
    // Unlike prepare and tidy, run must be set: calling an empty std::function throws.
    trial.run();
    settleEvents();
    const auto stop = std::chrono::steady_clock::now();
    // Only the runs of ours measure stalls.
    if (printMarks)
        std::fprintf(stderr, "mark %s start=%lld end=%lld wall_start=%lld wall_end=%lld\n", stall ? "ours" : "base",
            (long long)markStart, (long long)clockNs(CLOCK_MONOTONIC), (long long)wallStart,
            (long long)clockNs(CLOCK_REALTIME));
    if (meter)
        *stall = meter->stop();
    // Read before tidy, so that memory tidy takes is not counted.
    if (peak)
        peak->peak = residentKiB("VmHWM:");
    if (trial.tidy)
        trial.tidy();
    return std::chrono::duration<double, std::milli>(stop - start).count();
}

Timing timingFor(int n, int given)
{
    Timing timing;
    if (n > 10000) {
        timing.warmups = 1;
        timing.repetitions = 5;
    }
    // Replaces the repetitions only; the warm-ups keep the value chosen by n. With given 0, 5,460
    // rows get 2 and 21, 100,000 rows get 1 and 5.
    if (given > 0)
        timing.repetitions = given;
    return timing;
}

double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    // Sorts the by-value copy; the caller's vector keeps its round order, which summarize needs
    // for its ratios. Values 4, 1, 3, 2 give m = 2 and (2 + 3) / 2 = 2.5.
    std::sort(values.begin(), values.end());
    const int m = int(values.size() / 2);
    return values.size() % 2 ? values.at(m) : (values.at(m - 1) + values.at(m)) / 2;
}

Rounds alternateTrials(
    const std::function<Trial()> &ours, const std::function<Trial()> &base, const Timing &timing, double baseScale)
{
    Rounds rounds;
    for (int round = 0; round < timing.warmups + timing.repetitions; ++round) {
        double o = 0;
        double b = 0;
        double stall = 0;
        ResidentPeak peak;
        ResidentPeak *peakOf = timing.peaks ? &peak : nullptr;
        if (round % 2 == 0) {
            o = timeTrial(ours(), &stall, peakOf);
            b = timeTrial(base());
        } else {
            b = timeTrial(base());
            o = timeTrial(ours(), &stall, peakOf);
        }
        // Warm-ups run in full, both sides, and only their numbers are dropped. Past this point
        // all four vectors grow together; without timing.peaks the entry added to peaks stays at
        // -1.
        if (round < timing.warmups)
            continue;
        rounds.ours.append(o);
        rounds.base.append(b * baseScale);
        rounds.stalls.append(stall);
        rounds.peaks.append(peak);
    }
    return rounds;
}

CaseResult summarize(const QString &name, int n, double goal, const Rounds &rounds)
{
    CaseResult result;
    result.name = name;
    result.n = n;
    result.ours = median(rounds.ours);
    result.base = median(rounds.base);
    result.goal = goal;
    result.stall = rounds.stalls.isEmpty() ? -1 : median(rounds.stalls);
    for (const ResidentPeak &peak : rounds.peaks) {
        // Takes the pair whole, so that the rise is computed from the two readings of one run.
        // Unmeasured peaks of -1 never pass this test.
        if (peak.peak > result.peak.peak)
            result.peak = peak;
    }
    // The spread fields start at 0, which std::min would keep as the low end, so the first usable
    // ratio sets both.
    bool first = true;
    for (int i = 0; i < rounds.ours.size() && i < rounds.base.size(); ++i) {
        if (rounds.base.at(i) <= 0)
            continue;
        const double ratio = rounds.ours.at(i) / rounds.base.at(i);
        result.spreadLow = first ? ratio : std::min(result.spreadLow, ratio);
        result.spreadHigh = first ? ratio : std::max(result.spreadHigh, ratio);
        first = false;
    }
    return result;
}

CaseResult compareTrials(const QString &name, int n, double goal, const std::function<Trial()> &ours,
    const std::function<Trial()> &base, const Timing &timing)
{
    return summarize(name, n, goal, alternateTrials(ours, base, timing));
}

QVector<int> scalingSizes(int n)
{
    // compareScaling halves each size again, so its smallest baseline has about n / 8 rows; n must
    // be at least 8 for that to be one row, the lower bound main sets for --rows.
    return { n / 4, n / 2, n };
}

QVector<CaseResult> compareScaling(
    const QString &name, int n, double goal, const std::function<Trial(int)> &make, const Timing &timing)
{
    QVector<CaseResult> results;
    for (int size : scalingSizes(n)) {
        // Doubling the half-size time makes linear growth come out as ratio 1. If 50,000 rows take
        // 80 ms and 100,000 take 200 ms, the ratio is 200 / 160 = 1.25.
        const Rounds rounds = alternateTrials([&] { return make(size); }, [&] { return make(size / 2); }, timing, 2.0);
        results.append(summarize(name, size, goal, rounds));
    }
    return results;
}

QString resultLine(const CaseResult &r)
{
    if (!r.skipped.isEmpty())
        return QStringLiteral("case=%1 skipped: %2").arg(r.name, r.skipped);
    const double ratio = r.base > 0 ? r.ours / r.base : 0;
    const QString stall = r.stall < 0 ? QStringLiteral("n/a") : QString::number(r.stall, 'f', 1);
    const QString stallGoal = r.stall < 0 ? QStringLiteral("n/a") : QString::number(stallGoalMs, 'f', 0);
    // Each arg fills the lowest-numbered marker left, so the calls must keep the order of the
    // numbers. %3 stands twice and one arg fills both.
    return QStringLiteral(
               "case=%1 n=%2 ours_%3=%4 base_%3=%5 ratio=%6 goal=%7 spread=%8-%9 stall_ms=%10 stall_goal=%11")
               .arg(r.name)
               .arg(r.n)
               .arg(r.unit)
               .arg(r.ours, 0, 'f', 3)
               .arg(r.base, 0, 'f', 3)
               .arg(ratio, 0, 'f', 2)
               .arg(QString::number(r.goal, 'f', 2))
               .arg(r.spreadLow, 0, 'f', 2)
               .arg(r.spreadHigh, 0, 'f', 2)
               .arg(stall, stallGoal)
        + (r.peak.peak < 0 ? QString()
                           : QStringLiteral(" peak_kib=%1 rise_kib=%2")
                                 .arg(r.peak.peak, 0, 'f', 0)
                                 .arg(r.peak.peak - r.peak.before, 0, 'f', 0));
}

void printResult(const CaseResult &result)
{
    std::printf("%s\n", resultLine(result).toUtf8().constData());
    // Shows each line at once even when stdout is a pipe, and keeps finished results if a later
    // case crashes.
    std::fflush(stdout);
}
