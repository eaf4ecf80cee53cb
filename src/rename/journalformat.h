#pragma once

#include "rename/renamecalls.h"
#include "rename/renameplan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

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

/// The index of the run's id and folders kept beside a journal.
QByteArray encodeJournalFolders(const QString &runId, const QStringList &folders);
QStringList decodeJournalFolders(const QByteArray &bytes);

/// What a journal that cannot be decoded whole still tells, line by line:
/// the folders of its files and the old path of each temporary name.
struct SalvagedJournal {
    QStringList folders;
    QHash<QString, QString> sourceOfTemporary;
};
SalvagedJournal salvageJournal(const QByteArray &bytes);

/// The last line of the journal of a run that went to its end.
const QByteArray &journalFinishedLine();
