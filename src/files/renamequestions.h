#pragma once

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
};
