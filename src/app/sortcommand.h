#pragma once

#include "list/listsort.h"

struct AppState;

/// 並べ替え: commits an open edit, then sorts the rows of a list that holds
/// files by key in order, as one undo step. Whole rows move, new
/// names with their files; the row numbers and the selection stay where they
/// are, and renamePending is not touched.
void sortListCommand(AppState &app, SortKey key, SortOrder order);
