#pragma once

struct AppState;

void copySelection(AppState &app);
void cutSelection(AppState &app);
void pasteIntoSelection(AppState &app);
