#pragma once

#include "rename/renamequestions.h"

#include <QQueue>
#include <QStringList>

/// Answers the renaming's questions from a queue; a question without an
/// answer is recorded in unexpected and cancels.
class ScriptedRenameQuestions : public RenameQuestions {
public:
    QQueue<ForbiddenCharsAnswer> forbiddenCharsAnswers;
    int forbiddenCharsAsked = 0;
    QStringList unexpected;
    /// Answers to askRenameRest; without one the answer is はい, as the
    /// renaming went on before the question was asked.
    QQueue<bool> renameRestAnswers;
    /// The texts and details of askRenameRest as asked.
    QStringList renameRestAsked;
    QStringList renameRestDetails;

    ForbiddenCharsAnswer askForbiddenChars() override
    {
        ++forbiddenCharsAsked;
        if (forbiddenCharsAnswers.isEmpty()) {
            unexpected << QStringLiteral("forbidden characters");
            return ForbiddenCharsAnswer::Cancel;
        }
        return forbiddenCharsAnswers.dequeue();
    }

    bool askRenameRest(int refused, const QString &details) override
    {
        renameRestAsked << renameRestQuestion(refused);
        renameRestDetails << details;
        return renameRestAnswers.isEmpty() ? true : renameRestAnswers.dequeue();
    }
};
