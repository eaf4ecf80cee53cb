#pragma once

class QWidget;
struct AppState;

/// Installs the Qt dialogs of the renaming (forbidden characters, reports of
/// recovery) into app; they live as long as parent.
void installRenameDialogs(AppState &app, QWidget *parent);
