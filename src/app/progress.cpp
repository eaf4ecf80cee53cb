/*
 * Reports a task's progress from construction to destruction, or merely counts without a Progress.
 */
#include "app/progress.h"

#include "app/appstate.h"

ProgressTask::ProgressTask(AppState &app, const QString &what, qint64 total, Stopping stopping)
    : m_progress(app.progress)
    , m_busy(app.commands)
{
    if (m_progress)
        m_progress->begin(what, total, stopping);
}

// The body runs before m_busy is destroyed, so end comes first.
ProgressTask::~ProgressTask()
{
    if (m_progress)
        m_progress->end();
}

bool ProgressTask::advance(qint64 done)
{
    m_done = done;
    if (m_progress && !m_progress->advance(done))
        m_stopped = true;
    return !m_stopped;
}
