/*
 * Gives a stock Qt table the texts and the look of the program's grid, so that the two can be
 * compared on the same list. The model keeps its texts in one flat vector, row after row, which
 * reading and writing index alike. The list's row 0 and column 0 are left out, so its indexes are
 * one higher than the model's.
 */
#include "benchtable.h"

#include "list/renamelist.h"
#include "window/renamegrid.h"

#include <QHeaderView>
#include <QTableView>

PlainTableModel::PlainTableModel(int rows, const QStringList &captions)
    : m_rows(rows)
    , m_captions(captions)
    , m_texts(qsizetype(rows) * captions.size())
{
}

int PlainTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int PlainTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_captions.size());
}

QVariant PlainTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    // With 4 columns, row 2 and column 1 read entry 2 * 4 + 1 = 9.
    return m_texts.at(qsizetype(index.row()) * m_captions.size() + index.column());
}

QVariant PlainTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_captions.value(section);
    return section + 1;
}

// Emits no dataChanged, so a view that already shows the model is not told.
void PlainTableModel::setText(int row, int column, const QString &text)
{
    m_texts[qsizetype(row) * m_captions.size() + column] = text;
}

void PlainTableModel::setColumnTexts(int column, int firstRow, const QStringList &lines)
{
    // Lines past the last row are dropped: 10 rows, firstRow 8 and 5 lines give last 9. Without
    // lines, last falls below firstRow and nothing is written or emitted.
    const int last = qMin(m_rows, firstRow + int(lines.size())) - 1;
    for (int row = firstRow; row <= last; ++row)
        setText(row, column, lines.at(row - firstRow));
    if (last >= firstRow)
        emit dataChanged(index(firstRow, column), index(last, column));
}

void fillFromList(PlainTableModel &model, const RenameList &list)
{
    for (int r = 1; r < list.rows() && r <= model.rowCount(); ++r) {
        for (int c = 1; c < list.cols(); ++c)
            model.setText(r - 1, c - 1, list.text(r, c));
    }
}

void shapeLikeGrid(QTableView &view, const RenameGrid &grid, const RenameList &list)
{
    view.setFont(grid.font());
    view.verticalHeader()->setMinimumSectionSize(1);
    view.verticalHeader()->setDefaultSectionSize(grid.rowHeightPx());
    view.horizontalHeader()->setFixedHeight(grid.rowHeightPx());
    view.verticalHeader()->setFixedWidth(grid.cellRectPx(0, colNumber).width());
    // The header has sections only once the view has a model, so the model must be set before this
    // call.
    for (int c = 1; c < list.cols(); ++c)
        view.setColumnWidth(c - 1, grid.cellRectPx(0, c).width());
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}
