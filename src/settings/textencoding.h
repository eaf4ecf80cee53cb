#pragma once

#include <QByteArray>
#include <QString>

/// Whole-file text encoding of config.cfg and save files.
///
/// Files are written in code page 932 (Windows' Shift_JIS) so that they stay
/// readable by the Japanese systems the program serves. A text holding any
/// character that code page 932 cannot represent is written as UTF-8 with a
/// byte order mark instead, never with a lossy substitute.
namespace TextEncoding {

/// True when every character of text survives code page 932 unchanged.
bool fitsCodePage932(const QString &text);

/// The bytes of a whole file: code page 932, or UTF-8 with a BOM when
/// code page 932 cannot hold text.
QByteArray encodeFile(const QString &text);

/// A file's text: UTF-8 when it starts with a UTF-8 BOM (the BOM is
/// dropped), otherwise code page 932.
QString decodeFile(const QByteArray &bytes);

} // namespace TextEncoding
