#pragma once

struct AppState;

/// リストのクリア: the menu form tests row 1 first and asks with the title
/// "Vemora"; the toolbar form asks with "更新確認".
void clearListCommand(AppState &app, bool fromToolbar);
/// ファイル名の更新, menu or toolbar form.
void applyRenamesCommand(AppState &app, bool fromToolbar);
/// The window is to close: commits an open edit, then asks when renames are
/// pending. True to close; false also when the user chose to rename but the
/// run did not go through.
bool confirmClose(AppState &app);
/// 終了: true when the window should close (as confirmClose for a run that
/// did not go through).
bool quitProgram(AppState &app);
