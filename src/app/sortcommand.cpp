#include "app/sortcommand.h"

#include "app/appstate.h"
#include "app/celledit.h"
#include "app/progress.h"
#include "io/smallfreesmerged.h"
#include "list/renamelist.h"

void sortListCommand(AppState &app, SortKey key, SortOrder order)
{
    commitCellEdit(app);
    if (!app.state.listHasFiles)
        return;
    // A million names take a second to sort: the window keeps painting. The
    // keys freed on the sorting thread are merged as they go.
    const SmallFreesMerged merged;
    ProgressTask task(app, QStringLiteral("並べ替えています"), 0);
    UndoStep step(app.list, &app.state);
    sortRows(app.list, key, order, [&task] { task.advance(task.done()); });
}
