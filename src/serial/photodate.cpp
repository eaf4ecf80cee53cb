#include "serial/photodate.h"

#include <exiv2/exiv2.hpp>

#include <exception>
#include <mutex>
#include <string>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

std::mutex xmpMutex;

void lockXmp(void *, bool lock)
{
    if (lock)
        xmpMutex.lock();
    else
        xmpMutex.unlock();
}

// Dates are read by several threads at once: the XMP toolkit must be set up
// once with a lock before any of them parses a packet, and exiv2's warnings
// about odd files are not the user's business.
void prepareExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(lockXmp, nullptr);
    });
}

int number(QByteArrayView text, qsizetype from, qsizetype digits)
{
    int value = 0;
    for (qsizetype i = from; i < from + digits; ++i) {
        const char c = text.at(i);
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

template<typename ImagePointer> std::optional<QDateTime> captureDateOf(ImagePointer image)
{
    if (!image.get())
        return std::nullopt;
    image->readMetadata();
    const Exiv2::ExifData &exif = image->exifData();
    const auto it = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
    if (it == exif.end())
        return std::nullopt;
    const std::string text = it->toString();
    return exifDateTimeFromText(QByteArrayView(text.data(), qsizetype(text.size())));
}

} // namespace

std::optional<QDateTime> exifDateTimeFromText(QByteArrayView text)
{
    if (text.size() < 19)
        return std::nullopt;
    const char dateSeparator = text.at(4);
    if ((dateSeparator != ':' && dateSeparator != '-') || text.at(7) != dateSeparator)
        return std::nullopt;
    if ((text.at(10) != ' ' && text.at(10) != 'T') || text.at(13) != ':' || text.at(16) != ':')
        return std::nullopt;
    // What follows the seconds may be a NUL, blanks or a fraction; nothing
    // else is part of the date.
    const QDate date(number(text, 0, 4), number(text, 5, 2), number(text, 8, 2));
    const QTime time(number(text, 11, 2), number(text, 14, 2), number(text, 17, 2));
    if (!date.isValid() || date.year() < 1 || !time.isValid())
        return std::nullopt;
    const QDateTime dateTime(date, time);
    if (!dateTime.isValid())
        return std::nullopt;
    return dateTime;
}

std::optional<QDateTime> captureDateOfImage(QByteArrayView data)
{
    if (data.isEmpty())
        return std::nullopt;
    prepareExiv2();
    // exiv2 reports a damaged or unknown file by throwing; any of its
    // failures means only that this file has no date to give.
    try {
        return captureDateOf(
            Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(data.data()), long(data.size())));
    } catch (const std::exception &) {
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QDateTime> captureDateOfFile(const QByteArray &nativePath)
{
    if (nativePath.isEmpty() || nativePath.contains('\0'))
        return std::nullopt;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(nativePath.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
#endif
    prepareExiv2();
    try {
        return captureDateOf(Exiv2::ImageFactory::open(std::string(nativePath.constData(), size_t(nativePath.size()))));
    } catch (const std::exception &) {
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}
