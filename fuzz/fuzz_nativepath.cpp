// Any bytes as a path the system gives (a listing, argv, a dropped URL): the
// program's path gives back exactly those bytes; the text shown for it holds
// no stray surrogate; and each part shown decoded encodes back to its bytes
// as code page 932, which is what a save file relies on to find it again.
#include "io/nativepath.h"

#include <QByteArray>
#include <QList>
#include <QStringEncoder>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

bool hasStraySurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = pathFromNative(bytes);
    check(nativeFromPath(path) == bytes);
    check(holdsRawBytes(path) == hasStraySurrogate(path));
    check(!hasStraySurrogate(readablePath(path)));

    const std::optional<QString> shown = shownPath(path);
    if (!holdsRawBytes(path)) {
        check(shown == path);
        return 0;
    }
    if (!shown)
        return 0;
    check(!hasStraySurrogate(*shown));
    check(readablePath(path) == *shown);
    const QList<QByteArray> parts = bytes.split('/');
    const QStringList shownParts = shown->split(QLatin1Char('/'));
    check(parts.size() == shownParts.size());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!holdsRawBytes(pathFromNative(parts.at(i)))) {
            check(shownParts.at(i).toUtf8() == parts.at(i));
            continue;
        }
        QStringEncoder cp932("windows-31j");
        const QByteArray back = cp932.encode(shownParts.at(i));
        check(!cp932.hasError() && back == parts.at(i));
    }
    return 0;
}
