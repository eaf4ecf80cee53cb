#pragma once

#include <QString>

struct AppState;

/// The text of a path after its last separator, or the whole text when it has
/// none after its first character.
QString fileNameOf(const QString &path);
/// 現在の状態を保存: commit, save dialog, write the list records.
void saveListCommand(AppState &app);
/// vmrファイルを取り込む: open dialog, read, replace or append, refresh.
void readListCommand(AppState &app);
