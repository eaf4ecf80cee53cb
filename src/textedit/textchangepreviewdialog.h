#pragma once

#include "textedit/texteditquestions.h"

#include <QDialog>

class QLabel;
class QTableView;
class QWidget;

/// "確認" for the jobs of the text edit dialog: the rows that change, old
/// and new, as a view that reads only the rows it shows, with OK and
/// キャンセル. exec() gives Accepted only for OK.
class TextChangePreviewDialog : public QDialog {
    Q_OBJECT
public:
    TextChangePreviewDialog(const TextJobPlan &plan, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTableView *m_view = nullptr;
};

/// The question answered by the preview window, shown over parent.
class PreviewTextEditQuestions : public TextEditQuestions {
public:
    explicit PreviewTextEditQuestions(QWidget *parent)
        : m_parent(parent)
    {
    }
    bool confirmChanges(const TextJobPlan &plan) override;

private:
    QWidget *m_parent;
};
