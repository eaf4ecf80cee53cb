#pragma once

#include "app/userinterface.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

/// Answers questions from queues filled by the test and records what was
/// asked. A question without a scripted answer fails the test (QFAIL-like:
/// it is recorded in unexpected) and gets Cancel / empty.
class ScriptedUserInterface : public UserInterface {
public:
    struct Shown {
        QString kind; // "yesNoCancel", "yesNo", "yesNoDefaultNo", "okCancel", "message", "warning", "open", "save",
                      // "report", "folder"
        QString text; // message text, filter for file dialogs, report text
        QString title;
        QString label; // report label; "overwrite" for a save dialog asking before overwrite
        QString details = QString(); // what a question offers to show below it
        QString folder = QString(); // where a file dialog opened
    };

    QQueue<Answer> answers; // for askYesNoCancel, askYesNo (Yes/No), askOkCancel (Yes = OK)
    QQueue<QString> fileNames; // for openFileName and saveFileName
    QList<Shown> shown; // everything shown, in order
    QStringList unexpected; // questions asked without a scripted answer
    QStringList statuses; // status bar texts, in order

    Answer askYesNoCancel(const QString &text, const QString &title) override;
    Answer askYesNoCancelWithDetails(const QString &text, const QString &title, const QString &details) override;
    bool askYesNo(const QString &text, const QString &title) override;
    bool askYesNoDefaultNo(const QString &text, const QString &title) override;
    bool askOkCancel(const QString &text, const QString &title) override;
    void showMessage(const QString &text, const QString &title) override;
    void showWarning(const QString &text, const QString &title) override;
    QString openFileName(const QString &filter, const QString &title, const QString &folder) override;
    QString saveFileName(
        const QString &filter, const QString &title, bool confirmOverwrite, const QString &folder) override;
    void showFileReport(const QString &title, const QString &label, const QString &text) override;
    void showFolder(const QString &folder) override;
    void showStatus(const QString &text) override { statuses << text; }

    /// The shown entries of one kind.
    QList<Shown> shownOfKind(const QString &kind) const;

private:
    Answer next(const QString &what);
};
