#pragma once

#include "io/safefile.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class QIODevice;
class RenameList;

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
/// Called now and then while a large save file is read: with 0 while its
/// text is decoded, then with the records taken so far.
using SaveReadProgress = std::function<void(int records)>;
/// Reads a whole save file; nullopt when it is unreadable, truncated or bad.
std::optional<SaveData> readSaveFile(QIODevice &device);
std::optional<SaveData> readSaveFile(const QString &path);
/// The same with the reason of a failure. Relative paths of its records name
/// files beside the save file, wherever the program was started.
SaveFileRead readSaveFileWithReason(const QString &path, const SaveReadProgress &progress = {});
