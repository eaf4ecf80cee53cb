#pragma once

#include <QString>

class RenameList;

/// Points the row at the file at path: colPath and colBefore as the user
/// reads them, the path with its real bytes kept beside them where the two
/// differ (a Shift_JIS name). Other columns stay.
void setRowFile(RenameList &list, int row, const QString &path);
