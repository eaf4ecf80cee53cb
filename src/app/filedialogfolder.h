#pragma once

#include <QString>

struct AppState;

/// Where the open, save and insert dialogs open: the folder of the save file
/// last read or saved, else the folder of the current row's file, else ""
/// (the dialog's own choice). A folder that no longer exists is passed over.
QString fileDialogFolder(const AppState &app);

/// Notes the folder of a save file that was read or written.
void noteFileFolder(AppState &app, const QString &filePath);
