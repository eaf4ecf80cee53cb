#pragma once

#include "rename/renameplan.h"

#include <QString>
#include <QVector>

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
bool hasForbiddenChars(const QString &text);
QString replaceForbiddenChars(const QString &text);

/// The new file name of a row, or an empty text when the row asks for no
/// rename. The current extension is the text after the last "." of the
/// current name (none when it has no "." or only a leading one): a new name
/// alone keeps it, a new extension alone keeps the current base name. A new
/// name of "." or ".." comes back alone, whatever the extension, for the
/// planner to refuse.
QString composeNewName(const QString &path, const QString &after, const QString &ext);
/// The folder of path followed by composeNewName, or empty when none.
QString composeNewPath(const QString &path, const QString &after, const QString &ext);

/// The rows that ask for a rename, in row order, as requests to the planner
/// (requests[i] is for rows[i]).
struct RunRequests {
    QVector<RenameRequest> requests;
    QVector<int> rows;
};
RunRequests requestsOf(const RenameList &list, const QVector<int> &rowsNotToRename = {});
/// The refused requests of a plan, one "path（reason）" and CR LF each.
QString refusalList(const RunRequests &run, const RenamePlan &plan);

/// The backup records of the list: the current name split at its first "."
/// (no "." gives the whole name and ""), and pathAfterRun[row] as the path.
SaveData backupRecords(const RenameList &list, const QVector<QString> &pathAfterRun);

/// The first stage of applyRenames: asks once through app.renameQuestions
/// when some new name holds a forbidden character, then converts them, or
/// lists those rows in rowsNotToRename, or sets renameCancelled.
void checkForbiddenChars(AppState &app, bool &renameCancelled, QVector<int> &rowsNotToRename);

/// The forbidden-character check, then the renaming on disk. renameCancelled
/// becomes true when the run stopped before renaming anything: the user
/// cancelled, or what must come before the first move (the backup, the crash
/// journal) could not be written and the user was told. Callers set it false
/// beforehand and keep the list when it comes back true.
void applyRenames(AppState &app, bool &renameCancelled);
void applyRenames(AppState &app, bool &renameCancelled, RenameCalls &calls);
/// The backup step by Settings::backupMode, then applyRenames.
void backupAndRename(AppState &app, bool &renameCancelled);
void backupAndRename(AppState &app, bool &renameCancelled, RenameCalls &calls);
