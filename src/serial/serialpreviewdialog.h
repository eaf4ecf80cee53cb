#pragma once

#include <QDialog>

class LineListView;

/// Form7 "確認": the generated texts, read-only, one row each, with OK and
/// キャンセル.
/// exec() gives Accepted only for OK.
class SerialPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit SerialPreviewDialog(QWidget *parent = nullptr);

    /// The texts, each followed by CR LF.
    void setText(const QString &text);
    QString text() const { return m_text; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    LineListView *m_box = nullptr;
    QString m_text;
};
