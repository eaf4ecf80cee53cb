#pragma once

#include "rename/renamecalls.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <csignal>

/// Which calls of a run CrashAtStepCalls counts as its steps.
enum class CrashCount {
    Moves, // the moves (renameNoReplace) alone
    VolumeChanges, // every call that changes the volume: moves, links, unlinks, plain renames
};

/// The real rename calls, but the process kills itself, as a power cut stops
/// it, once crashAfter steps have gone through: right after the step that
/// reaches the count, or before the next move when the count is 0.
class CrashAtStepCalls : public RenameCalls {
public:
    CrashAtStepCalls(int crashAfter, CrashCount count)
        : m_crashAfter(crashAfter)
        , m_count(count)
    {
    }
    int renameNoReplace(const QString &from, const QString &to) override
    {
        if (m_done == m_crashAfter)
            std::raise(SIGKILL);
        return counted(real().renameNoReplace(from, to), CrashCount::Moves);
    }
    int link(const QString &from, const QString &to) override { return counted(real().link(from, to)); }
    int unlink(const QString &path) override { return counted(real().unlink(path)); }
    int renameReplacing(const QString &from, const QString &to) override
    {
        return counted(real().renameReplacing(from, to));
    }
    int lstat(const QString &path, FileId *id) override { return real().lstat(path, id); }
    int status(const QString &path, FileStatus *status) override { return real().status(path, status); }
    QStringList entryNames(const QString &folder) override { return real().entryNames(folder); }

private:
    int counted(int error, CrashCount kind = CrashCount::VolumeChanges)
    {
        if (error == 0 && (kind == CrashCount::Moves || m_count == CrashCount::VolumeChanges)
            && ++m_done == m_crashAfter)
            std::raise(SIGKILL);
        return error;
    }
    static RenameCalls &real() { return systemRenameCalls(); }
    int m_crashAfter;
    CrashCount m_count;
    int m_done = 0;
};

/// The first columns of a table of killed runs: killAfter and back.
inline void addCrashAtStepColumns()
{
    QTest::addColumn<int>("killAfter");
    QTest::addColumn<bool>("back");
}

/// Two rows for each of steps, for a run killed where killedAt says (a form
/// of the step such as "killed after %d steps"): the next start puts the old
/// names back, "<killedAt>, back to <oldNames>", or it finishes the run,
/// "<killedAt>, run finished". extra gives the values of the caller's own
/// columns after those two, the same in every row.
template<typename... Extra>
void addCrashAtStepRowsAt(const QList<int> &steps, const char *killedAt, const char *oldNames, const Extra &...extra)
{
    for (int k : steps) {
        const QByteArray at = QString::asprintf(killedAt, k).toUtf8();
        ((QTest::newRow(QByteArray(at + ", back to " + oldNames).constData()) << k << true) << ... << extra);
        ((QTest::newRow(QByteArray(at + ", run finished").constData()) << k << false) << ... << extra);
    }
}

/// The columns and the rows of a run killed after each of steps, counted in
/// unit: "killed after k <unit>, back to <oldNames>" and "killed after k
/// <unit>, run finished".
inline void addCrashAtStepRows(const QList<int> &steps, const char *unit, const char *oldNames = "the old names")
{
    addCrashAtStepColumns();
    addCrashAtStepRowsAt(steps, QByteArray(QByteArray("killed after %d ") + unit).constData(), oldNames);
}

/// Every step count from 0 to last.
inline QList<int> stepsUpTo(int last)
{
    QList<int> steps;
    for (int k = 0; k <= last; ++k)
        steps << k;
    return steps;
}
