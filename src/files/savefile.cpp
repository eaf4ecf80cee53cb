#include "files/savefile.h"

#include "window/appstate.h"

QString fileNameOf(const QString &path)
{
    return path;
}
void saveListCommand(AppState &)
{
}
void readListCommand(AppState &)
{
}
