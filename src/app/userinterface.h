#pragma once

#include <QString>

/// Answer of a question box.
enum class Answer { Yes, No, Cancel };

/// Every message box, file dialog and report of the main flows goes through
/// this interface: the widgets layer shows real dialogs, tests script answers.
/// Filters are given in the form "description|pattern|" (several pairs allowed).
/// A title left empty means the program's name, "Vemora".
class UserInterface {
public:
    virtual ~UserInterface() = default;

    /// Yes, No and Cancel buttons.
    virtual Answer askYesNoCancel(const QString &text, const QString &title) = 0;
    /// The same with a longer text the user can open below the question; by
    /// default it is shown after the question.
    virtual Answer askYesNoCancelWithDetails(const QString &text, const QString &title, const QString &details)
    {
        return askYesNoCancel(details.isEmpty() ? text : text + QStringLiteral("\n\n") + details, title);
    }
    /// Yes and No buttons; true for Yes.
    virtual bool askYesNo(const QString &text, const QString &title) = 0;
    /// A warning with Yes and No buttons where No is the default, for a
    /// question whose Yes takes a risk; true for Yes.
    virtual bool askYesNoDefaultNo(const QString &text, const QString &title) { return askYesNo(text, title); }
    /// OK and Cancel buttons; true for OK.
    virtual bool askOkCancel(const QString &text, const QString &title) = 0;
    /// OK button only, no icon.
    virtual void showMessage(const QString &text, const QString &title) = 0;
    /// OK button with the exclamation icon.
    virtual void showWarning(const QString &text, const QString &title) = 0;
    /// Open-file dialog for one file, opening in folder ("": the dialog's
    /// own choice); empty when cancelled.
    virtual QString openFileName(const QString &filter, const QString &title, const QString &folder) = 0;
    /// Save-file dialog opening in folder, as openFileName; empty when cancelled.
    virtual QString saveFileName(
        const QString &filter, const QString &title, bool confirmOverwrite, const QString &folder)
        = 0;
    /// The modal report window listing skipped files (text: paths each followed by CR LF).
    virtual void showFileReport(const QString &title, const QString &label, const QString &text) = 0;
    /// Opens the folder in the desktop's file manager; nothing where there is none.
    virtual void showFolder(const QString &folder) { Q_UNUSED(folder) }
    /// What a command did, in the status bar; nothing to answer.
    virtual void showStatus(const QString &text) { Q_UNUSED(text) }
};
