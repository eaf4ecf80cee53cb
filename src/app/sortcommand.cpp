#include "app/sortcommand.h"

#include "app/appstate.h"
#include "app/celledit.h"
#include "list/renamelist.h"

void sortListCommand(AppState &app, SortKey key, SortOrder order)
{
    commitCellEdit(app);
    if (!app.state.listHasFiles)
        return;
    UndoStep step(app.list, &app.state);
    sortRows(app.list, key, order);
}
