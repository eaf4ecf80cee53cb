#pragma once

#include "io/safefile.h"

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
/// A save file read, or why it could not be.
struct SaveFileRead {
    enum class Failure {
        None,
        CannotOpen, ///< error tells why
        NotAFile, ///< a folder, a FIFO, a device
        TooLarge,
        NotASaveFile, ///< the first line is no row count
        EndsEarly, ///< fewer records than its count; found of expected
    };
    std::optional<SaveData> data;
    Failure failure = Failure::None;
    int error = 0;
    int expected = 0;
    int found = 0;

    /// The reason as a message gives it.
    QString reason() const;
};
/// Reads a whole save file; nullopt when it is unreadable, truncated or bad.
std::optional<SaveData> readSaveFile(QIODevice &device);
std::optional<SaveData> readSaveFile(const QString &path);
/// The same with the reason of a failure. Relative paths of its records name
/// files beside the save file, wherever the program was started.
SaveFileRead readSaveFileWithReason(const QString &path);
/// Says that the save file could not be read, and why; the list is kept.
void reportUnreadableSaveFile(AppState &app, const QString &path, const SaveFileRead &read);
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
    /// Files and folders that could not be opened, each with the reason.
    QString unopenable;
};
void addReportLine(QString &text, const QString &path);
/// A line of SkippedFiles::unopenable: the path and why it could not be opened.
void addUnopenableLine(QString &text, const QString &path, int error);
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
