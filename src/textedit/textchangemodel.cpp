/*
 * Serves a fixed list of text changes to a table view, one change per row. The list is held as a
 * member, so the rows stay valid after the caller's list is gone, and nothing here alters them
 * later.
 */
#include "textedit/textchangemodel.h"

TextChangeModel::TextChangeModel(const QVector<TextChange> &changes, QObject *parent)
    : QAbstractTableModel(parent)
    , m_changes(changes)
{
}

int TextChangeModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children; the same holds for the
    // columns.
    return parent.isValid() ? 0 : int(m_changes.size());
}

int TextChangeModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant TextChangeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_changes.size())
        return QVariant();
    const TextChange &c = m_changes.at(index.row());
    // Must come before the role test below, which turns away everything but display text.
    if (role == Qt::TextAlignmentRole && index.column() == RowColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case RowColumn:
        return c.row;
    case OldColumn:
        return c.oldText;
    case NewColumn:
        return c.newText;
    }
    return QVariant();
}

QVariant TextChangeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    switch (section) {
    case RowColumn:
        return QStringLiteral("行");
    case OldColumn:
        return QStringLiteral("変更前");
    case NewColumn:
        return QStringLiteral("→ 変更後");
    }
    return QVariant();
}
