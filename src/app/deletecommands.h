#pragma once

struct AppState;

/// 削除: empties both new-name cells of the selected rows when the anchor is in
/// one of them (grid focused), or the edit box's selection or the character
/// after its caret (edit box focused).
void clearSelectedCells(AppState &app);
/// 行の削除: after the user's OK, removes the selected rows; all data rows
/// selected resets the list to its 20 empty rows. Renumbers the rows.
void deleteSelectedRows(AppState &app);
