#pragma once

#include <QString>
#include <QVector>

#include <functional>

class RenameList;

/// What the rows are sorted by.
enum class SortKey {
    Before, // 変換前, in natural order: 写真2 before 写真10
    Created, // 作成日時, by the date and time it shows
    Path, // ファイルパス, in natural order, a folder's files together
};

enum class SortOrder { Ascending, Descending };

/// The data rows in sorted order: rows holding a file (colPath not empty)
/// by key, equal keys keeping their order; after them, in their order, the
/// files whose key is missing (a date that cannot be read) and the rows
/// without a file, whichever the direction. turn, when given, is called every
/// few thousand rows while the keys are made and every few milliseconds while
/// they are sorted on a thread of their own (withTurns).
QVector<int> sortedRowOrder(
    const RenameList &list, SortKey key, SortOrder order, const std::function<void()> &turn = {});

/// Sorts the data rows as sortedRowOrder says, moving whole rows; the row
/// numbers stay. False when no row moves (the list is left untouched).
bool sortRows(RenameList &list, SortKey key, SortOrder order, const std::function<void()> &turn = {});

/// The natural order of two names as file managers sort them, in the
/// Japanese locale: digit runs compare by value. Negative, 0 or positive.
int compareNaturally(const QString &a, const QString &b);
