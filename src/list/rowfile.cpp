#include "list/rowfile.h"

#include "io/nativepath.h"
#include "list/renamelist.h"

void setRowFile(RenameList &list, int row, const QString &path)
{
    list.setFile(row, path, readablePath(path));
}
