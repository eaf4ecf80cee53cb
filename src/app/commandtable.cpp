/*
 * Holds one constant record per command of the main window and hands it out either as the whole
 * table or by command. The table doubles as a direct lookup: a command's enum value is its index,
 * so finding a record needs no search. That works only while the rows follow the enum's order,
 * which a check at compile time enforces. Code that walks the table meets the commands of each
 * place in their display order, so moving a row means moving its enumerator too.
 */
#include "app/commandtable.h"

namespace {

using C = CommandId;
using P = CommandPlace;

// Menus run top to bottom, the toolbar left to right; its separators are its
// buttons 5, 9 and 12.
constexpr std::array<CommandInfo, commandCount> table { {
    { C::ClearList, "mFileC", "リストのクリア(&N)", "Ctrl+N", "", P::FileMenu, false, true },
    { C::ReadSaveFile, "mReadvmr", "vmrファイルを取り込む(&O)", "Ctrl+O", "", P::FileMenu, false, true },
    { C::SaveList, "mSave", "現在の状態を保存(&S)", "Ctrl+S", "", P::FileMenu, false, true },
    { C::ReadFolder, "mFileFf", "フォルダから読み込む(&O)", "", "", P::FileMenu, false, false },
    // F5, the desktop's key for bringing things up to date; no other command has it.
    { C::Rename, "mFileN", "ファイル名の更新(&R)", "F5", "", P::FileMenu, true, true },
    // Ctrl+Q, the desktop's key for quitting, is free: no other command has it.
    { C::Quit, "mEnd", "終了(&X)", "Ctrl+Q", "", P::FileMenu, false, true },
    { C::Undo, "mUndo", "元に戻す(&U)", "Ctrl+Z", "", P::EditMenu, false, true },
    { C::Redo, "mRedo", "やり直し(&Y)", "Ctrl+Y", "", P::EditMenu, true, true },
    { C::Cut, "mcut", "切り取り(&T)", "Ctrl+X", "", P::EditMenu, false, true },
    { C::Copy, "mCopy", "コピー(&C)", "Ctrl+C", "", P::EditMenu, false, true },
    { C::Paste, "mPast", "貼り付け(&P)", "Ctrl+V", "", P::EditMenu, true, true },
    { C::ClearCells, "mDelSel", "削除(&D)", "Del", "", P::EditMenu, false, true },
    { C::DeleteRows, "DelLis", "行の削除(&R)", "Ctrl+L", "", P::EditMenu, true, true },
    { C::TextEdit, "chikan", "置換(&E)", "Ctrl+H", "", P::EditMenu, false, true },
    { C::SerialNumbers, "mRenban", "連番入力(&C)", "Ctrl+R", "", P::ToolMenu, false, true },
    { C::ReviewRenames, "mKakunin", "変更内容の確認(&V)", "", "", P::ToolMenu, false, true },
    { C::Options, "moption", "オプション(&O)", "", "", P::ToolMenu, false, true },
    { C::Version, "mVersion", "バージョン情報(&A)", "", "", P::HelpMenu, false, true },
    { C::ContextCut, "rCut", "切り取り(&T)", "", "", P::ContextMenu, false, true },
    { C::ContextCopy, "rCopy", "コピー(&C)", "", "", P::ContextMenu, false, true },
    { C::ContextPaste, "rPast", "貼り付け(&P)", "", "", P::ContextMenu, true, true },
    { C::ContextInsert, "mSounyu", "挿入(&I)", "", "", P::ContextMenu, false, true },
    { C::ContextClearCells, "rDel", "削除(&D)", "", "", P::ContextMenu, false, true },
    { C::ContextDeleteRows, "rDelSel", "行の削除(&R)", "", "", P::ContextMenu, true, true },
    { C::ContextTextEdit, "chikan2", "置換(&E)", "", "", P::ContextMenu, false, true },
    { C::ContextSerialNumbers, "rRenban", "連番入力(&C)", "", "", P::ContextMenu, false, true },
    { C::SortBeforeAscending, "mSortBeforeAsc", "変換前（昇順）(&A)", "", "", P::SortMenu, false, true },
    { C::SortBeforeDescending, "mSortBeforeDesc", "変換前（降順）(&Z)", "", "", P::SortMenu, true, true },
    { C::SortCreatedAscending, "mSortCreatedAsc", "作成日時（昇順）(&D)", "", "", P::SortMenu, false, true },
    { C::SortCreatedDescending, "mSortCreatedDesc", "作成日時（降順）(&E)", "", "", P::SortMenu, true, true },
    { C::SortPathAscending, "mSortPathAsc", "ファイルパス（昇順）(&P)", "", "", P::SortMenu, false, true },
    { C::SortPathDescending, "mSortPathDesc", "ファイルパス（降順）(&Q)", "", "", P::SortMenu, false, true },
    { C::ToolbarClear, "Toolbar1_1", "リストのクリア", "", "clear", P::Toolbar, false, true },
    { C::ToolbarRead, "Toolbar1_2", "vmrファイルを取り込む", "", "open", P::Toolbar, false, true },
    { C::ToolbarSave, "Toolbar1_3", "現在の状態を保存", "", "save", P::Toolbar, false, true },
    { C::ToolbarRename, "Toolbar1_4", "ファイル名の更新", "", "rename", P::Toolbar, true, true },
    { C::ToolbarCut, "Toolbar1_6", "切り取り", "", "cut", P::Toolbar, false, true },
    { C::ToolbarCopy, "Toolbar1_7", "コピー", "", "copy", P::Toolbar, false, true },
    { C::ToolbarPaste, "Toolbar1_8", "貼り付け", "", "paste", P::Toolbar, true, true },
    { C::ToolbarRowsUp, "Toolbar1_10", "選択行を上に移動", "", "up", P::Toolbar, false, true },
    { C::ToolbarRowsDown, "Toolbar1_11", "選択行を下に移動", "", "down", P::Toolbar, true, true },
} };

// Compares each row's command with its index. Swapping the rows of Undo (6) and Redo (7), for
// instance, makes index 6 hold 7, and the result is false. Only the command field is checked; a
// wrong caption, shortcut or place passes unnoticed.
constexpr bool inEnumOrder()
{
    for (int i = 0; i < commandCount; ++i) {
        // A row left out at the end is caught too: the array fills up with zeroed records, whose
        // command 0 is ClearList and differs from the last index, 40.
        if (int(table[std::size_t(i)].command) != i)
            return false;
    }
    return true;
}
// Evaluated by the compiler, so a misplaced row stops the build and costs nothing at run time.
static_assert(inEnumOrder(), "the table is indexed by the command");

} // namespace

// The reference is to a constant with static storage, so callers may keep it, or pointers into it,
// for the whole run.
const std::array<CommandInfo, commandCount> &commandTable()
{
    return table;
}

// Indexes without a bounds check: command must be one of the enumerators, not an integer cast from
// outside 0 to commandCount - 1.
const CommandInfo &commandInfo(CommandId command)
{
    return table[std::size_t(command)];
}
