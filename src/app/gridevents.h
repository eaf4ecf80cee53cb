#pragma once

struct AppState;

/// The list's LeaveCell commits an open edit and its RowColChange recomputes
/// the selection commands, synchronously inside every change of the current
/// cell. Changes of its cells and rows mark it changed since its save file.
void connectListEvents(AppState &app);
