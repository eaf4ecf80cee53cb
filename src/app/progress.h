#pragma once

#include "app/commandstate.h"

#include <QString>

struct AppState;

/// Whether the user may stop a task half-way: offered only where stopping
/// leaves a sound state.
enum class Stopping { NotOffered, Offered };

/// The progress of a long task: the widgets layer shows a progress window
/// once the task has taken a moment and keeps the main window painting; tests
/// script it. Tasks may follow one another within one command.
class Progress {
public:
    virtual ~Progress() = default;

    /// A task begins: what it does ("ファイルの名前を変更しています") and the
    /// count it goes to (0 when not known beforehand).
    virtual void begin(const QString &what, qint64 total, Stopping stopping) = 0;
    /// done items of the task are through. Now and then shows them and hands
    /// the event loop a turn. False once the user asked to stop (only when
    /// stopping was offered).
    virtual bool advance(qint64 done) = 0;
    virtual void end() = 0;
};

/// One task of a command, from construction to destruction: the commands are
/// disabled meanwhile, and app.progress (when set) shows how far it is.
class ProgressTask {
public:
    ProgressTask(AppState &app, const QString &what, qint64 total, Stopping stopping = Stopping::NotOffered);
    ~ProgressTask();
    ProgressTask(const ProgressTask &) = delete;
    ProgressTask &operator=(const ProgressTask &) = delete;

    /// Cheap enough for every item. False once the user asked to stop; it
    /// stays false, and the window still gets its turns.
    bool advance(qint64 done);
    bool stopped() const { return m_stopped; }
    /// The count last given to advance.
    qint64 done() const { return m_done; }

private:
    Progress *m_progress;
    CommandsBusy m_busy;
    bool m_stopped = false;
    qint64 m_done = 0;
};
