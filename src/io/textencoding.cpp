#include "io/textencoding.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtAlgorithms>

#include <array>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VEMORA_SSE2 1
#endif

namespace {

// The ICU name of Windows' code page 932; "Shift_JIS" would be the JIS
// mapping, which differs for "～", "－" and the backslash.
const char *const codePage932 = "windows-31j";

const QByteArray utf8Bom("\xEF\xBB\xBF");

bool isLeadByte(uchar b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isOneCharacter(QChar c)
{
    return !c.isSurrogate() && c != QChar::ReplacementCharacter;
}

// Code page 932 as ICU encodes it, for the characters that read back as
// themselves: a one-way "best fit" mapping would pass the encoder but read
// back as another character, so it is left out and counts as unrepresentable.
// Made once from the converter: every byte sequence is read, what came out is
// encoded, and a character is kept when its bytes read back as it. A save
// file of thousands of paths then costs a table lookup per character.
class CodePage932Table {
public:
    static constexpr quint16 none = 0xFFFF; // no lead byte is 0xFF

    CodePage932Table();

    bool keepsAscii() const { return m_keepsAscii; }
    char *write(QStringView text, char *out, char16_t doubled) const;

private:
    std::array<quint16, 0x10000> m_bytes;
    bool m_keepsAscii = false;
};

CodePage932Table::CodePage932Table()
{
    m_bytes.fill(none);
    QStringDecoder decoder(codePage932, QStringDecoder::Flag::Stateless);
    QStringEncoder encoder(codePage932, QStringEncoder::Flag::Stateless);
    if (!decoder.isValid() || !encoder.isValid())
        return;

    std::vector<quint16> codes;
    codes.reserve(0x100 + 60 * 188);
    for (int b = 0; b < 0x100; ++b)
        codes.push_back(quint16(b));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLeadByte(uchar(lead)))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail != 0x7F)
                codes.push_back(quint16(lead << 8 | trail));
        }
    }
    auto bytesOf = [](quint16 code) {
        const char pair[] = { char(code >> 8), char(code & 0xFF) };
        return code > 0xFF ? QByteArray(pair, 2) : QByteArray(1, char(code));
    };

    // What each sequence reads as (none for no single character). They are
    // read in one go, each followed by a line feed: no trail byte is 0x0A, so
    // a sequence that is no character ends there and the next one starts
    // afresh. One converter call per sequence cost ten times as much. (The
    // line feed itself is read on its own.)
    std::vector<char16_t> readAs(0x10000, char16_t(none));
    QByteArray stream(qsizetype(codes.size()) * 3, Qt::Uninitialized);
    char *s = stream.data();
    for (const quint16 code : codes) {
        if (code == '\n')
            continue;
        if (code > 0xFF)
            *s++ = char(code >> 8);
        *s++ = char(code & 0xFF);
        *s++ = '\n';
    }
    stream.truncate(s - stream.constData());
    const QString read = decoder.decode(stream);
    size_t k = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < read.size() && k < codes.size(); ++i) {
        if (read.at(i) != u'\n')
            continue;
        if (codes[k] == '\n')
            ++k;
        if (i - start == 1 && isOneCharacter(read.at(start)))
            readAs[codes[k]] = read.at(start).unicode();
        ++k;
        start = i + 1;
    }
    // (hasError() is not used: in Qt 6.4 resetState() does not clear it for
    // ICU converters; a sequence that is no character reads as nothing or as
    // U+FFFD.)
    auto readApart = [&](quint16 code) {
        const QString text = decoder.decode(bytesOf(code));
        decoder.resetState();
        readAs[code] = text.size() == 1 && isOneCharacter(text.at(0)) ? text.at(0).unicode() : char16_t(none);
    };
    if (k != codes.size() || start != read.size()) {
        // The converter did not keep the sequences apart: one by one.
        for (const quint16 code : codes)
            readApart(code);
    } else {
        readApart('\n');
    }

    // What the encoder writes for each character read, again in one go: the
    // lead bytes tell where each character's bytes end.
    std::vector<char16_t> characters;
    characters.reserve(codes.size());
    std::vector<bool> seen(0x10000);
    for (const quint16 code : codes) {
        const char16_t c = readAs[code];
        if (c != none && !seen[c]) {
            seen[c] = true;
            characters.push_back(c);
        }
    }
    std::vector<quint16> written;
    written.reserve(characters.size());
    const QByteArray bytes = encoder.encode(QStringView(characters.data(), qsizetype(characters.size())));
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar b = uchar(bytes.at(i));
        if (isLeadByte(b) && i + 1 < bytes.size()) {
            written.push_back(quint16(b << 8 | uchar(bytes.at(i + 1))));
            i += 2;
        } else {
            written.push_back(b);
            ++i;
        }
    }
    if (written.size() != characters.size()) {
        written.clear();
        for (const char16_t c : characters) {
            const QByteArray one = encoder.encode(QStringView(&c, 1));
            encoder.resetState();
            if (one.size() == 1)
                written.push_back(quint16(uchar(one.at(0))));
            else if (one.size() == 2)
                written.push_back(quint16(uchar(one.at(0)) << 8 | uchar(one.at(1))));
            else
                written.push_back(none);
        }
    }
    for (size_t i = 0; i < characters.size(); ++i) {
        if (written[i] != none && readAs[written[i]] == characters[i])
            m_bytes[characters[i]] = written[i];
    }

    m_keepsAscii = m_bytes[u'\r'] == u'\r' && m_bytes[u'\n'] == u'\n';
    for (char16_t c = 0x20; c < 0x7F; ++c)
        m_keepsAscii = m_keepsAscii && m_bytes[c] == c;
}

