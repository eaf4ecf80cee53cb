#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>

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
/// The same a part at a time, calling between after each part: a file of a
/// million records keeps the window painting while it is decoded.
QString decodeFile(const QByteArray &bytes, const std::function<void()> &between);

/// True when code page 932 writes printable ASCII, CR and LF as the same
/// bytes, so that a writer may put them down itself.
bool codePage932KeepsAscii();

/// Writes text in code page 932 at out, which has room for two bytes a
/// UTF-16 code unit, each doubled character twice (the record format's
/// quotes; none when 0). Returns the end of what was written, or nullptr
/// when a character has no exact mapping (out is then left half written).
char *writeCodePage932(QStringView text, char *out, char16_t doubled = 0);

} // namespace TextEncoding
