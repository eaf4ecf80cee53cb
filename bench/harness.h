#pragma once

#include <QString>
#include <QVector>

#include <functional>

/// One timed run: prepare is not timed, run is (with the events it leaves
/// behind, until the event loop is idle), tidy is not.
struct Trial {
    std::function<void()> prepare;
    std::function<void()> run;
    std::function<void()> tidy;
};

struct Timing {
    int warmups = 2;
    int repetitions = 21;
    /// Also the peak resident size of the process during each run of ours.
    bool peaks = false;
};

/// The rounds a case runs at n rows: at 100,000 rows and more a round takes
/// seconds, and one warm-up brings the caches and the allocator to their
/// steady state as well as two do there. given is what --repetitions asked
/// for, 0 when nothing.
Timing timingFor(int n, int given);

/// The longest the window may go without painting during a command.
constexpr double stallGoalMs = 100;

/// The resident size of the process (KiB) just before a run and its peak
/// during the run; below 0 when not measured.
struct ResidentPeak {
    double before = -1;
    double peak = -1;
};

/// The result line of one case.
struct CaseResult {
    QString name;
    int n = 0;
    double ours = 0;
    double base = 0;
    double goal = 0;
    /// The lowest and highest ratio of one round's ours to its base.
    double spreadLow = 0;
    double spreadHigh = 0;
    /// The unit of ours and base in the line: "ms" or "kib".
    QString unit = QStringLiteral("ms");
    /// Why the case could not run here; the line says so instead.
    QString skipped;
    /// The longest the event loop went without a turn during a run of ours
    /// (the median over the rounds); below 0 when not measured here.
    double stall = -1;
    /// The run of ours with the highest peak resident size.
    ResidentPeak peak;
};

/// With print, every timed run writes "mark ours|base start=NS end=NS
/// wall_start=NS wall_end=NS" (CLOCK_MONOTONIC, then CLOCK_REALTIME) to
/// stderr, so that a profile recorded with the first clock (perf record -k
/// CLOCK_MONOTONIC) or a trace with the second (strace -ttt) can be cut to
/// the command alone.
void setPrintMarks(bool print);

/// Delivers every pending event, paints included, until none is left.
void settleEvents();

/// Milliseconds of one run of a trial, its events settled. With stall, also
/// the longest wait of a timer ticking in the window's event loop meanwhile:
/// the longest the window could not paint. With peak, the resident sizes.
double timeTrial(const Trial &trial, double *stall = nullptr, ResidentPeak *peak = nullptr);

/// Measures of ours and of the baseline, one pair per round, and the longest
/// stall of each run of ours.
struct Rounds {
    QVector<double> ours;
    QVector<double> base;
    QVector<double> stalls;
    QVector<ResidentPeak> peaks;
};

/// Runs ours and base alternately (the order flips every round so that drift
/// hits both), warm-ups first. baseScale multiplies the baseline's time (2 for
/// a scaling case).
Rounds alternateTrials(const std::function<Trial()> &ours, const std::function<Trial()> &base, const Timing &timing,
    double baseScale = 1.0);

/// The medians and the spread of the rounds' ratios.
CaseResult summarize(const QString &name, int n, double goal, const Rounds &rounds);

CaseResult compareTrials(const QString &name, int n, double goal, const std::function<Trial()> &ours,
    const std::function<Trial()> &base, const Timing &timing);

/// The sizes a scaling case runs at.
QVector<int> scalingSizes(int n);

/// A scaling case: ours at each size against twice ours at half that size.
QVector<CaseResult> compareScaling(
    const QString &name, int n, double goal, const std::function<Trial(int)> &make, const Timing &timing);

double median(QVector<double> values);

/// case=NAME n=N ours_ms=X base_ms=Y ratio=R goal=G spread=MIN-MAX
/// stall_ms=S stall_goal=100 (both n/a where the command does not run in
/// this window) [peak_kib=P rise_kib=R: the peak resident size during ours
/// and how far it rose above the size before], or case=NAME skipped: WHY
QString resultLine(const CaseResult &result);
void printResult(const CaseResult &result);
