/*
 * Carries a window's place from one run to the next through the placement stored in dataDir.
 * Without a stored placement, or with one that fits no current screen, the window is left alone.
 */
#include "window/windowgeometry.h"

#include "settings/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void restoreWindowGeometry(QWidget &window, const QString &dataDir)
{
    const std::optional<WindowPlacement> placement = loadWindowPlacement(dataDir);
    if (!placement)
        return;
    QVector<QRect> screens;
    const QList<QScreen *> all = QGuiApplication::screens();
    for (const QScreen *screen : all)
        screens.append(screen->availableGeometry());
    if (!fitsAScreen(placement->geometry, screens))
        return;
    // Set before maximising, so that un-maximising returns to this rectangle.
    window.setGeometry(placement->geometry);
    if (placement->maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void storeWindowGeometry(const QWidget &window, const QString &dataDir)
{
    const QRect normal = window.normalGeometry();
    // An empty rectangle is not written, so the stored placement stays.
    if (normal.isEmpty())
        return;
    // Nothing the user must act on: the next start is merely centred again.
    saveWindowPlacement(dataDir, { normal, window.isMaximized() });
}
