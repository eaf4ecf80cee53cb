#pragma once

#include "app/progress.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QProgressDialog;
class QWidget;

/// The progress window of long commands: a QProgressDialog over the main
/// window that opens once a task has taken showDelay, with the count done,
/// and キャンセル where stopping is offered. Until it opens, the window keeps
/// painting but takes no input.
class ProgressWindow : public QObject, public Progress {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget *parent);
    ~ProgressWindow() override;

    void begin(const QString &what, qint64 total, Stopping stopping) override;
    bool advance(qint64 done) override;
    void end() override;

    /// How long a task runs before its window opens (300 ms).
    void setShowDelay(int ms) { m_showDelay = ms; }
    /// The open window, if any (objectName "progress").
    QProgressDialog *dialog() const;

private:
    void open();
    void show(qint64 done);

    QWidget *m_parent;
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_clock;
    qint64 m_lastTurn = 0;
    qint64 m_lastRead = 0;
    int m_stride = 1;
    int m_sinceRead = 0;
    qint64 m_lastDone = -1;
    int m_depth = 0;
    int m_showDelay = 300;
    QString m_what;
    qint64 m_total = 0;
    Stopping m_stopping = Stopping::NotOffered;
    bool m_stopRequested = false;
};

/// The text the progress window shows: what is done and the count,
/// "ファイルを取り込んでいます\n1,234 / 5,000件".
QString progressText(const QString &what, qint64 done, qint64 total);
