#pragma once

#include <QStringList>

struct AppState;

/// One drop onto the list: the full paths in the order delivered.
void dropPaths(AppState &app, const QStringList &paths);
