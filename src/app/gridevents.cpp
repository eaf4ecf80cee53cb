#include "app/gridevents.h"

#include "app/appstate.h"
#include "app/celledit.h"
#include "app/selectioncommands.h"
#include "app/undocommands.h"

#include <memory>

void connectListEvents(AppState &app)
{
    QObject::connect(&app.list, &RenameList::leaveCell, &app.list, [&app] { commitCellEdit(app); });
    QObject::connect(&app.list, &RenameList::rowColChange, &app.list, [&app] { updateSelectionCommands(app); });
    QObject::connect(&app.list, &RenameList::historyChanged, &app.list, [&app] { updateUndoCommands(app); });
    // Any change of the cells or of the rows makes the list differ from the
    // save file last read or saved; column widths are not saved.
    QObject::connect(&app.list, &RenameList::textsChanged, &app.list, [&app] { app.changedSinceSaveFile = true; });
    auto rows = std::make_shared<int>(app.list.rows());
    QObject::connect(&app.list, &RenameList::shapeChanged, &app.list, [&app, rows] {
        if (app.list.rows() != *rows)
            app.changedSinceSaveFile = true;
        *rows = app.list.rows();
    });
}
