// The list's widest texts: what fitting the columns measures, kept up to date
// as cells change so that a fit measures only what changed.
#include "list/renamelist.h"

bool RenameList::fitsToTexts(int col)
{
    return col == colBefore || col == colAfter || col == colExt || col == colPath;
}

int RenameList::widestTextWidth(int col, const TextWidths &measure, qint64 sample)
{
    if (!fitsToTexts(col))
        return 0;
    return m_widestTexts[size_t(col)].width(measure, sample, [this, col](const std::function<void(QStringView)> &use) {
        for (int r = 1; r < m_rows; ++r) {
            const QStringView text = textView(r, col);
            if (!text.isEmpty())
                use(text);
        }
    });
}

void RenameList::noteWidths(int row, int col, const QString &old, const QString &now)
{
    // The header row is not fitted.
    if (row < 1 || !fitsToTexts(col))
        return;
    WidestText &widest = m_widestTexts[size_t(col)];
    widest.went(old, m_rows);
    widest.came(now, m_rows);
}

void RenameList::noteRowsWent(int row, int count)
{
    noteRows(row, count, &WidestText::went);
}

void RenameList::noteRowsCame(int row, int count)
{
    noteRows(row, count, &WidestText::came);
}

void RenameList::noteRows(int row, int count, void (WidestText::*note)(const QString &, int))
{
    for (int col = 1; col < Cols; ++col) {
        if (!fitsToTexts(col))
            continue;
        WidestText &widest = m_widestTexts[size_t(col)];
        // A name read from its path is made a text only here; past an eighth
        // of the rows the column is measured anew and needs no more.
        for (int r = row; r < row + count && widest.keepsChanges(); ++r)
            (widest.*note)(col == colBefore ? text(r, col) : cellAt(r, col), m_rows);
    }
}

void RenameList::noteTableWidths(bool empty)
{
    for (WidestText &widest : m_widestTexts) {
        if (empty)
            widest.clear();
        else
            widest.measureAll();
    }
}
