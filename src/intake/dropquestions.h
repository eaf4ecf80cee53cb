#pragma once

#include <QString>

/// How a dropped folder is taken, in the folder dialog's own numbers: 1 not
/// taken in (取り込まない), 2 the drop is cancelled (キャンセル), and OK with
/// the slider at depth d gives 3 + d: down to level d, 8 (d = 5) every level.
enum class FolderChoice { NotTaken = 1, Cancelled = 2, AllLevels = 8 };

/// OK with the slider at depth (1 to 5).
constexpr FolderChoice folderChoiceForDepth(int depth)
{
    return FolderChoice(depth + 3);
}

/// True when a walk that chose this goes into folders of level (the dropped
/// folder itself is level 1).
constexpr bool folderChoiceReaches(FolderChoice choice, int level)
{
    return choice == FolderChoice::AllLevels || int(choice) - 3 >= level;
}

/// How a dropped save file is taken (the import-method dialog Form4's answer).
enum class ImportMethod { None = 0, AsFile = 1, Expand = 2, ClearAndLoad = 3 };

/// What the folder dialog Form2 and its follow-up question Form5 answered.
struct FolderAnswer {
    FolderChoice folderChoice = FolderChoice::Cancelled;
    /// The follow-up question "以後もこの選択を適用しますか？".
    enum class Apply { NotAsked, Yes, No, NoToAll };
    Apply apply = Apply::NotAsked;
};

/// The questions and the progress of a drop: the widgets layer shows the
/// dialogs Form2, Form5 and Form4 and a progress window, tests script them.
class DropQuestions {
public:
    virtual ~DropQuestions() = default;

    /// Form2 with its caption and the slider at sliderPosition (1..5); when
    /// askApply, Form5 follows "OK" and "取り込まない" before Form2 closes.
    virtual FolderAnswer askFolderDepth(const QString &caption, int sliderPosition, bool askApply) = 0;
    /// Form4; ClearAndLoad is offered only when clearOffered.
    virtual ImportMethod askImportMethod(bool clearOffered) = 0;
    /// Called before each folder of a walk is read: yields to pending
    /// user-interface events and, once the walk has taken more than about a
    /// second, shows its progress. False when the user cancelled the walk.
    virtual bool walkProgress(int filesFound, const QString &folder) = 0;
    /// The walk is over; any progress window closes.
    virtual void walkFinished() = 0;
};
