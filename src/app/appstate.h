#pragma once

#include "app/commandstate.h"
#include "app/listoperations.h"
#include "app/searchstate.h"
#include "list/liststate.h"
#include "list/renamelist.h"
#include "settings/settings.h"

#include <QRect>
#include <QString>

#include <functional>

class Clipboard;
class FileWriteCalls;
class RenameCalls;
class EditBox;
class UserInterface;
class DropQuestions;
class RenameQuestions;
class SerialQuestions;
class Progress;

/// The process-wide state, kept in one place: the rename list, the settings,
/// the list's state words and command states, and the seams through which the
/// core reaches the user interface. The main window owns one; tests make their own.
struct AppState {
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

    UserInterface *ui = nullptr;
    DropQuestions *dropQuestions = nullptr;
    RenameQuestions *renameQuestions = nullptr;
    SerialQuestions *serialQuestions = nullptr;
    Clipboard *clipboard = nullptr;
    /// Shows how far a long command is; null shows nothing.
    Progress *progress = nullptr;
    EditBox *editBox = nullptr;
    /// How files the program writes reach the disk; null for the real one.
    FileWriteCalls *fileWriteCalls = nullptr;
    /// How renaming reaches the file system; null for the real one
    /// (renameCallsOf).
    RenameCalls *renameCalls = nullptr;

    /// objectName of the main window's control with the keyboard focus
    /// ("grd", "Text1", or anything else).
    std::function<QString()> focusedControl;
    /// Width in twips of a text in the list's font.
    TextMeasure measure;
    /// The same for many texts at once; fitting falls back on measure.
    TextWidths measureTexts;
    /// Position and size in twips of a cell within the grid (CellLeft,
    /// CellTop, width, CellHeight), scrolled into view first.
    std::function<QRect(int row, int col)> cellRect;

    QString settingsPath() const;
    FileWriteCalls &fileWrites() const;
};
