#pragma once

#include <QString>

/// The status bar's lasting text: the files of the list and how many of them
/// the next renaming acts on.
QString listCountsText(int fileRows, int rowsToRename);

/// What a renaming run did, for the status bar once it is over.
struct RenameRunCounts {
    int renamed = 0;
    int failed = 0;
    int missing = 0;
};
QString renameRunText(const RenameRunCounts &counts);

/// The main window's title: the save file last read or saved, with Qt's
/// "[*]" where the window shows whether the list changed since; "Vemora"
/// alone when there is none.
QString windowTitleFor(const QString &saveFile);
