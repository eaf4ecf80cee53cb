#pragma once

#include "app/progress.h"

#include <QVector>

/// Empties items a block at a time from the back, the task handing the
/// window a turn between blocks: a million records freed at once held it
/// for a third of a second. Run under SmallFreesMerged, or the allocator
/// merges the freed blocks later in one piece.
template<typename T> void freeInSteps(QVector<T> &items, ProgressTask &task)
{
    constexpr qsizetype block = 16384;
    while (items.size() > block) {
        items.resize(items.size() - block);
        task.advance(task.done());
    }
    items = QVector<T>();
}
