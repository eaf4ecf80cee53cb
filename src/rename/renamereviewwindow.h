#pragma once

#include "rename/renamereview.h"

#include <QAbstractTableModel>
#include <QDialog>

class QLabel;
class QTableView;

/// The review's rows for a view: 行, 変換前, 変更後, 状態, 理由. Only the rows
/// a view shows are read, so a review of a million rows opens at once.
class RenameReviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum ReviewColumn { RowColumn, CurrentColumn, FinalColumn, MarkColumn, ReasonColumn, ColumnCount };

    explicit RenameReviewModel(RenameReview review, QObject *parent = nullptr);

    const RenameReview &review() const { return m_review; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    RenameReview m_review;
};

/// 変更内容の確認: every row that asks for a rename as its current name and
/// its final name, with what will become of it, before anything moves.
class RenameReviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit RenameReviewWindow(RenameReview review, QWidget *parent = nullptr);

    RenameReviewModel *model() const { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    RenameReviewModel *m_model;
    QLabel *m_summary;
    QTableView *m_view;
    bool m_placed = false;
};

/// Shows the review modally over parent.
void showRenameReview(QWidget *parent, RenameReview review);
