#pragma once

#include "io/safefile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTest>

#include <cerrno>
#include <optional>

/// The calls of a file write, as FaultFileWriteCalls fails and logs them.
enum class WriteCall { Create, Write, Sync, Close, Rename, Remove, SyncFolder };

/// The real file writes with chosen calls failing: every call of the kind
/// failCall, and the calls of a kind in failFrom from that one on (counted from 0),
/// answer failError instead of doing anything.
class FaultFileWriteCalls : public FileWriteCalls {
public:
    std::optional<WriteCall> failCall;
    QHash<WriteCall, int> failFrom;
    int failError = EIO;
    QList<WriteCall> log;

    int create(const QString &path, int mode, int *fd) override
    {
        if (fails(WriteCall::Create)) {
            *fd = -1;
            return failError;
        }
        return real().create(path, mode, fd);
    }
    int write(int fd, const char *data, qint64 size) override
    {
        return fails(WriteCall::Write) ? failError : real().write(fd, data, size);
    }
    int sync(int fd) override { return fails(WriteCall::Sync) ? failError : real().sync(fd); }
    int close(int fd) override
    {
        // The handle is closed all the same, as close(2) does on error.
        const int error = real().close(fd);
        return fails(WriteCall::Close) ? failError : error;
    }
    int rename(const QString &from, const QString &to) override
    {
        return fails(WriteCall::Rename) ? failError : real().rename(from, to);
    }
    int remove(const QString &path) override { return fails(WriteCall::Remove) ? failError : real().remove(path); }
    int syncFolder(const QString &folder) override
    {
        return fails(WriteCall::SyncFolder) ? failError : real().syncFolder(folder);
    }

    static FileWriteCalls &real() { return systemFileWriteCalls(); }

private:
    bool fails(WriteCall call)
    {
        log << call;
        const int n = m_made[call]++;
        return call == failCall || (failFrom.contains(call) && n >= failFrom.value(call));
    }

    QHash<WriteCall, int> m_made;
};

/// The _data columns "call" and "error", with a row for each call of a write
/// failing in turn as a real disk fails there. The folder flush is left to
/// each test: its failure comes after the new file took its name.
inline void addFailingWriteCallRows()
{
    QTest::addColumn<WriteCall>("call");
    QTest::addColumn<int>("error");
    QTest::newRow("create") << WriteCall::Create << int(EACCES);
    QTest::newRow("write: the disk is full") << WriteCall::Write << int(ENOSPC);
    QTest::newRow("fdatasync: an I/O error") << WriteCall::Sync << int(EIO);
    QTest::newRow("close: a late write error") << WriteCall::Close << int(EIO);
    QTest::newRow("rename: read-only") << WriteCall::Rename << int(EROFS);
}
