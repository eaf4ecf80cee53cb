#pragma once

#include <QString>
#include <QStringList>

/// The name of the i-th bench file: Japanese text, a number and an extension,
/// as the files a user renames look.
QString benchFileName(int i);
/// Creates empty files; false when one could not be made.
bool createFiles(const QString &folder, const QStringList &names);
/// Creates folder (and its parents) fresh: anything there is removed first.
bool freshFolder(const QString &folder);
void removeFolder(const QString &folder);
/// Why folder does not hold exactly the files names (nothing lost, nothing
/// left under an old name, nothing else), or empty when it does.
QString folderMismatch(const QString &folder, const QStringList &names);
/// What a preparation wrote goes to disk before the timing starts, so that a
/// flush of the timed command does not pay for it.
void flushFileSystemOf(const QString &folder);
