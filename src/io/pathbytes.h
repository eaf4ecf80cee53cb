#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// File names on Linux are bytes, and archives made on Windows bring names in
// code page 932 (Shift_JIS) that are not UTF-8. A path as the program hands
// it to the system is held as its UTF-8 text with every byte that is not part
// of valid UTF-8 kept as a lone surrogate U+DC80..U+DCFF (the bytes 0x80 to
// 0xFF), so that any name the system lists reaches that very file again.
// Such a path is never shown: shownPath() (io/nativepath.h) gives the text
// the user reads. Every system call on a path the program holds takes these
// bytes, the file writes and start-up reads here as well.

/// The path of the bytes the system gives (a listing, argv, a URL).
QString pathFromNative(QByteArrayView bytes);
/// The bytes to give the system for path: the inverse of pathFromNative.
QByteArray nativeFromPath(QStringView path);
/// True when path holds bytes that are not UTF-8 (see above).
bool holdsRawBytes(QStringView path);
