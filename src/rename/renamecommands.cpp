#include "rename/renamecommands.h"

#include "app/appstate.h"
#include "app/celledit.h"
#include "app/listoperations.h"
#include "app/userinterface.h"
#include "rename/renaming.h"

namespace {

const QString programTitle = QStringLiteral("Vemora");
const QString confirmTitle = QStringLiteral("更新確認");
const QString applyQuestion = QStringLiteral("ファイル名を更新しますか？");

Answer askYesNoCancel(AppState &app, const QString &text, const QString &title)
{
    // Without an interface nothing can be asked; cancelling keeps the list.
    return app.ui ? app.ui->askYesNoCancel(text, title) : Answer::Cancel;
}

// After the user chose to rename before closing: a run that went through
// clears renamePending. One that did not (cancelled in the forbidden-character
// question, no backup written) keeps the window, or the edits would be lost.
bool renamesSettled(const AppState &app)
{
    return !app.state.renamePending;
}

using RenameStep = RenameEnd (*)(AppState &);

// The answer to "rename before closing?": Yes closes once the run went
// through, No closes, Cancel keeps the window.
bool closeAfterAnswer(AppState &app, Answer answer, RenameStep rename)
{
    switch (answer) {
    case Answer::Yes:
        rename(app);
        return renamesSettled(app);
    case Answer::No:
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

} // namespace

void clearListCommand(AppState &app, bool fromToolbar)
{
    commitCellEdit(app);
    if (!fromToolbar && app.list.text(1, colBefore).isEmpty())
        return;
    switch (askYesNoCancel(app, applyQuestion, fromToolbar ? confirmTitle : programTitle)) {
    case Answer::Yes:
        // The user asked to rename first: a run that was cancelled, never
        // started (the backup's dialog closed) or stopped part way keeps the
        // list, or the names typed for the files not renamed would be lost.
        if (backupAndRename(app) != RenameEnd::Renamed || app.state.renamePending)
            return;
        break;
    case Answer::No:
        break;
    case Answer::Cancel:
        return;
    }
    UndoStep step(app.list, &app.state);
    // The rows go first, taken into the step whole: emptying a million of
    // them first made a fresh table of a million empty rows.
    app.list.setRows(1);
    app.list.clear();
    resetList(app);
    renumberRows(app.list);
}

void applyRenamesCommand(AppState &app, bool fromToolbar)
{
    commitCellEdit(app);
    if (!app.ui || !app.ui->askOkCancel(applyQuestion, fromToolbar ? confirmTitle : programTitle))
        return;
    backupAndRename(app);
}

bool confirmClose(AppState &app)
{
    // A name still in the edit box is the user's work too: closing must not
    // drop it unasked.
    commitCellEdit(app);
    if (!app.state.renamePending)
        return true;
    const QString text = QStringLiteral("ファイル名が更新されていません\r\nファイル名を更新しますか？");
    return closeAfterAnswer(app, askYesNoCancel(app, text, confirmTitle), &backupAndRename);
}

bool quitProgram(AppState &app)
{
    if (!app.state.renamePending)
        return true;
    if (app.list.text(1, colBefore).isEmpty())
        return true;
    const Answer answer = askYesNoCancel(app, applyQuestion, confirmTitle);
    // 終了 commits an open edit only once the user chose to rename.
    if (answer == Answer::Yes)
        commitCellEdit(app);
    return closeAfterAnswer(app, answer, &applyRenames);
}
