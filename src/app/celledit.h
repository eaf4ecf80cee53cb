#pragma once

class QString;
struct AppState;

/// Opens the edit box over the current cell (columns 2 and 3 only).
void beginCellEdit(AppState &app);
/// A character typed on the grid: opens the edit box and types it there, in
/// place of the cell's text, as a key typed into the box would.
void beginCellEditTyping(AppState &app, const QString &typed);
/// Writes an open edit into the current cell; does nothing when none is open.
void commitCellEdit(AppState &app);
/// Empties invalid extensions of rows first..last when the current column is
/// the extension column, and warns once.
void validateExtensions(AppState &app, int first, int last);

/// The edit box's own handling while it is open. The box's widget calls these
/// for the user's typing, focus returning to the box and Enter;
/// beginCellEdit runs the first two itself for the changes it makes.
void editBoxTextChanged(AppState &app);
void editBoxGotFocus(AppState &app);
/// Enter: commits and opens the cell below in the same column. On the last row
/// the edit stays open.
void editBoxEnter(AppState &app);
/// Tab (Shift+Tab backwards): commits and opens the next editable cell,
/// 変換後, then 拡張子, then the next row's 変換後. Past the first or last of
/// them the edit is committed and closed.
void editBoxTab(AppState &app, bool backwards);

/// True when an extension holds only the characters extensions may hold
/// (0-9, A-Z, a-z); the empty text is valid.
bool isValidExtension(const QString &ext);

/// The warning shown when extensions were emptied.
extern const char *const invalidExtensionWarning;
