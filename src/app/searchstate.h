#pragma once

/// The text edit dialog's search position. It belongs to the process, not to
/// one opening of the dialog: a search after reopening continues where the
/// last one stopped unless an option was changed in between.
struct SearchState {
    /// Rows to search, as the list's Row and RowSel were when the range was taken.
    int searchFirstRow = 0;
    int searchLastRow = 0;
    /// Where the next walk starts from (exclusive): a row, or a linear cell
    /// index when all columns are searched.
    int searchCursor = 0;
    /// Set by every search; cleared by a change of the search options. While
    /// set, a search continues from searchCursor instead of starting afresh.
    bool searchInProgress = false;
};
