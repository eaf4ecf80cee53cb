#pragma once

#include "list/widesttext.h"

#include <QString>
#include <QStringView>
#include <QVector>

#include <functional>

class ProgressTask;
class RenameList;
struct AppState;

/// Width in twips of a text drawn in the list's font.
using TextMeasure = std::function<int(const QString &)>;

/// Headers, default widths, 21 rows, renamePending off and the empty-list
/// command state. Does not empty cells or write row numbers.
void resetList(AppState &app);
/// Where an operation that changed the rows ends: the number column shows
/// each row's own number, so there is nothing left to write.
void renumberRows(RenameList &list);
/// The loaded-list command state; sets listHasFiles.
void markListLoaded(AppState &app);
/// Sets renamePending and enables the rename command, but only in a list that
/// holds files and only once.
void markRenamePending(AppState &app);
/// The number column's width in twips for a list whose last row is lastRow:
/// 300 up to 99, 400 up to 999, and 100 more for each digit after, 800 at
/// 1,000,000.
int numberColumnWidth(int lastRow);
/// Widens columns 1, 2, 3 and 5 to their widest text (never narrows), sets
/// column 4 to 1700 (or the width a date needs, if more) and column 0 by the
/// last row number. Only the texts that changed since the last fit are
/// measured. widths, when given, stands for measure over many texts at once.
void fitColumnWidths(RenameList &list, const TextMeasure &measure, const TextWidths &widths = {});
/// The same with the window's measures; task, when given, keeps the window
/// painting while many texts are measured.
void fitColumnWidths(AppState &app, ProgressTask *task = nullptr);
