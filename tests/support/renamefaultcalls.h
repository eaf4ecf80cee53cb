#pragma once

#include "rename/renamecalls.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

/// The calls that change the volume, as RenameFaultCalls logs them.
enum class RenameCall { NoReplace, Link, Unlink, Rename };

/// The real file system with chosen failures: moves (each renameNoReplace
/// call starts one) are counted from 0, and from failFrom on (or only that
/// one) they fail with failError. noReplaceError and linkError stand for file
/// systems without RENAME_NOREPLACE or without hard links.
class RenameFaultCalls : public RenameCalls {
public:
    int failFrom = -1;
    bool failOnlyOne = false;
    int failError = 5; // EIO
    int noReplaceError = 0;
    int linkError = 0;
    int moves = 0;
    QList<RenameCall> log;
    /// Runs before move number n touches anything.
    std::function<void(int n, const QString &from, const QString &to)> beforeMove;

    int renameNoReplace(const QString &from, const QString &to) override
    {
        const int n = moves++;
        if (beforeMove)
            beforeMove(n, from, to);
        log << RenameCall::NoReplace;
        if (failFrom >= 0 && (failOnlyOne ? n == failFrom : n >= failFrom)) {
            return failError;
        }
        if (noReplaceError)
            return noReplaceError;
        return real().renameNoReplace(from, to);
    }
    int link(const QString &from, const QString &to) override
    {
        log << RenameCall::Link;
        if (linkError)
            return linkError;
        return real().link(from, to);
    }
    int unlink(const QString &path) override
    {
        log << RenameCall::Unlink;
        return real().unlink(path);
    }
    int renameReplacing(const QString &from, const QString &to) override
    {
        log << RenameCall::Rename;
        return real().renameReplacing(from, to);
    }
    int lstat(const QString &path, FileId *id) override { return real().lstat(path, id); }
    int status(const QString &path, FileStatus *status) override { return real().status(path, status); }
    QStringList entryNames(const QString &folder) override { return real().entryNames(folder); }
    // The real calls' run: they check each move's folder and source, and
    // move inside the folder they checked.
    void beginRun() override { real().beginRun(); }
    void endRun() override { real().endRun(); }
    int checkSource(const QString &from, const FileId &folder, const FileId &source) override
    {
        return real().checkSource(from, folder, source);
    }

    static RenameCalls &real() { return systemRenameCalls(); }
};
