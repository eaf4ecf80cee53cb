#pragma once

#include <QPaintDevice>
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
