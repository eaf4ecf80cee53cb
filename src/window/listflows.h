#pragma once

struct AppState;

/// リストのクリア: the menu form tests row 1 first and asks with the title
/// "Vemora"; the toolbar form asks with "更新確認".
void clearListCommand(AppState &app, bool fromToolbar);
/// ファイル名の更新, menu or toolbar form.
void applyRenamesCommand(AppState &app, bool fromToolbar);
/// The close box was used: asks when renames are pending. True to close.
bool confirmClose(AppState &app);
/// 終了: true when the window should close.
bool quitProgram(AppState &app);
