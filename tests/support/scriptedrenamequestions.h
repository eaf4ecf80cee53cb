#pragma once

#include "files/renamequestions.h"

#include <QQueue>
#include <QStringList>

/// Answers the renaming's questions from a queue; a question without an
/// answer is recorded in unexpected and cancels.
class ScriptedRenameQuestions : public RenameQuestions {
public:
    QQueue<ForbiddenCharsAnswer> forbiddenCharsAnswers;
    int forbiddenCharsAsked = 0;
    QStringList unexpected;

    ForbiddenCharsAnswer askForbiddenChars() override
    {
        ++forbiddenCharsAsked;
        if (forbiddenCharsAnswers.isEmpty()) {
            unexpected << QStringLiteral("forbidden characters");
            return ForbiddenCharsAnswer::Cancel;
        }
        return forbiddenCharsAnswers.dequeue();
    }
};
