#pragma once

class QWidget;
struct AppState;

/// オプション: the modal options dialog on the settings; OK stores and writes them.
void openOptionsDialog(QWidget *parent, AppState &app);
