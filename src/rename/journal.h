#pragma once

#include "io/safefile.h"
#include "rename/renamecalls.h"
#include "rename/renameplan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

struct AppState;
class JournalLock;

/// One file of a journaled run: its identity, its name before and after, and
/// the temporary names it may be under while a cycle is open.
struct JournalFile {
    FileId id;
    QString source;
    QString target;
    QStringList temporaries;
    /// Size and modification time (ns) before the run; -1 and 0 when unknown.
    qint64 size = -1;
    qint64 modified = 0;

    bool knowsContent() const { return size >= 0 && modified != 0; }
};

/// What a run is about to do, written before its first rename so that a run
/// cut short can be put right at the next start.
struct Journal {
    QVector<JournalFile> files;
    QVector<RenameStep> steps; // request indexes into files
};

/// The journal's file in the data folder.
QString journalPath(const QString &dataDir);

/// The plan's journal, with each file's size and time as calls find them.
Journal journalOf(const RenamePlan &plan, RenameCalls &calls);
Journal journalOf(const RenamePlan &plan);
/// xxHash64 (seed 0), the checksum of a journal's lines: a cryptographic
/// hash cost as much as writing the journal of a full list.
quint64 xxHash64(QByteArrayView bytes);
QByteArray encodeJournal(const Journal &journal);
/// nullopt for anything but a complete, intact journal.
std::optional<Journal> decodeJournal(const QByteArray &bytes);

/// The largest journal a run writes and a start reads. A row's file line
/// holds at most four paths (source, target, temporaries) of at most
/// PATH_MAX bytes, each escaped at most threefold; its move lines are short.
qint64 maxJournalBytes();
/// A journal whose run went to its end: the journal and a last line "done".
/// No start ever acts on one.
bool isFinishedJournal(const QByteArray &bytes);

/// The small index kept beside a journal: the run's id and the folders it
/// renames in, so that its temporary names can be looked for where the
/// journal itself cannot be read at all.
QString journalFoldersPath(const QString &journal);
QByteArray encodeJournalFolders(const QString &runId, const QStringList &folders);
QStringList decodeJournalFolders(const QByteArray &bytes);

/// What a journal that cannot be decoded whole still tells, line by line:
/// the folders of its files and the old path of each temporary name.
struct SalvagedJournal {
    QStringList folders;
    QHash<QString, QString> sourceOfTemporary;
};
SalvagedJournal salvageJournal(const QByteArray &bytes);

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
/// settled all the same.
JournaledRun runJournaledPlan(const RenamePlan &plan, RenameCalls &calls, const QString &path,
    const RenameWithoutJournal &withoutJournal, FileWriteCalls &writes = systemFileWriteCalls(),
    const MoveGate &goOn = {});
/// The same, going on without a journal that cannot be written.
QVector<RenameOutcome> performJournaledPlan(const RenamePlan &plan, RenameCalls &calls, const QString &path);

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

/// At start-up, before the window is shown: when a journal is left from a run
/// that did not end, asks whether to go back to the old names (はい), finish
/// the run (いいえ) or leave everything (キャンセル), and does so; the question
/// shows which files each answer moves. Files it cannot settle are reported
/// under every name they may have, and their journal is kept aside; such
/// journals are tried again at every start. True when no journal of the last
/// run is left.
bool recoverInterruptedRenames(AppState &app);
bool recoverInterruptedRenames(AppState &app, RenameCalls &calls);
/// What became of the last run's journal when it was to be settled.
enum class LastRunJournal {
    Settled, ///< none is left
    Busy, ///< a run going on in another window holds it
    Kept, ///< it stays: the question was cancelled, or it could not be set aside
    Unreadable, ///< it could not be read this time and stays; the user was told
    NoDataFolder, ///< the data folder cannot be used: a run has no journal
};
/// The journal of the last run only, as a new run settles it first.
LastRunJournal recoverLastRun(AppState &app, RenameCalls &calls);
