#pragma once

#include "intake/dropquestions.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

/// Answers the drop's dialogs from queues and records what was asked. A
/// question without a scripted answer is recorded in unexpected and cancels.
class ScriptedDropQuestions : public DropQuestions {
public:
    struct FolderAsked {
        QString caption;
        int slider;
        bool askApply;
    };

    QQueue<FolderAnswer> folderAnswers;
    QQueue<ImportMethod> importAnswers;
    QList<FolderAsked> folderAsked;
    QList<bool> importAsked; // whether the third option was offered
    QStringList walkedFolders; // folder of every walkProgress call
    QList<int> filesFoundAt; // filesFound of every walkProgress call
    int cancelAtWalkStep = -1; // walkProgress call (0-based) that answers キャンセル
    int finished = 0;
    QStringList unexpected;
    /// What the world does while the folder question is open.
    std::function<void()> whileFolderAsked;

    FolderAnswer askFolderDepth(const QString &caption, int sliderPosition, bool askApply) override
    {
        folderAsked.append({ caption, sliderPosition, askApply });
        if (whileFolderAsked)
            whileFolderAsked();
        if (folderAnswers.isEmpty()) {
            unexpected << caption;
            return {};
        }
        return folderAnswers.dequeue();
    }
    ImportMethod askImportMethod(bool clearOffered) override
    {
        importAsked.append(clearOffered);
        if (importAnswers.isEmpty()) {
            unexpected << QStringLiteral("import method");
            return ImportMethod::AsFile;
        }
        return importAnswers.dequeue();
    }
    bool walkProgress(int filesFound, const QString &folder) override
    {
        walkedFolders << folder;
        filesFoundAt << filesFound;
        return int(walkedFolders.size()) - 1 != cancelAtWalkStep;
    }
    void walkFinished() override { ++finished; }
};

inline FolderAnswer folderOk(int slider, FolderAnswer::Apply apply = FolderAnswer::Apply::NotAsked)
{
    return { folderChoiceForDepth(slider), apply };
}
