#pragma once

#include "settings/safefile.h"

#include <QString>
#include <QVector>

#include <optional>

class UserInterface;

class QIODevice;
class RenameList;
struct AppState;

/// One record of a save file: list records hold the new name, the new
/// extension and the path; backup records the name to give back and the path
/// the file has after the run.
struct SaveRecord {
    QString name;
    QString ext;
    QString path;
};

/// A whole save file: count is the list's row count (records + 1).
struct SaveData {
    int count = 1;
    QVector<SaveRecord> records;
};

/// The path a save dialog's answer is written to: chosen with ".vmr" appended
/// when its name has none. "" when that appended name is an existing file's
/// and the user, asked under title, does not want it replaced.
QString vmrPathToWrite(UserInterface &ui, const QString &chosen, const QString &title);

/// The list records of every data row.
SaveData listRecords(const RenameList &list);
/// The file's bytes in the record format (code page 932, or UTF-8 with a BOM
/// when a text cannot be represented).
QByteArray encodeSaveData(const SaveData &data);
/// encodeSaveData of listRecords, read straight from the cells.
QByteArray encodeListRecords(const RenameList &list);
/// Writes the file safely: a failed write leaves an existing file intact.
/// With FolderSync::ByCaller the caller flushes the folder (syncFolderOf).
WriteResult writeSaveData(const QString &path, const SaveData &data, FolderSync sync = FolderSync::Now,
    FileAccess access = FileAccess::Shared, FileWriteCalls &calls = systemFileWriteCalls());
/// Reads a whole save file; nullopt when it is unreadable, truncated or bad.
std::optional<SaveData> readSaveFile(QIODevice &device);
std::optional<SaveData> readSaveFile(const QString &path);
/// Puts records into the list: startRow 1 replaces, otherwise appends after
/// startRow - 1 rows. Records are taken up to the list's capacity. Reports
/// duplicates, missing files and records beyond the capacity; returns the
/// number of rows loaded.
int loadSaveRecords(AppState &app, int startRow, const SaveData &data);

/// Files an intake left out, each text a list of paths ended by CR LF.
struct SkippedFiles {
    QString duplicates;
    QString missing;
    QString unreadableNames;
    QString overCapacity;
};
void addReportLine(QString &text, const QString &path);
/// The label of the report of files beyond a list of capacity rows.
QString overCapacityLabel(int capacity);
/// The reports of the non-empty texts, one after the other.
void showSkippedFiles(AppState &app, const SkippedFiles &skipped);
/// renumberRows, markListLoaded (unless the list was left empty) and
/// fitColumnWidths after files were taken in.
void refreshAfterIntake(AppState &app);

/// 現在の状態を保存: commit, save dialog, write the list records.
void saveListCommand(AppState &app);
/// vmrファイルを取り込む: open dialog, read, replace or append, refresh.
void readListCommand(AppState &app);
