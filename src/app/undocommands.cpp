#include "app/undocommands.h"

#include "app/appstate.h"
#include "app/celledit.h"
#include "app/listoperations.h"
#include "app/selectioncommands.h"

namespace {

// The list phase and renamePending as they were at that end of the step.
void restoreListState(AppState &app, const ListState &state)
{
    if (state.listHasFiles && !app.state.listHasFiles) {
        markListLoaded(app);
    } else if (!state.listHasFiles && app.state.listHasFiles) {
        app.commands.applyEmptyListState();
        app.state.listHasFiles = false;
    }
    app.state.renamePending = state.renamePending && state.listHasFiles;
    if (app.state.renamePending)
        app.commands.applyRenamePendingState();
}

void afterStep(AppState &app, const std::optional<RenameList::StepApplied> &applied)
{
    if (!applied)
        return;
    if (applied->state)
        restoreListState(app, *applied->state);
    // Rows that came back may be wider than the columns a clear reset.
    if (applied->rowsChanged) {
        renumberRows(app.list);
        fitColumnWidths(app);
    }
    updateSelectionCommands(app);
}

} // namespace

void undoListStep(AppState &app)
{
    commitCellEdit(app);
    afterStep(app, app.list.undo());
}

void redoListStep(AppState &app)
{
    commitCellEdit(app);
    afterStep(app, app.list.redo());
}

void updateUndoCommands(AppState &app)
{
    app.commands.setEnabled(QStringLiteral("mUndo"), app.list.canUndo());
    app.commands.setEnabled(QStringLiteral("mRedo"), app.list.canRedo());
}
