/*
 * Classifies the list's current selection and sets the commands to match it.
 */
#include "window/selectioncommands.h"

#include "window/appstate.h"

void updateSelectionCommands(AppState &app)
{
    app.commands.applySelectionKind(classifySelection(app.list));
}
