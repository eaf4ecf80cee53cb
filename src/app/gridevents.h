#pragma once

struct AppState;

/// The list's LeaveCell commits an open edit and its RowColChange recomputes
/// the selection commands, synchronously inside every change of the current cell.
void connectListEvents(AppState &app);
