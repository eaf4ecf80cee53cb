/*
 * Classifies the selected block and hands its kind to the command states.
 */
#include "app/selectioncommands.h"

#include "app/appstate.h"

void updateSelectionCommands(AppState &app)
{
    app.commands.applySelectionKind(classifySelection(app.list));
}
