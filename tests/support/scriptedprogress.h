#pragma once

#include "app/progress.h"

#include <QList>
#include <QString>

#include <functional>

/// Records the tasks of long commands and stops one where the test says,
/// as a user pressing キャンセル would (only where stopping is offered).
class ScriptedProgress : public Progress {
public:
    struct Task {
        QString what;
        qint64 total = 0;
        Stopping stopping = Stopping::NotOffered;
        QList<qint64> done; // of every advance
    };

    QList<Task> tasks;
    /// The task (by its text) to stop, at its advance number stopAtAdvance (1-based).
    QString stopIn;
    int stopAtAdvance = 1;
    /// Tasks begun and not ended.
    int open = 0;
    /// What the world does while a task runs (at every advance).
    std::function<void()> duringTask;

    void begin(const QString &what, qint64 total, Stopping stopping) override
    {
        tasks.append({ what, total, stopping, {} });
        ++open;
    }
    bool advance(qint64 done) override
    {
        Task &task = tasks.last();
        task.done << done;
        if (duringTask)
            duringTask();
        return !(task.stopping == Stopping::Offered && task.what == stopIn && task.done.size() >= stopAtAdvance);
    }
    void end() override { --open; }

    /// The tasks' texts, in order.
    QStringList texts() const
    {
        QStringList t;
        for (const Task &task : tasks)
            t << task.what;
        return t;
    }
};
