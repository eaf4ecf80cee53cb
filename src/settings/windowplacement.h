#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QVector>

#include <optional>

/// Where the main window stood when the program last ended. config.cfg's
/// records have no room for it, so it has a file of its own beside it,
/// "window.cfg": one record of x, y, width, height (the window's inside, in
/// pixels) and 1 or 0 for maximised, in config.cfg's record format.
struct WindowPlacement {
    QRect geometry;
    bool maximized = false;

    friend bool operator==(const WindowPlacement &a, const WindowPlacement &b)
    {
        return a.geometry == b.geometry && a.maximized == b.maximized;
    }
};

QString windowPlacementPath(const QString &dataDir);

QByteArray windowPlacementBytes(const WindowPlacement &placement);
/// nullopt for anything but one complete record with a positive size.
std::optional<WindowPlacement> readWindowPlacement(const QByteArray &bytes);

/// Whether the geometry lies wholly within one of the screens' available
/// areas: a window saved on a monitor that is gone, or larger than the
/// screen is now, is not restored.
bool fitsAScreen(const QRect &geometry, const QVector<QRect> &screens);

/// The file's placement; nullopt when it is missing or unreadable.
std::optional<WindowPlacement> loadWindowPlacement(const QString &dataDir);
/// False when the file could not be written.
bool saveWindowPlacement(const QString &dataDir, const WindowPlacement &placement);
