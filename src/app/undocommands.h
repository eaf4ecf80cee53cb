#pragma once

struct AppState;

/// 元に戻す: commits an open edit (itself a step), then takes back the last
/// step of the list, with the state words and the selection it had before.
void undoListStep(AppState &app);
/// やり直し: does the last step that was taken back again.
void redoListStep(AppState &app);
/// Enables 元に戻す and やり直し by what the list's history holds.
void updateUndoCommands(AppState &app);
