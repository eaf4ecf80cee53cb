#include "settings/textencoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// The ICU name of Windows' code page 932; "Shift_JIS" would be the JIS
// mapping, which differs for "～", "－" and the backslash.
const char *const codePage932 = "windows-31j";

const QByteArray utf8Bom("\xEF\xBB\xBF");

bool encodeCodePage932(const QString &text, QByteArray &bytes)
{
    QStringEncoder encoder(codePage932);
    if (!encoder.isValid())
        return false;
    bytes = encoder.encode(text);
    if (encoder.hasError())
        return false;
    // A one-way "best fit" mapping would pass the encoder but read back as
    // another character; only an exact round trip counts as representable.
    QStringDecoder decoder(codePage932);
    return decoder.decode(bytes) == text && !decoder.hasError();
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
