#pragma once

#include <QString>
#include <QVector>

class ProgressTask;
class RenameCalls;
class RenameList;
struct AppState;

/// What will become of a row that asks for a rename.
enum class ReviewMark {
    /// Renamed to its final name.
    Renamed,
    /// Another row, or a file already there, has the final name.
    Clash,
    /// The final name cannot be a file name.
    InvalidName,
    /// The file is gone.
    Missing,
    /// The final name is the current one.
    Unchanged,
    /// Refused for another reason (listed twice, cannot be examined).
    Refused,
};

struct ReviewEntry {
    int row = 0;
    QString currentName;
    QString finalName;
    ReviewMark mark = ReviewMark::Renamed;
    /// Why a row is not renamed, as the planner says it; empty for Renamed.
    QString reason;
};

/// Every row that asks for a rename, in row order, as the renaming would
/// plan it now: its current name, its final name (composeNewName's) and what
/// becomes of it. Nothing on disk is changed.
struct RenameReview {
    QVector<ReviewEntry> entries;

    int count(ReviewMark mark) const;
};

/// task, when given, is told how far the review is and hands the window turns.
RenameReview reviewRenames(const RenameList &list, RenameCalls &calls, ProgressTask *task = nullptr);
/// 変更内容の確認: commits an open edit, then reviews the list under a task.
RenameReview reviewRenamesCommand(AppState &app);

/// The short Japanese word for a mark, as the review lists it.
QString reviewMarkText(ReviewMark mark);
/// The counts above the list: what will be renamed and what will not.
QString reviewSummary(const RenameReview &review);
