#pragma once

// Qt's stock table for the baselines that show the list: a plain table
// model of texts and a QTableView shaped as the window's grid.
#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

class QTableView;
class RenameGrid;
class RenameList;

/// Rows of texts in columns, with the column captions as its header: the
/// plainest model a view shows.
class PlainTableModel : public QAbstractTableModel {
public:
    PlainTableModel(int rows, const QStringList &captions);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setText(int row, int column, const QString &text);
    /// Writes lines into column from firstRow on and tells the views once.
    void setColumnTexts(int column, int firstRow, const QStringList &lines);

private:
    int m_rows;
    QStringList m_captions;
    QVector<QString> m_texts;
};

/// The texts of list's data rows, its number column left out.
void fillFromList(PlainTableModel &model, const RenameList &list);
/// The view with the grid's font, row height, header sizes and column widths.
void shapeLikeGrid(QTableView &view, const RenameGrid &grid, const RenameList &list);
