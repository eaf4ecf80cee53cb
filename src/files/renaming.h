#pragma once

struct AppState;

/// The forbidden-character check, then the renaming on disk. renameCancelled
/// becomes true only when the user cancelled; callers set it false beforehand.
void applyRenames(AppState &app, bool &renameCancelled);
/// The backup step by Settings::backupMode, then applyRenames.
void backupAndRename(AppState &app, bool &renameCancelled);
