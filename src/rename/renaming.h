#pragma once

#include "rename/renameplan.h"

#include <QString>
#include <QVector>

class ProgressTask;
class RenameCalls;
class RenameList;
struct AppState;
struct SaveData;

/// A character that file names may not hold and its full-width replacement.
struct ForbiddenChar {
    QChar character;
    QChar replacement;
};

/// The nine characters looked for in new names, in the order they are replaced.
const QVector<ForbiddenChar> &forbiddenChars();
bool hasForbiddenChars(QStringView text);
QString replaceForbiddenChars(const QString &text);

/// The new file name of a row, or an empty text when the row asks for no
/// rename. The current extension is the text after the last "." of the
/// current name (none when it has no "." or only a leading one): a new name
/// alone keeps it, a new extension alone keeps the current base name. A new
/// name of "." or ".." comes back alone, whatever the extension, for the
/// planner to refuse.
QString composeNewName(const QString &path, const QString &after, const QString &ext);
/// The same written over name, whose room is kept: for a pass over many rows.
void composeNewNameInto(QString &name, QStringView path, QStringView after, QStringView ext);

/// One row of a run: the list's row, what it asks and how it ended. What the
/// plan made of it is the plan's outcome of the same place.
struct RunRecord {
    int row = 0;
    RenameRequest request;
    RenameOutcome outcome;
};
/// The rows that ask for a rename, in row order; task, when given, gets turns.
QVector<RunRecord> recordsOf(
    const RenameList &list, const QVector<int> &rowsNotToRename = {}, ProgressTask *task = nullptr);
/// Plans the records' requests, the plan's outcomes in the records' order;
/// task, when given, is told how far the plan is and hands the window turns.
RenamePlan planRecords(const QVector<RunRecord> &records, RenameCalls &calls, ProgressTask *task = nullptr);
/// The refused requests, one "path（reason）" and CR LF each.
QString refusalList(const QVector<RunRecord> &records, const RenamePlan &plan);

/// The backup records of the list: the current name split at its first "."
/// (no "." gives the whole name and ""), and pathAfterRun[row] as the path.
SaveData backupRecords(const RenameList &list, const QVector<QString> &pathAfterRun, ProgressTask *task = nullptr);

/// How a renaming step ended.
enum class RenameEnd {
    /// The run went through: the rows show where their files are now.
    Renamed,
    /// The run stopped before the first move (the user cancelled, or what
    /// must come before it could not be written and the user was told): the
    /// list stays as it was, for the user to try again.
    Cancelled,
    /// No run took place: the backup's file dialog was closed, or nobody was
    /// there to ask about the backup.
    NothingRenamed,
};

/// What the forbidden-character check decided.
struct ForbiddenCharsCheck {
    /// False when the user cancelled (or nobody was there to ask).
    bool goOn = true;
    /// The rows the user chose to leave as they are.
    QVector<int> rowsNotToRename;
};

/// The first stage of applyRenames: asks once through app.renameQuestions
/// when some new name holds a forbidden character, then converts them, or
/// lists those rows to skip, or stops.
ForbiddenCharsCheck checkForbiddenChars(AppState &app);

/// The calls app renames through: its own, or the real ones.
RenameCalls &renameCallsOf(const AppState &app);

/// The forbidden-character check, then the renaming on disk. The command
/// that runs them has committed an open edit first.
/// Both rename through renameCallsOf(app).
RenameEnd applyRenames(AppState &app);
/// The backup step by Settings::backupMode, then applyRenames.
RenameEnd backupAndRename(AppState &app);
