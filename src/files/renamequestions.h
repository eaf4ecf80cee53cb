#pragma once

/// The questions of the renaming, answered by real dialogs in the program and
/// by scripts in tests.
class RenameQuestions {
public:
    virtual ~RenameQuestions() = default;

    /// The forbidden-character dialog (Dialog): 1 convert them to full-width
    /// forms, 2 leave those rows unrenamed, 3 cancel the run.
    virtual int askForbiddenChars() = 0;
};
