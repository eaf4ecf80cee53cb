#include "app/gridevents.h"

#include "app/appstate.h"
#include "app/selectioncommands.h"
#include "list/celledit.h"

void connectListEvents(AppState &app)
{
    QObject::connect(&app.list, &RenameList::leaveCell, &app.list, [&app] { commitCellEdit(app); });
    QObject::connect(&app.list, &RenameList::rowColChange, &app.list, [&app] { updateSelectionCommands(app); });
}
