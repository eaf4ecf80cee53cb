#pragma once

#include "app/listoperations.h"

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

/// The seams through which the core reaches the user interface and the
/// system. They point to what someone else keeps alive for as long as the
/// state is used: the main window holds everything behind them as members,
/// tests set the ones they script. A null seam asks and shows nothing.
struct AppSeams {
    UserInterface *ui = nullptr;
    DropQuestions *dropQuestions = nullptr;
    RenameQuestions *renameQuestions = nullptr;
    SerialQuestions *serialQuestions = nullptr;
    Clipboard *clipboard = nullptr;
    /// Shows how far a long command is.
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
};
