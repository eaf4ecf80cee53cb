#pragma once

struct AppState;

/// Opens the edit box over the current cell (columns 2 and 3 only).
void beginCellEdit(AppState &app);
/// Writes an open edit into the current cell; does nothing when none is open.
void commitCellEdit(AppState &app);
/// Empties invalid extensions of rows first..last when the current column is
/// the extension column, and warns once.
void validateExtensions(AppState &app, int first, int last);
