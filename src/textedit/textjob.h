#pragma once

#include "list/renamelist.h"
#include "textedit/textsearch.h"

#include <QString>
#include <QVector>

class ProgressTask;
struct AppState;

/// One row a job changes: the output cell's text as the row means it now
/// (an empty cell stands for the current name's part) and what it becomes.
struct TextChange {
    int row;
    QString oldText;
    QString newText;
};

/// What a job would write, worked out before anything is written.
struct TextJobPlan {
    int column = colAfter;
    QVector<TextChange> changes;
    /// Some result was not a valid extension and was emptied.
    bool extensionsEmptied = false;
};

/// The current name of a row without its extension, and the extension alone
/// (the text after the last "." that is not the first character).
QString currentBaseName(const RenameList &list, int row);
QString currentExtension(const RenameList &list, int row);

/// The text a job reads in a row. 変換前 gives the current name without its
/// extension for the output 変換後 and its extension for 拡張子; an empty
/// 変換後 or 拡張子 cell gives the current name's part it stands for.
QString jobSourceText(const RenameList &list, int row, TextSource source, OutputColumn output);

/// Runs rule over the files of rows first..last and keeps the rows whose
/// output cell it changes. An extension result that extensions may not hold
/// becomes empty.
/// task, when given, is advanced by the rows looked at.
TextJobPlan planTextJob(const RenameList &list, TextSource source, OutputColumn output, int first, int last,
    const TextRule &rule, ProgressTask *task = nullptr);

/// Writes a plan in one go, a task of the progress window: the list is told
/// once, the rename is marked pending, the columns fitted as after a paste,
/// and emptied extensions warned of once. The plan's new texts move into the
/// cells.
void applyTextJob(AppState &app, TextJobPlan plan);
