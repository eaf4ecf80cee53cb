#pragma once

#include <QPaintDevice>
#include <QRect>
#include <QtGlobal>

// Positions and sizes of the program are in twips: 1440 to the inch at the
// screen's logical resolution, so 15 twips a pixel at 96 dpi.
inline int twipsToPxX(int twips, const QPaintDevice *device)
{
    return qRound(twips * device->logicalDpiX() / 1440.0);
}
inline int twipsToPxY(int twips, const QPaintDevice *device)
{
    return qRound(twips * device->logicalDpiY() / 1440.0);
}
inline int pxToTwipsX(int px, const QPaintDevice *device)
{
    return qRound(px * 1440.0 / device->logicalDpiX());
}
inline int pxToTwipsY(int px, const QPaintDevice *device)
{
    return qRound(px * 1440.0 / device->logicalDpiY());
}

/// Pixels a twip across at the device's logical resolution.
inline qreal pixelsPerTwipX(const QPaintDevice *device)
{
    return device->logicalDpiX() / 1440.0;
}
/// Twips through a factor from pixelsPerTwipX(). Not always twipsToPxX():
/// the rounded-off factor can put an exact half pixel on the other side at
/// some resolutions (not at 96, 120, 144 or 192 dpi).
inline int twipsToPx(int twips, qreal pixelsPerTwip)
{
    return qRound(twips * pixelsPerTwip);
}

// Several forms are drawn at 15 twips a pixel whatever the resolution.
constexpr int twipsPerPixelAt96Dpi = 15;

enum class PxRounding {
    Nearest, ///< halves away from zero
    TowardZero, ///< the remainder dropped
};

constexpr int twipsToPx96(int twips, PxRounding rounding = PxRounding::Nearest)
{
    return rounding == PxRounding::Nearest ? qRound(twips / double(twipsPerPixelAt96Dpi))
                                           : twips / twipsPerPixelAt96Dpi;
}

constexpr QRect twipsRectToPx96(int left, int top, int width, int height)
{
    return QRect(twipsToPx96(left), twipsToPx96(top), twipsToPx96(width), twipsToPx96(height));
}
