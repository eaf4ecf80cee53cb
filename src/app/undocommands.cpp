#include "app/undocommands.h"

#include "app/appstate.h"
#include "app/celledit.h"
#include "app/listoperations.h"
#include "app/progress.h"
#include "app/selectioncommands.h"

namespace {

// The list phase and renamePending as they were at that end of the step.
void restoreListState(AppState &app, const ListState &state)
{
    CommandHistory &history = app.commands.history();
    if (!state.listHasFiles && app.state.listHasFiles) {
        // As a reset leaves them.
        history.renameOffered = false;
        history.toolbarSelection.reset();
    }
    app.state.listHasFiles = state.listHasFiles;
    app.state.renamePending = state.renamePending && state.listHasFiles;
    if (app.state.renamePending)
        history.renameOffered = true;
    refreshCommands(app);
}

void afterStep(AppState &app, const std::optional<RenameList::StepApplied> &applied, ProgressTask &task)
{
    if (!applied)
        return;
    if (applied->state)
        restoreListState(app, *applied->state);
    // Rows that came back may be wider than the columns a clear reset: a
    // million of them are measured with turns.
    if (applied->rowsChanged) {
        renumberRows(app.list);
        fitColumnWidths(app, &task);
    }
    updateSelectionCommands(app);
}

} // namespace

void undoListStep(AppState &app)
{
    commitCellEdit(app);
    ProgressTask task(app, QStringLiteral("元に戻しています"), 0);
    afterStep(app, app.list.undo(), task);
}

void redoListStep(AppState &app)
{
    commitCellEdit(app);
    ProgressTask task(app, QStringLiteral("やり直しています"), 0);
    afterStep(app, app.list.redo(), task);
}

void updateUndoCommands(AppState &app)
{
    refreshCommands(app);
}
