#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class LineListView;
class QPushButton;
class QWidget;

/// Form8: the modal report window listing skipped files.
void showReportWindow(QWidget *parent, const QString &title, const QString &label, const QString &text);

/// Form8 itself: a title, the label Label1, the read-only list Text1 (one row
/// per line, so 100,000 skipped files open at once) and the button Command1.
/// Sizable; Text1 follows the window's size.
class ReportWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReportWindow(QWidget *parent = nullptr);

    void setReport(const QString &title, const QString &label, const QString &text);
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void layOut();

    QLabel *m_label;
    LineListView *m_text;
    QPushButton *m_ok;
    bool m_placed = false;
};
