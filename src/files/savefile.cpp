/*
 * Gives the save file calls fixed results that do not depend on their arguments: reads yield
 * nullopt, a write reports false, records and bytes come back empty, and fileNameOf returns the
 * path unchanged.
 */
#include "files/savefile.h"

#include "window/appstate.h"

#include <QIODevice>

QString fileNameOf(const QString &path)
{
    return path;
}
SaveData listRecords(const RenameList &)
{
    return {};
}
QByteArray encodeSaveData(const SaveData &)
{
    return {};
}
bool writeSaveData(const QString &, const SaveData &)
{
    return false;
}
std::optional<SaveData> readSaveFile(QIODevice &)
{
    return std::nullopt;
}
std::optional<SaveData> readSaveFile(const QString &)
{
    return std::nullopt;
}
void loadSaveRecords(AppState &, int, const SaveData &)
{
}
void saveListCommand(AppState &)
{
}
void readListCommand(AppState &)
{
}
