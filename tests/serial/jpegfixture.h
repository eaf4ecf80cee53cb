#pragma once

#include <QByteArray>

// Tiny JPEG files made byte by byte, as a camera lays them out: the image
// segments of a 1 x 1 grey picture, and an Exif segment (APP1) with the one
// tag that matters here, DateTimeOriginal, in the Exif sub-IFD.

namespace jpegfixture {

inline void putBigEndian16(QByteArray &out, int value)
{
    out.append(char((value >> 8) & 0xff));
    out.append(char(value & 0xff));
}

inline void putLittleEndian16(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

inline void putLittleEndian32(QByteArray &out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xff));
}

inline void putSegment(QByteArray &out, int marker, const QByteArray &payload)
{
    out.append(char(0xff));
    out.append(char(marker));
    putBigEndian16(out, int(payload.size()) + 2);
    out.append(payload);
}

/// The segments after SOI: tables, frame, scan and EOI of a 1 x 1 grey image.
inline QByteArray imageSegments()
{
    QByteArray out;
    putSegment(out, 0xdb, QByteArray(1, '\0') + QByteArray(64, '\1'));
    putSegment(out, 0xc0, QByteArray("\x08\x00\x01\x00\x01\x01\x01\x11\x00", 9));
    // One code of one bit in each table: DC difference 0, then end of block.
    const QByteArray oneCode = QByteArray(1, '\1') + QByteArray(15, '\0') + QByteArray(1, '\0');
    putSegment(out, 0xc4, QByteArray(1, '\x00') + oneCode);
    putSegment(out, 0xc4, QByteArray(1, '\x10') + oneCode);
    putSegment(out, 0xda, QByteArray("\x01\x01\x00\x00\x3f\x00", 6));
    out.append(char(0x3f)); // the two one-bit codes, padded with ones
    out.append("\xff\xd9", 2);
    return out;
}

/// A little-endian TIFF block: IFD0 with the Exif pointer, the Exif IFD with
/// DateTimeOriginal holding date (19 characters and a NUL). ifdOffset other
/// than 8 points IFD0 elsewhere, as a damaged file does.
inline QByteArray exifTiff(const QByteArray &date, quint32 ifdOffset = 8)
{
    QByteArray tiff("II\x2a\x00", 4);
    putLittleEndian32(tiff, ifdOffset);
    // IFD0 at 8: one entry, the pointer to the Exif IFD at 26.
    putLittleEndian16(tiff, 1);
    putLittleEndian16(tiff, 0x8769);
    putLittleEndian16(tiff, 4); // LONG
    putLittleEndian32(tiff, 1);
    putLittleEndian32(tiff, 26);
    putLittleEndian32(tiff, 0);
    // Exif IFD at 26: DateTimeOriginal, ASCII, 20 bytes at 44.
    putLittleEndian16(tiff, 1);
    putLittleEndian16(tiff, 0x9003);
    putLittleEndian16(tiff, 2); // ASCII
    putLittleEndian32(tiff, quint32(date.size() + 1));
    putLittleEndian32(tiff, 44);
    putLittleEndian32(tiff, 0);
    tiff.append(date);
    tiff.append('\0');
    return tiff;
}

/// A JPEG without metadata.
inline QByteArray plainJpeg()
{
    return QByteArray("\xff\xd8", 2) + imageSegments();
}

/// A JPEG whose Exif segment holds tiff.
inline QByteArray jpegWithExif(const QByteArray &tiff)
{
    QByteArray out("\xff\xd8", 2);
    putSegment(out, 0xe1, QByteArray("Exif\0\0", 6) + tiff);
    out.append(imageSegments());
    return out;
}

/// A JPEG taken at date ("yyyy:MM:dd HH:mm:ss").
inline QByteArray jpegTakenAt(const char *date)
{
    return jpegWithExif(exifTiff(QByteArray(date)));
}

} // namespace jpegfixture
