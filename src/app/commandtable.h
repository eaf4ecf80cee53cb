#pragma once

#include <QString>

#include <array>

/// Every command of the main window: its menus, its context menu and its toolbar.
enum class CommandId : int {
    ClearList,
    ReadSaveFile,
    SaveList,
    ReadFolder,
    Rename,
    Quit,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    ClearCells,
    DeleteRows,
    TextEdit,
    SerialNumbers,
    ReviewRenames,
    Options,
    Version,
    ContextCut,
    ContextCopy,
    ContextPaste,
    ContextInsert,
    ContextClearCells,
    ContextDeleteRows,
    ContextTextEdit,
    ContextSerialNumbers,
    SortBeforeAscending,
    SortBeforeDescending,
    SortCreatedAscending,
    SortCreatedDescending,
    SortPathAscending,
    SortPathDescending,
    ToolbarClear,
    ToolbarRead,
    ToolbarSave,
    ToolbarRename,
    ToolbarCut,
    ToolbarCopy,
    ToolbarPaste,
    ToolbarRowsUp,
    ToolbarRowsDown,
};
constexpr int commandCount = int(CommandId::ToolbarRowsDown) + 1;

/// Where a command's action sits; the table's order is the order there.
/// SortMenu is ツール → 並べ替え, which the header row's menu shows as well.
enum class CommandPlace : int { FileMenu, EditMenu, ToolMenu, HelpMenu, ContextMenu, SortMenu, Toolbar };

struct CommandInfo {
    CommandId command;
    /// The action's objectName ("mFileC", "rCut", "Toolbar1_4" for toolbar button 4).
    const char *objectName;
    /// Caption, or the tooltip of a toolbar button (UTF-8).
    const char *text;
    /// In the portable text form of a key sequence ("Ctrl+N"); empty for none.
    const char *shortcut;
    /// The toolbar picture's name; empty for a menu command.
    const char *icon;
    CommandPlace place;
    bool separatorAfter;
    /// mFileFf is switched with the file commands but never shown.
    bool shown;

    QString name() const { return QString::fromLatin1(objectName); }
};

const std::array<CommandInfo, commandCount> &commandTable();
const CommandInfo &commandInfo(CommandId command);
