#pragma once

class QWidget;
struct AppState;

/// Installs the serial numbering dialog and the preview window into app.
void installSerialDialogs(AppState &app, QWidget *parent);
