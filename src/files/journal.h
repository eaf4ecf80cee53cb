#pragma once

#include "files/renamecalls.h"
#include "files/renameplan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

struct AppState;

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

/// Writes the journal so that it is on disk before the caller goes on:
/// temporary file, fsync of it, rename over the journal, fsync of the folder.
bool writeJournal(const QString &path, const Journal &journal);
/// Makes the renames in folders durable, then removes the journal.
void removeJournal(const QString &path, const QStringList &folders);

/// Runs the plan under a journal at path (none when path is empty).
/// unsyncedFiles: files just written whose folders are not yet flushed (a
/// backup); they are made durable with the journal, before the first move.
QVector<RenameOutcome> performJournaledPlan(
    const RenamePlan &plan, RenameCalls &calls, const QString &path, const QStringList &unsyncedFiles = {});

/// At start-up, before the window is shown: when a journal is left from a run
/// that did not end, asks whether to go back to the old names (はい), finish
/// the run (いいえ) or leave everything (キャンセル), and does so; the question
/// shows which files each answer moves. Files it cannot settle are reported
/// under every name they may have, and their journal is kept aside; such
/// journals are tried again at every start. True when no journal of the last
/// run is left.
bool recoverInterruptedRenames(AppState &app);
bool recoverInterruptedRenames(AppState &app, RenameCalls &calls);
/// The journal of the last run only, as a new run settles it first.
bool recoverLastRun(AppState &app, RenameCalls &calls);
