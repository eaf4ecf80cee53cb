/*
 * Leaves app unchanged; while renameQuestions is null, checkForbiddenChars takes forbidden
 * characters as Cancel.
 */
#include "files/renamedialogs.h"

#include "window/appstate.h"

#include <QWidget>

void installRenameDialogs(AppState &, QWidget *)
{
}
