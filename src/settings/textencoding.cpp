#include "settings/textencoding.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace {

// The ICU name of Windows' code page 932; "Shift_JIS" would be the JIS
// mapping, which differs for "～", "－" and the backslash.
const char *const codePage932 = "windows-31j";

const QByteArray utf8Bom("\xEF\xBB\xBF");

// Code page 932 as ICU encodes it, for the characters that read back as
// themselves: a one-way "best fit" mapping would pass the encoder but read
// back as another character, so it is left out and counts as unrepresentable.
// Made once from the converter by decoding every byte sequence and encoding
// what came out; a save file of thousands of paths then costs a table lookup
// per character instead of an encode, a decode and a comparison.
class CodePage932Table {
public:
    static constexpr quint16 none = 0xFFFF; // no lead byte is 0xFF

    CodePage932Table()
    {
        m_bytes.fill(none);
        QStringDecoder decoder(codePage932, QStringDecoder::Flag::Stateless);
        QStringEncoder encoder(codePage932, QStringEncoder::Flag::Stateless);
        if (!decoder.isValid() || !encoder.isValid())
            return;
        // What each byte sequence reads as. (hasError() is not used: in Qt
        // 6.4 resetState() does not clear it for ICU converters; a sequence
        // that is no character reads as nothing or as U+FFFD.)
        QHash<char16_t, quint16> readAs;
        auto readOne = [&](const QByteArray &sequence, quint16 code) {
            const QString text = decoder.decode(sequence);
            if (text.size() == 1 && !text.at(0).isSurrogate() && text.at(0) != QChar::ReplacementCharacter)
                readAs.insert(text.at(0).unicode(), code);
            decoder.resetState();
        };
        for (int b = 0; b < 0x100; ++b)
            readOne(QByteArray(1, char(b)), quint16(b));
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (lead >= 0xA0 && lead < 0xE0)
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F)
                    continue;
                const char sequence[] = { char(lead), char(trail) };
                readOne(QByteArray(sequence, 2), quint16(lead << 8 | trail));
            }
        }
        // What the encoder writes for each of those characters, kept only
        // when that reads back as the same character.
        for (auto it = readAs.constBegin(); it != readAs.constEnd(); ++it) {
            const QByteArray bytes = encoder.encode(QStringView(&it.key(), 1));
            encoder.resetState();
            quint16 code = none;
            if (bytes.size() == 1)
                code = quint16(uchar(bytes.at(0)));
            else if (bytes.size() == 2)
                code = quint16(uchar(bytes.at(0)) << 8 | uchar(bytes.at(1)));
            const QString back = decoder.decode(bytes);
            decoder.resetState();
            if (code != none && back.size() == 1 && back.at(0).unicode() == it.key())
                m_bytes[it.key()] = code;
        }
    }

    /// The bytes of text, or false when a character has no exact mapping.
    bool encode(QStringView text, QByteArray &bytes) const
    {
        bytes.resize(text.size() * 2);
        char *out = bytes.data();
        for (QChar c : text) {
            const quint16 code = m_bytes[c.unicode()];
            if (code == none)
                return false;
            if (code > 0xFF)
                *out++ = char(code >> 8);
            *out++ = char(code & 0xFF);
        }
        bytes.resize(out - bytes.constData());
        return true;
    }

private:
    std::array<quint16, 0x10000> m_bytes;
};

const CodePage932Table &codePage932Table()
{
    static const CodePage932Table table;
    return table;
}

bool encodeCodePage932(const QString &text, QByteArray &bytes)
{
    return codePage932Table().encode(text, bytes);
}

} // namespace

namespace TextEncoding {

bool fitsCodePage932(const QString &text)
{
    QByteArray bytes;
    return encodeCodePage932(text, bytes);
}

QByteArray encodeFile(const QString &text)
{
    QByteArray bytes;
    if (encodeCodePage932(text, bytes))
        return bytes;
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

} // namespace TextEncoding
