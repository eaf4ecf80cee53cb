#pragma once

/// A run holds its journal locked while it lasts, so that another instance of
/// the program does not take the journal of a live run for one cut short and
/// move its files at the same time. No lock on Windows.
class JournalLock {
public:
    JournalLock() = default;
    JournalLock(const JournalLock &) = delete;
    JournalLock &operator=(const JournalLock &) = delete;
    ~JournalLock() { release(); }

    /// Locks the open file behind handle (the lock stays with the file when
    /// the handle is closed). False when another process holds it.
    bool take(int handle);
    void release();
    /// The locked file's handle, -1 when none is held.
    int handle() const { return m_fd; }

private:
    [[maybe_unused]] int m_fd = -1;
};
