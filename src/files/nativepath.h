#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

class QUrl;

// File names on Linux are bytes, and archives made on Windows bring names in
// code page 932 (Shift_JIS) that are not UTF-8. A path as the program hands
// it to the system is held as its UTF-8 text with every byte that is not part
// of valid UTF-8 kept as a lone surrogate U+DC80..U+DCFF (the bytes 0x80 to
// 0xFF), so that any name the system lists reaches that very file again.
// Such a path is never shown: shownPath() gives the text the user reads.

/// The path of the bytes the system gives (a listing, argv, a URL).
QString pathFromNative(QByteArrayView bytes);
/// The bytes to give the system for path: the inverse of pathFromNative.
QByteArray nativeFromPath(QStringView path);
/// True when path holds bytes that are not UTF-8 (see above).
bool holdsRawBytes(QStringView path);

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
/// True when path is a folder (links followed).
bool isFolderPath(const QString &path);
/// path made absolute against the working folder, without a lookup.
QString absolutePath(const QString &path);
