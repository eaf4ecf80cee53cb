/*
 * Works out what a rename run would do with the list and words the result for people, without
 * moving a file. The rows become records, the records become a plan, and each record is paired
 * with its planned outcome to make one entry holding the names, a mark and a reason. Only the
 * plan's outcomes are read; its groups of steps are left unused. The wording functions work from a
 * finished review alone, so they need neither the list nor the disk.
 */
#include "rename/renamereview.h"

#include "app/appstate.h"
#include "app/celledit.h"
#include "app/progress.h"
#include "list/renamelist.h"
#include "rename/renamecalls.h"
#include "rename/renameplan.h"
#include "rename/renaming.h"

#include <algorithm>

namespace {

// A plan that has not been performed holds only Unchanged, Planned, Refused or Missing, so the
// outer default stands for Planned. The inner default takes SameFile and Other, which share the
// general Refused mark.
ReviewMark markOf(const RenameOutcome &o)
{
    switch (o.status) {
    case RenameStatus::Unchanged:
        return ReviewMark::Unchanged;
    case RenameStatus::Missing:
        return ReviewMark::Missing;
    case RenameStatus::Refused:
        switch (o.refusal) {
        case RenameRefusal::Clash:
            return ReviewMark::Clash;
        case RenameRefusal::InvalidName:
            return ReviewMark::InvalidName;
        default:
            return ReviewMark::Refused;
        }
    default:
        return ReviewMark::Renamed;
    }
}

} // namespace

int RenameReview::count(ReviewMark mark) const
{
    return int(
        std::count_if(entries.cbegin(), entries.cend(), [mark](const ReviewEntry &e) { return e.mark == mark; }));
}

RenameReview reviewRenames(const RenameList &list, RenameCalls &calls, ProgressTask *task)
{
    // Outcomes come one per request in the same order, so index i means the same file in both. The
    // row is the list's own number and need not equal i.
    const QVector<RunRecord> records = recordsOf(list, {}, task);
    const RenamePlan plan = planRecords(records, calls, task);
    RenameReview review;
    review.entries.reserve(records.size());
    for (int i = 0; i < records.size(); ++i) {
        // One entry is added per pass, so the low ten bits are zero at 0, 1024, 2048 and so on:
        // the task hears once in 1024 rows.
        if (task && (review.entries.size() & 1023) == 0)
            task->advance(records.size());
        const int row = records.at(i).row;
        const RenameOutcome &o = plan.outcomes.at(i);
        ReviewEntry e;
        e.row = row;
        e.currentName = list.text(row, colBefore);
        // As shown: a Shift_JIS name reads decoded, as in the list.
        e.finalName = composeNewName(list.text(row, colPath), list.text(row, colAfter), list.text(row, colExt));
        e.mark = markOf(o);
        // The planner gives a reason for refusals, so Missing and Unchanged get theirs here.
        if (e.mark == ReviewMark::Missing)
            e.reason = QStringLiteral("ファイルが見つかりません");
        else if (e.mark == ReviewMark::Unchanged)
            e.reason = QStringLiteral("今の名前と同じです");
        else if (e.mark != ReviewMark::Renamed)
            e.reason = o.reason;
        // The run asks about these first; converted, the name may be another.
        if (hasForbiddenChars(list.text(row, colAfter))) {
            // A row marked Renamed has no reason yet, so the note stands alone there; after
            // another reason it needs the full stop between.
            if (!e.reason.isEmpty())
                e.reason += QStringLiteral("。");
            e.reason += QStringLiteral("禁則文字を全角に変換するかどうかは、名前の変更の前に聞きます");
        }
        review.entries.append(std::move(e));
    }
    return review;
}

RenameReview reviewRenamesCommand(AppState &app)
{
    // Must come first: the row count and the review below both read the list, which should already
    // hold the edited text.
    commitCellEdit(app);
    ProgressTask task(app, QStringLiteral("変更内容を確認しています"), app.list.dataRows());
    return reviewRenames(app.list, renameCallsOf(app), &task);
}

QString reviewMarkText(ReviewMark mark)
{
    switch (mark) {
    case ReviewMark::Renamed:
        return QString();
    case ReviewMark::Clash:
        return QStringLiteral("重複");
    case ReviewMark::InvalidName:
        return QStringLiteral("使えない名前");
    case ReviewMark::Missing:
        return QStringLiteral("ファイルなし");
    case ReviewMark::Unchanged:
        return QStringLiteral("変更なし");
    case ReviewMark::Refused:
        return QStringLiteral("変更できない");
    }
    return QString();
}

QString reviewSummary(const RenameReview &review)
{
    if (review.entries.isEmpty())
        return QStringLiteral("名前を変更する行はありません。");
    const int clash = review.count(ReviewMark::Clash);
    const int invalid = review.count(ReviewMark::InvalidName);
    const int refused = review.count(ReviewMark::Refused);
    QString text = QStringLiteral("名前を変更するファイル: %1件").arg(review.count(ReviewMark::Renamed));
    // Each arg fills the lowest marker left, so the total goes first. Two clashes and one invalid
    // name give 3, 2, 1, 0.
    if (clash + invalid + refused > 0)
        text += QStringLiteral("\n変更できないファイル: %1件（重複 %2件、使えない名前 %3件、そのほか %4件）")
                    .arg(clash + invalid + refused)
                    .arg(clash)
                    .arg(invalid)
                    .arg(refused);
    if (const int missing = review.count(ReviewMark::Missing))
        text += QStringLiteral("\n存在しないファイル: %1件").arg(missing);
    if (const int unchanged = review.count(ReviewMark::Unchanged))
        text += QStringLiteral("\n名前が変わらないファイル: %1件").arg(unchanged);
    return text;
}
