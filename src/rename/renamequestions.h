#pragma once

#include <QString>

/// The forbidden-character dialog's answer (Dialog's result).
enum class ForbiddenCharsAnswer {
    /// Convert the characters to their full-width forms.
    Convert = 1,
    /// Leave the rows that have them unrenamed.
    LeaveRows = 2,
    /// Cancel the run.
    Cancel = 3,
};

/// The questions of the renaming, answered by real dialogs in the program and
/// by scripts in tests.
class RenameQuestions {
public:
    virtual ~RenameQuestions() = default;

    /// The forbidden-character dialog (Dialog).
    virtual ForbiddenCharsAnswer askForbiddenChars() = 0;
    /// Before the first move, when the plan refuses some files: "N件のファイ
    /// ルは変更できません。残りのファイルの名前を変更しますか？" with the refused
    /// files (one "path（reason）" a line) as details. True (はい) renames the
    /// rest, false (いいえ) nothing.
    virtual bool askRenameRest(int refused, const QString &details) = 0;
};

/// The text of RenameQuestions::askRenameRest.
inline QString renameRestQuestion(int refused)
{
    return QStringLiteral("%1件のファイルは変更できません。残りのファイルの名前を変更しますか？").arg(refused);
}
