/*
 * Records each dialog call in shown and answers the questions from queues the test filled
 * beforehand. The yes/no and OK questions share the answers queue through next(), and the two file
 * dialogs share fileNames, so answers have to be queued in the order the program will ask. The
 * call is recorded before its queue is looked at, so a question that finds no answer appears both
 * in shown and in unexpected.
 */
#include "scripteduserinterface.h"

// Takes the oldest answer. On an empty queue it notes the question's text and cancels, so the
// program under test goes on and the test can check unexpected afterwards.
Answer ScriptedUserInterface::next(const QString &what)
{
    if (answers.isEmpty()) {
        unexpected << what;
        return Answer::Cancel;
    }
    return answers.dequeue();
}

Answer ScriptedUserInterface::askYesNoCancel(const QString &text, const QString &title)
{
    shown.append({ QStringLiteral("yesNoCancel"), text, title, QString(), QString() });
    return next(text);
}

Answer ScriptedUserInterface::askYesNoCancelWithDetails(
    const QString &text, const QString &title, const QString &details)
{
    shown.append({ QStringLiteral("yesNoCancel"), text, title, QString(), details });
    return next(text);
}

bool ScriptedUserInterface::askYesNo(const QString &text, const QString &title)
{
    shown.append({ QStringLiteral("yesNo"), text, title, QString(), QString() });
    // No and Cancel both come out as false, so a missing answer counts as a refusal.
    return next(text) == Answer::Yes;
}

bool ScriptedUserInterface::askYesNoDefaultNo(const QString &text, const QString &title)
{
    shown.append({ QStringLiteral("yesNoDefaultNo"), text, title, QString(), QString() });
    return next(text) == Answer::Yes;
}

bool ScriptedUserInterface::askOkCancel(const QString &text, const QString &title)
{
    shown.append({ QStringLiteral("okCancel"), text, title, QString(), QString() });
    return next(text) == Answer::Yes;
}

void ScriptedUserInterface::showMessage(const QString &text, const QString &title)
{
    shown.append({ QStringLiteral("message"), text, title, QString(), QString() });
}

void ScriptedUserInterface::showWarning(const QString &text, const QString &title)
{
    shown.append({ QStringLiteral("warning"), text, title, QString(), QString() });
}

QString ScriptedUserInterface::openFileName(const QString &filter, const QString &title, const QString &folder)
{
    // The filter goes into the text field, as a file dialog has no message.
    shown.append({ QStringLiteral("open"), filter, title, QString(), QString(), folder });
    if (fileNames.isEmpty()) {
        unexpected << QStringLiteral("open file dialog");
        return QString();
    }
    return fileNames.dequeue();
}

QString ScriptedUserInterface::saveFileName(
    const QString &filter, const QString &title, bool confirmOverwrite, const QString &folder)
{
    // The label is the one trace of confirmOverwrite: "overwrite" when the dialog would ask, empty
    // otherwise.
    shown.append({ QStringLiteral("save"), filter, title, confirmOverwrite ? QStringLiteral("overwrite") : QString(),
        QString(), folder });
    if (fileNames.isEmpty()) {
        unexpected << QStringLiteral("save file dialog");
        return QString();
    }
    return fileNames.dequeue();
}

void ScriptedUserInterface::showFileReport(const QString &title, const QString &label, const QString &text)
{
    // Shown takes text before title, unlike this method's parameters; details and folder keep
    // their empty defaults.
    shown.append({ QStringLiteral("report"), text, title, label });
}

void ScriptedUserInterface::showFolder(const QString &folder)
{
    shown.append({ QStringLiteral("folder"), folder, QString(), QString() });
}

// Gives copies in the order shown, or an empty list when nothing of that kind was shown.
QList<ScriptedUserInterface::Shown> ScriptedUserInterface::shownOfKind(const QString &kind) const
{
    QList<Shown> out;
    for (const Shown &s : shown) {
        if (s.kind == kind)
            out.append(s);
    }
    return out;
}
