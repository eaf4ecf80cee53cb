#include "list/rowfile.h"

#include "io/nativepath.h"
#include "io/pathnames.h"
#include "list/renamelist.h"

void setRowFile(RenameList &list, int row, const QString &path)
{
    const QString shown = readablePath(path);
    list.setFilePath(row, path, shown);
    list.setText(row, colBefore, fileNameOf(shown));
}
