#pragma once

#include "app/userinterface.h"
#include "intake/dropquestions.h"
#include "rename/renamequestions.h"

#include <QString>

/// Answers every question as a user who goes ahead would: Yes, OK, convert;
/// file dialogs give the names set beforehand. Counts what it was shown so a
/// case can check that the run did what it was meant to.
class BenchUserInterface : public UserInterface, public RenameQuestions, public DropQuestions {
public:
    QString openName;
    QString saveName;
    int questions = 0;
    int reports = 0;
    int messages = 0;

    Answer askYesNoCancel(const QString &, const QString &) override
    {
        ++questions;
        return Answer::Yes;
    }
    bool askYesNo(const QString &, const QString &) override
    {
        ++questions;
        return true;
    }
    bool askOkCancel(const QString &, const QString &) override
    {
        ++questions;
        return true;
    }
    void showMessage(const QString &, const QString &) override { ++messages; }
    void showWarning(const QString &, const QString &) override { ++messages; }
    QString openFileName(const QString &, const QString &, const QString &) override { return openName; }
    QString saveFileName(const QString &, const QString &, bool, const QString &) override { return saveName; }
    void showFileReport(const QString &, const QString &, const QString &) override { ++reports; }

    ForbiddenCharsAnswer askForbiddenChars() override
    {
        ++questions;
        return ForbiddenCharsAnswer::Convert;
    }
    bool askRenameRest(int, const QString &) override
    {
        ++questions;
        return true;
    }

    // Folders: every level, for this and the following folders.
    FolderAnswer askFolderDepth(const QString &, int, bool askApply) override
    {
        ++questions;
        FolderAnswer answer;
        answer.folderChoice = FolderChoice::AllLevels;
        answer.apply = askApply ? FolderAnswer::Apply::Yes : FolderAnswer::Apply::NotAsked;
        return answer;
    }
    ImportMethod askImportMethod(bool) override
    {
        ++questions;
        return ImportMethod::Expand;
    }
    bool walkProgress(int, const QString &) override { return true; }
    void walkFinished() override { }
};
