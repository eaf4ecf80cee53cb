#pragma once

class QWidget;
struct AppState;

/// 置換: shows the text edit dialog without blocking the main window.
void openTextEditDialog(QWidget *parent, AppState &app);
