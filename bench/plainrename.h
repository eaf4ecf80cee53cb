#pragma once

#include <QByteArray>
#include <QStringList>

#include <string>
#include <vector>

/// A renaming of files in one folder as a plain C program holding the names
/// as the system's bytes would do it.
struct PlainRenameJob {
    std::string folder;
    std::vector<std::string> from;
    std::vector<std::string> to;
    /// Where the journal goes.
    std::string dataFolder;
    QByteArray backupPath;
    QByteArray backupFolder;
    /// The backup's texts: each file's current name and its path after the run.
    QStringList currentNames;
    QStringList pathsAfter;
};

/// The least a renaming that can be undone and put right after a crash must
/// do: one readdir of the folder to plan (every source there, no target
/// taken); an fstatat of each file by the folder's handle for the journal;
/// the journal written and flushed before the first move; the backup
/// written safely; before each renameat2(RENAME_NOREPLACE) an fstatat that
/// the file is still the one journaled; the folder flushed; the journal
/// removed and its folder flushed. Empty, or what failed.
QString plainRename(const PlainRenameJob &job);
