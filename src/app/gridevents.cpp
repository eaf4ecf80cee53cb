#include "app/gridevents.h"

#include "app/appstate.h"
#include "app/celledit.h"
#include "app/selectioncommands.h"
#include "app/undocommands.h"

void connectListEvents(AppState &app)
{
    QObject::connect(&app.list, &RenameList::leaveCell, &app.list, [&app] { commitCellEdit(app); });
    QObject::connect(&app.list, &RenameList::rowColChange, &app.list, [&app] { updateSelectionCommands(app); });
    QObject::connect(&app.list, &RenameList::historyChanged, &app.list, [&app] { updateUndoCommands(app); });
}
