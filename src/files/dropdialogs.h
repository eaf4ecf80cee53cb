#pragma once

class QWidget;
struct AppState;

/// Installs the Qt dialogs of the drop (folder depth, follow-up question,
/// import method, walk progress) into app; they live as long as parent.
void installDropDialogs(AppState &app, QWidget *parent);
