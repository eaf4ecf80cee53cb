#pragma once

#include <QString>

class QWidget;

/// Puts a top-level window where window.cfg in dataDir says, when that fits
/// one of the screens now; otherwise the window stays as it is.
void restoreWindowGeometry(QWidget &window, const QString &dataDir);
/// Writes the window's normal geometry and whether it is maximised.
void storeWindowGeometry(const QWidget &window, const QString &dataDir);
