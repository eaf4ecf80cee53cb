#pragma once

#include "textedit/textjob.h"

#include <QAbstractTableModel>

/// The rows a job changes, for a view that asks only for the rows it shows:
/// the row number, the text now and the text it becomes.
class TextChangeModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum ColumnIndex { RowColumn = 0, OldColumn = 1, NewColumn = 2 };

    explicit TextChangeModel(const QVector<TextChange> &changes, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<TextChange> m_changes;
};
