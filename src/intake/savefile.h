#pragma once

#include "list/savefileformat.h"

#include <QString>
#include <QVector>

#include <optional>

class ProgressTask;
class UserInterface;

class QIODevice;
class RenameList;
struct AppState;

/// readSaveFileWithReason as a task of the progress window: decoding and
/// parsing a million records takes a while of its own.
SaveFileRead readSaveFileWithProgress(AppState &app, const QString &path);
/// Says that the save file could not be read, and why; the list is kept.
void reportUnreadableSaveFile(AppState &app, const QString &path, const SaveFileRead &read);
/// Puts records into the list: startRow 1 replaces, otherwise appends after
/// startRow - 1 rows. Records are taken up to the list's capacity. Reports
/// duplicates, missing files and records beyond the capacity; returns the
/// number of rows loaded.
int loadSaveRecords(AppState &app, int startRow, const SaveData &data);
/// What loading took in.
struct LoadedRecords {
    int rows = 0;
    /// Records not reached because the user stopped the reading; the rows
    /// loaded before stay, and the user was told.
    int notReached = 0;
};
/// What loading does once the rows are in, before its reports.
enum class AfterLoading {
    Nothing,
    /// refreshAfterIntake, with the window's turns while the columns fit.
    Refresh,
};
/// loadSaveRecords, telling also whether the user stopped it.
LoadedRecords loadRecords(
    AppState &app, int startRow, const SaveData &data, AfterLoading after = AfterLoading::Nothing);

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
/// The message after the user stopped an intake: how many rows the list
/// holds now, how many files were not taken in.
QString intakeStoppedText(int listed, int notReached);
/// renumberRows, markListLoaded (unless the list was left empty) and
/// fitColumnWidths after files were taken in; the fit gives the window its
/// turns through task, when given.
void refreshAfterIntake(AppState &app, ProgressTask *task = nullptr);
/// Notes the save file just read or written for the window's title; the list
/// counts as changed since unless it now holds what the file holds.
void noteSaveFile(AppState &app, const QString &path, bool listIsTheFile);

/// 現在の状態を保存: commit, save dialog, write the list records.
void saveListCommand(AppState &app);
/// vmrファイルを取り込む: open dialog, read, replace or append, refresh.
void readListCommand(AppState &app);
