#pragma once

#include "rename/renamecalls.h"

#include <QString>
#include <QVector>

#include <functional>

/// One file to rename: its path and the new name it is to have in the same folder.
struct RenameRequest {
    QString source;
    QString newName;
};

/// Where a request stands. Before performing: Unchanged, Planned, Refused or
/// Missing. After performing, planned requests are Done, Failed, Missing, or
/// Stranded (left under a temporary name because the OS refused every way back),
/// or Stopped (not moved: the user stopped the run before its turn).
enum class RenameStatus { Unchanged, Planned, Refused, Missing, Done, Failed, Stranded, Stopped };

/// Why the planner refused a request.
enum class RenameRefusal {
    None,
    /// The new name cannot be a file name.
    InvalidName,
    /// Another request or a file that stays has the name.
    Clash,
    /// The file is listed twice.
    SameFile,
    /// The file or its folder cannot be examined, or no temporary name found.
    Other,
};

struct RenameOutcome {
    RenameStatus status = RenameStatus::Unchanged;
    RenameRefusal refusal = RenameRefusal::None;
    /// Full path the file is to have (for Unchanged, its path).
    QString target;
    /// Where the file is now; after planning, its source.
    QString finalPath;
    /// A short Japanese reason for Refused, Failed and Stranded.
    QString reason;
    FileId id;
    /// Who the file's folder was when planned.
    FileId folder;
    /// The file's size and modification time (ns) as the plan's lookup found
    /// them; -1 and 0 when unknown.
    qint64 size = -1;
    qint64 modified = 0;
};

/// One rename of the plan. Temporary names keep request's file while a cycle
/// is broken open.
struct RenameStep {
    int request = -1;
    QString from;
    QString to;
};

/// A chain (each step frees the name the next one takes) or a cycle (opened
/// through a temporary name in the folder). Steps run in order.
struct RenameGroup {
    bool cycle = false;
    /// Index of a group that has to succeed first, or -1.
    int after = -1;
    QVector<RenameStep> steps;
};

struct RenamePlan {
    QVector<RenameOutcome> outcomes; // one per request, same order
    QVector<RenameGroup> groups;
    /// The run's own mark (16 hex digits), part of each temporary name it
    /// gives: a name left behind tells its run without the journal.
    QString runId;

    int stepCount() const;
};

/// Works out every step and every refusal before a file is touched. Refused:
/// an invalid new name (empty, ".", "..", a separator, over 255 bytes), the
/// later of two requests for one file or for one target, a target held by a
/// file that does not move away in this run, a target that is another link of
/// the same file. A new path equal to the current one is left alone.
/// Told now and then while a plan is worked out, with the requests looked at
/// so far: a turn for the window.
using PlanProgress = std::function<void(int requestsDone)>;

RenamePlan planRenames(const QVector<RenameRequest> &requests, RenameCalls &calls, const PlanProgress &progress = {});

/// Asked before a move with the number of moves made so far: false stops the
/// run before that move. A cycle, once opened, is closed before it is asked.
using MoveGate = std::function<bool(int movesDone)>;

/// Runs the plan with no-replace moves. A failed step ends its chain (the
/// rest would need the name it did not free) or rolls its cycle back.
/// Returns the outcome of every request with where its file is now. turn,
/// when given, is called while the outcomes are set up (withTurns).
QVector<RenameOutcome> performRenamePlan(
    const RenamePlan &plan, RenameCalls &calls, const MoveGate &goOn = {}, const std::function<void()> &turn = {});

/// Whether name is one the renaming gives a file for a while: ".vemora-"
/// and hex digits (the run's id, "-", a number; or one number).
bool isTemporaryName(const QString &name);

/// Short Japanese text for an errno value of a failed rename.
QString renameErrorText(int error);
