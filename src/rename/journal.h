#pragma once

#include "io/safefile.h"
#include "rename/journalformat.h"
#include "rename/renamecalls.h"
#include "rename/renameplan.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class JournalLock;

/// The journal's file in the data folder.
QString journalPath(const QString &dataDir);

/// The plan's journal, with each file's size and time as the plan found them.
Journal journalOf(const RenamePlan &plan);
/// The small index kept beside a journal: the run's id and the folders it
/// renames in, so that its temporary names can be looked for where the
/// journal itself cannot be read at all.
QString journalFoldersPath(const QString &journal);

/// Writes the journal so that it is on disk before the caller goes on:
/// temporary file, fsync of it, rename over the journal, fsync of the folder.
bool writeJournal(const QString &path, const Journal &journal);
/// What removing the journal of a settled recovery could not make sure of.
struct SettledJournalRemoval {
    /// A folder of the moves could not be flushed.
    int folderFlushError = 0;
    /// Marking the journal finished, then removing it.
    WriteResult finishMark;
    WriteResult removal;
};
/// Makes the renames in folders durable, marks the journal finished (no
/// start acts on it should it stay) and removes it.
SettledJournalRemoval removeJournal(const QString &path, const Journal &journal, const QStringList &folders,
    FileWriteCalls &writes = systemFileWriteCalls());

/// What a journaled run did besides its moves.
struct JournaledRun {
    /// False when the journal could not be written and the caller chose not
    /// to rename without it: then nothing was renamed.
    bool performed = false;
    QVector<RenameOutcome> outcomes;
    /// The journal's write failed (and the run went on without it).
    WriteResult journalWrite;
    /// A renamed folder could not be flushed: the renames are done but may
    /// not survive a power cut.
    int folderFlushError = 0;
    /// Marking the journal finished, and removing it afterwards (both fine
    /// when there was no journal to remove).
    WriteResult finishMark;
    WriteResult removal;
};

/// Asked when the journal cannot be written, with the failure: true to
/// rename without crash protection.
using RenameWithoutJournal = std::function<bool(const WriteResult &failure)>;

/// Runs the plan under a journal at path (none when path is empty): the
/// journal on disk before the first move, marked finished and removed after
/// the last, once the renamed folders are flushed.
/// goOn may stop the moves half-way (performRenamePlan); the journal is
/// settled all the same. turn is called between the writes before the first
/// move, to give the window its turns.
JournaledRun runJournaledPlan(const RenamePlan &plan, RenameCalls &calls, const QString &path,
    const RenameWithoutJournal &withoutJournal, FileWriteCalls &writes = systemFileWriteCalls(),
    const MoveGate &goOn = {}, const std::function<void()> &turn = {});

/// A journal as a start finds it.
struct JournalAtStart {
    enum class State {
        None, ///< no journal there
        FolderUnusable, ///< the data folder cannot be reached or used (error)
        Unreadable, ///< there, but it could not be read this time (error); it stays
        Busy, ///< locked by a run going on in another window
        Untrusted, ///< not a regular file, a symlink, or not the user's alone: never acted on
        Damaged, ///< cut short, a wrong checksum, not a journal, or too large
        Finished, ///< its run went to its end
        Intact,
    };
    State state = State::None;
    std::optional<Journal> journal;
    /// The system's error for FolderUnusable and Unreadable.
    int error = 0;
};
/// Reads the journal at path without blocking, never through a symlink, and
/// trusts it only when it and its folder are the user's alone. The lock is
/// held on it when it was read.
JournalAtStart readJournalAtStart(const QString &path, JournalLock &lock);
