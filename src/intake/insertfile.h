#pragma once

struct AppState;

/// 挿入: one file from the open dialog becomes a new row at the current row.
void insertFileAtRow(AppState &app);
