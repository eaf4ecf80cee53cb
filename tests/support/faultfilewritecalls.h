#pragma once

#include "io/safefile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cerrno>

/// The real file writes with chosen calls failing: every call named failCall
/// ("create", "write", "sync", "close", "rename", "remove", "syncFolder"),
/// and the calls of a kind in failFrom from that one on (counted from 0),
/// answer failError instead of doing anything.
class FaultFileWriteCalls : public FileWriteCalls {
public:
    QString failCall;
    QHash<QString, int> failFrom;
    int failError = EIO;
    QStringList log;

    int create(const QString &path, int mode, int *fd) override
    {
        if (fails(QStringLiteral("create"))) {
            *fd = -1;
            return failError;
        }
        return real().create(path, mode, fd);
    }
    int write(int fd, const char *data, qint64 size) override
    {
        return fails(QStringLiteral("write")) ? failError : real().write(fd, data, size);
    }
    int sync(int fd) override { return fails(QStringLiteral("sync")) ? failError : real().sync(fd); }
    int close(int fd) override
    {
        // The handle is closed all the same, as close(2) does on error.
        const int error = real().close(fd);
        return fails(QStringLiteral("close")) ? failError : error;
    }
    int rename(const QString &from, const QString &to) override
    {
        return fails(QStringLiteral("rename")) ? failError : real().rename(from, to);
    }
    int remove(const QString &path) override
    {
        return fails(QStringLiteral("remove")) ? failError : real().remove(path);
    }
    int syncFolder(const QString &folder) override
    {
        return fails(QStringLiteral("syncFolder")) ? failError : real().syncFolder(folder);
    }

    static FileWriteCalls &real() { return systemFileWriteCalls(); }

private:
    bool fails(const QString &call)
    {
        log << call;
        const int n = m_made[call]++;
        return call == failCall || (failFrom.contains(call) && n >= failFrom.value(call));
    }

    QHash<QString, int> m_made;
};

/// The _data columns "call" and "error", with a row for each call of a write
/// failing in turn as a real disk fails there. The folder flush is left to
/// each test: its failure comes after the new file took its name.
inline void addFailingWriteCallRows()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("error");
    QTest::newRow("create") << "create" << int(EACCES);
    QTest::newRow("write: the disk is full") << "write" << int(ENOSPC);
    QTest::newRow("fdatasync: an I/O error") << "sync" << int(EIO);
    QTest::newRow("close: a late write error") << "close" << int(EIO);
    QTest::newRow("rename: read-only") << "rename" << int(EROFS);
}
