#pragma once

#include "intake/dropquestions.h"
#include "intake/savefile.h"

#include <QSet>
#include <QStringList>

#include <optional>

struct AppState;

/// One drop onto the list: the full paths in the order delivered.
void dropPaths(AppState &app, const QStringList &paths);

/// The state of one drop, passed through its steps.
struct DropState {
    QStringList entries;
    /// The modified time of each entry as the folder step first looked at
    /// it, kept when that step found no folder (no question, no walk came
    /// between): the files need no second look to be dated.
    QVector<qint64> entryTimes;
    /// The paths of the rows listed before the drop, taken when the folder
    /// step begins; the files step leaves these out.
    std::optional<QSet<QString>> listed;
    /// Save files set aside for loading after the files, in drop order.
    QStringList saveFiles;
    ImportMethod importMode = ImportMethod::None;
    FolderChoice folderChoice = FolderChoice::Cancelled;
    bool folderChoiceForAll = false;
    bool noApplyQuestion = false;
    /// Files the walks have found so far.
    int filesFound = 0;
    /// Folders already walked, so that each is walked once per drop.
    QSet<QString> walked;
    SkippedFiles skipped;
    /// Entries not reached because the user stopped the intake.
    int notReached = 0;
};

/// True when the path's last three characters are "vmr" (case-sensitive).
bool isSaveFilePath(const QString &path);

void takeDroppedSaveFiles(AppState &app, DropState &drop);
/// Replaces the dropped folders by their files; sets dropCancelled when the
/// user cancelled.
void expandDroppedFolders(AppState &app, DropState &drop);
/// Appends the folder's files, then its subfolders' (depth first), while
/// folderChoice reaches level (the dropped folder is level 1). False when the
/// walk was cancelled.
bool collectFolderFiles(AppState &app, DropState &drop, const QString &folder, int level);
/// Appends the entries as rows, leaving out listed paths and what does not
/// fit; true when a row was added. Reports are left in drop.skipped. The
/// user may stop it: the rows taken in so far stay, drop.notReached counts
/// the rest.
bool addDroppedFiles(AppState &app, DropState &drop);
