/*
 * Classifies the selection once, stores it for menu and toolbar, then refreshes commands.
 */
#include "app/selectioncommands.h"

#include "app/appstate.h"

void updateSelectionCommands(AppState &app)
{
    const SelectionKind kind = classifySelection(app.list);
    app.commands.history().menuSelection = kind;
    app.commands.history().toolbarSelection = kind;
    refreshCommands(app);
}
