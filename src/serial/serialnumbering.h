#pragma once

struct AppState;

/// 連番入力: template dialog, expansion, preview, write.
void runSerialNumbering(AppState &app);
