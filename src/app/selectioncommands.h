#pragma once

struct AppState;

/// Recomputes the selection commands from the current selection's kind.
void updateSelectionCommands(AppState &app);
