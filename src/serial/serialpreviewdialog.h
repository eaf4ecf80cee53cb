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
    /// One text a line; the lines share the texts, so a million rows cost no
    /// copy of their names.
    void setLines(QStringList lines);
    /// The lines, each followed by CR LF.
    QString text() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    LineListView *m_box = nullptr;
};
