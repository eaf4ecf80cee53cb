#pragma once

#include "app/appseams.h"
#include "app/commandstate.h"
#include "app/listoperations.h"
#include "app/searchstate.h"
#include "list/liststate.h"
#include "list/renamelist.h"
#include "settings/settings.h"

#include <QString>

class FileWriteCalls;

/// The process-wide state, kept in one place: the rename list, the settings,
/// the list's state words and command states, and the seams through which the
/// core reaches the user interface (AppSeams). The main window owns one; tests
/// make their own.
struct AppState : AppSeams {
    RenameList list;
    Settings settings;
    ListState state;
    CommandState commands;
    /// Where the text edit dialog's search stands; outlives the dialog.
    SearchState textSearch;

    /// Where config.cfg, Backup.vmr and the rename journal live.
    QString dataDir;
    /// The folder of the save file last read or saved (fileDialogFolder).
    QString lastFileFolder;
    /// The save file last read or saved (empty after a reset), and whether the
    /// list changed since, as the window's title shows them. Not part of an
    /// undo step: a list undone is no longer what was saved.
    QString saveFile;
    bool changedSinceSaveFile = false;

    AppSeams &seams() { return *this; }

    QString settingsPath() const;
    FileWriteCalls &fileWrites() const;
};
