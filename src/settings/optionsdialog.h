#pragma once

class QWidget;
struct AppState;

/// オプション: the modal options dialog; OK stores the settings and writes them.
void openOptionsDialog(QWidget *parent, AppState &app);