char *CodePage932Table::write(QStringView text, char *out, char16_t doubled) const
{
    // U+FFFF is never written (it has no bytes), so it stands for no
    // character doubled.
    const char16_t twice = doubled != 0 ? doubled : char16_t(0xFFFF);
    auto writeOne = [this, twice](char16_t c, char *at) -> char * {
        const quint16 code = m_bytes[c];
        if (code > 0xFF) {
            if (code == none)
                return nullptr;
            *at++ = char(code >> 8);
            *at++ = char(code & 0xFF);
            if (c == twice) {
                *at++ = char(code >> 8);
                *at++ = char(code & 0xFF);
            }
            return at;
        }
        *at++ = char(code);
        if (c == twice)
            *at++ = char(code);
        return at;
    };
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
#ifdef VEMORA_SSE2
    // Paths are mostly ASCII: eight characters at a time, up to the first
    // that is no printable one or is doubled. Every character takes at most
    // two bytes, so eight characters left leave room for the eight bytes
    // stored at once.
    if (m_keepsAscii) {
        const __m128i controls = _mm_set1_epi16(0x1F);
        const __m128i del = _mm_set1_epi16(0x7F);
        const __m128i quote = _mm_set1_epi16(short(twice));
        while (end - p >= 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i printable = _mm_and_si128(_mm_cmpgt_epi16(v, controls), _mm_cmplt_epi16(v, del));
            const uint plain = uint(_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi16(v, quote), printable)));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(v, v));
            if (plain == 0xFFFF) {
                p += 8;
                out += 8;
                continue;
            }
            const int n = int(qCountTrailingZeroBits(~plain)) / 2;
            p += n;
            out = writeOne(*p++, out + n);
            if (!out)
                return nullptr;
        }
    }
#endif
    for (; p != end; ++p) {
        out = writeOne(*p, out);
        if (!out)
            return nullptr;
    }
    return out;
}

const CodePage932Table &codePage932Table()
{
    static const CodePage932Table table;
    return table;
}

} // namespace

namespace TextEncoding {

bool fitsCodePage932(const QString &text)
{
    if (text.isEmpty())
        return true;
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    return codePage932Table().write(text, bytes.data(), 0) != nullptr;
}

QByteArray encodeFile(const QString &text)
{
    if (text.isEmpty())
        return QByteArray();
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    if (const char *end = codePage932Table().write(text, bytes.data(), 0)) {
        bytes.truncate(end - bytes.constData());
        return bytes;
    }
    return utf8Bom + text.toUtf8();
}

QString decodeFile(const QByteArray &bytes)
{
    if (bytes.startsWith(utf8Bom))
        return QString::fromUtf8(bytes.constData() + utf8Bom.size(), bytes.size() - utf8Bom.size());
    QStringDecoder decoder(codePage932);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QString decodeFile(const QByteArray &bytes, const std::function<void()> &between)
{
    // About a hundredth of a second of decoding a part.
    constexpr qsizetype part = qsizetype(1) << 20;
    if (!between || bytes.size() <= part)
        return decodeFile(bytes);
    const bool unicode = bytes.startsWith(utf8Bom);
    QStringDecoder decoder = unicode ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder(codePage932);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    const QByteArrayView all = QByteArrayView(bytes).sliced(unicode ? utf8Bom.size() : 0);
    // The decoder keeps a character cut at the end of a part for the next.
    // No byte of either encoding gives more than one UTF-16 unit.
    QString text(qMax(decoder.requiredSpace(all.size()), all.size()), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype at = 0; at < all.size(); at += part) {
        out = decoder.appendToBuffer(out, all.sliced(at, qMin(part, all.size() - at)));
        between();
    }
    text.truncate(out - text.constData());
    return text;
}

bool codePage932KeepsAscii()
{
    return codePage932Table().keepsAscii();
}

char *writeCodePage932(QStringView text, char *out, char16_t doubled)
{
    return codePage932Table().write(text, out, doubled);
}

} // namespace TextEncoding
