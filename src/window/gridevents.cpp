/*
 * Ties the list's signals to the program: leaving a cell commits its edit, moving updates the
 * selection commands.
 */
#include "window/gridevents.h"

#include "list/celledit.h"
#include "window/appstate.h"
#include "window/selectioncommands.h"

void connectListEvents(AppState &app)
{
    QObject::connect(&app.list, &RenameList::leaveCell, &app.list, [&app] { commitCellEdit(app); });
    QObject::connect(&app.list, &RenameList::rowColChange, &app.list, [&app] { updateSelectionCommands(app); });
}
