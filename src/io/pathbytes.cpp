/*
 * Converts between the system's file name bytes and QString without losing bytes that are not
 * UTF-8. Decoding takes each valid UTF-8 sequence as its character and each other byte as a lone
 * low surrogate; encoding turns these back into single bytes. The two directions must stay exact
 * inverses, or a listed file could no longer be opened by its path. On Windows both are left to
 * QFile.
 */
#include "io/pathbytes.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr char16_t firstEscape = 0xDC80;
constexpr char16_t lastEscape = 0xDCFF;

bool isEscape(char16_t u)
{
    return u >= firstEscape && u <= lastEscape;
}

bool isContinuation(uchar b)
{
    return (b & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at p (at most n bytes), 0 when there is
// none: no overlong forms, no surrogates, nothing beyond U+10FFFF.
int sequenceLength(const uchar *p, qsizetype n)
{
    const uchar b = p[0];
    if (b < 0x80)
        return 1;
    int length;
    // Narrower limits for the second byte shut out what the first byte alone lets through. E0 80
    // 80 would be an overlong null, and ED B2 80 would decode to U+DC80, the very unit that stands
    // for the raw byte 0x80.
    uchar low = 0x80;
    uchar high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The length is tested first, so p[1] is not read past the end; a sequence cut off by the end
    // of the name counts as invalid.
    if (n < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(p[i]))
            return 0;
    }
    return length;
}

QString decodeEscaping(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const int length = sequenceLength(p + i, n - i);
        if (length == 0) {
            // The byte is 0x80 or more here, as ASCII has length 1, so the unit lies in
            // U+DC80..U+DCFF. Just one byte is stepped over and the next is looked at afresh: 83
            // 65 gives U+DC83 and then "e".
            out.append(QChar(char16_t(0xDC00 + p[i])));
            ++i;
            continue;
        }
        char32_t c;
        switch (length) {
        case 1:
            c = p[i];
            break;
        case 2:
            // The lead byte's low bits go on top, six bits from each following byte below: C3 A9
            // gives (3 << 6) | 0x29 = U+00E9.
            c = (char32_t(p[i] & 0x1F) << 6) | (p[i + 1] & 0x3F);
            break;
        case 3:
            c = (char32_t(p[i] & 0x0F) << 12) | (char32_t(p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
            break;
        default:
            c = (char32_t(p[i] & 0x07) << 18) | (char32_t(p[i + 1] & 0x3F) << 12) | (char32_t(p[i + 2] & 0x3F) << 6)
                | (p[i + 3] & 0x3F);
            break;
        }
        if (QChar::requiresSurrogates(c)) {
            out.append(QChar(QChar::highSurrogate(c)));
            out.append(QChar(QChar::lowSurrogate(c)));
        } else {
            out.append(QChar(char16_t(c)));
        }
        i += length;
    }
    return out;
}

QByteArray encodeEscaping(QStringView path)
{
    QByteArray out;
    // Three bytes for each UTF-16 unit is the most needed; a surrogate pair takes four bytes for
    // its two units.
    out.reserve(path.size() * 3);
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = path.at(i).unicode();
        char32_t c = u;
        if (QChar::isSurrogate(u)) {
            // Pairs must be tested before escapes, because the low half of a real character can
            // fall in the escape range: U+1F480 is D83D DC80. Decoding puts a high half only
            // before its own low half, so an escape it made is not mistaken for part of a pair.
            if (QChar::isHighSurrogate(u) && i + 1 < n && path.at(i + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(u, path.at(++i).unicode());
            } else if (isEscape(u)) {
                out.append(char(u - 0xDC00));
                continue;
            } else {
                out.append('?'); // as QString::toUtf8 gives a stray half
                continue;
            }
        }
        if (c < 0x80) {
            out.append(char(c));
        } else if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        } else {
            out.append(char(0xF0 | (c >> 18)));
            out.append(char(0x80 | ((c >> 12) & 0x3F)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace

#ifdef Q_OS_WIN

QString pathFromNative(QByteArrayView bytes)
{
    return QFile::decodeName(bytes.toByteArray());
}

QByteArray nativeFromPath(QStringView path)
{
    return QFile::encodeName(path.toString());
}

#else

QString pathFromNative(QByteArrayView bytes)
{
    // A byte order mark would be dropped by Qt's decoder: the text would
    // name another file.
    if (bytes.isValidUtf8() && !bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    // A leading byte order mark is valid UTF-8 and becomes U+FEFF here, which encodes back to the
    // same three bytes.
    return decodeEscaping(bytes);
}

QByteArray nativeFromPath(QStringView path)
{
    // Any surrogate, even in a proper pair, takes the slower way, which tells pairs and escapes
    // apart; toUtf8 would turn an escape into "?".
    const bool plain = std::none_of(path.begin(), path.end(), [](QChar c) { return c.isSurrogate(); });
    return plain ? path.toUtf8() : encodeEscaping(path);
}

#endif

bool holdsRawBytes(QStringView path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        // A low surrogate that ends a pair is a character, not a byte.
        if (isEscape(path.at(i).unicode()) && (i == 0 || !path.at(i - 1).isHighSurrogate()))
            return true;
    }
    return false;
}
