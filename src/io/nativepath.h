#pragma once

#include "io/pathbytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <optional>

class QUrl;

// The program's paths and the system's bytes: see settings/pathbytes.h.

/// The path as the user reads it: each part that holds raw bytes decoded as
/// code page 932. nullopt when such a part does not decode cleanly, or its
/// text would not encode back to the same bytes.
std::optional<QString> shownPath(const QString &path);

/// shownPath, or where that fails the text with the odd bytes as U+FFFD:
/// what a report lists.
QString readablePath(const QString &path);

/// For a path as text (read from a save file, typed into a dialog) that does
/// not exist as UTF-8: the path whose parts that are missing as UTF-8 exist as
/// their code page 932 bytes; nullopt when there is no such file.
std::optional<QString> cp932Spelling(const QString &path);

/// The local path a file URL names, with the URL's raw bytes.
QString pathFromFileUrl(const QUrl &url);

/// True when something exists at path (links not followed).
bool pathExists(const QString &path);
/// 0 when the entry itself is there, or the errno that looking at it gave.
int entryError(const QString &path);
/// True when path is a folder (links followed).
bool isFolderPath(const QString &path);
/// isFolderPath of each path, in order, a few threads at once.
QVector<bool> areFolderPaths(const QStringList &paths);
/// path made absolute against the working folder, without a lookup.
QString absolutePath(const QString &path);
