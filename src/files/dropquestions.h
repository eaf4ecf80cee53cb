#pragma once

#include <QString>

/// What the folder dialog Form2 and its follow-up question Form5 answered.
struct FolderAnswer {
    /// How the folder is taken: 1 = not taken in (取り込まない), 2 = the drop
    /// is cancelled (キャンセル), 4 to 8 = down to level folderChoice - 3 (OK
    /// with the slider at folderChoice - 3; 8 = all levels).
    int folderChoice = 2;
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
    /// Form4: 1 = like other files, 2 = expand into the list, 3 = clear the
    /// list and take the save file's records (offered only when clearOffered).
    virtual int askImportMethod(bool clearOffered) = 0;
    /// Called before each folder of a walk is read: yields to pending
    /// user-interface events and, once the walk has taken more than about a
    /// second, shows its progress. False when the user cancelled the walk.
    virtual bool walkProgress(int filesFound, const QString &folder) = 0;
    /// The walk is over; any progress window closes.
    virtual void walkFinished() = 0;
};
