// Any file handed to exiv2 for its capture date: no crash, no hang, and the
// date given back is a real one. The date text reader sees the input too.
#include "serial/photodate.h"

#include <QByteArrayView>
#include <QDateTime>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

void checkDate(const std::optional<QDateTime> &date)
{
    if (!date)
        return;
    if (!date->isValid() || date->date().year() < 1 || date->date().year() > 9999)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkDate(captureDateOfImage(bytes));
    checkDate(exifDateTimeFromText(bytes));
    return 0;
}
