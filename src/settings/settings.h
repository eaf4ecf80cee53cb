#pragma once

#include <QString>

/// Settings::saveFileDropMode: what a dropped save file does.
enum SaveFileDropMode { SaveFilesExpand = 0, SaveFilesAsFiles = 1, SaveFilesAsk = 2 };
/// Settings::folderDropMode: what a dropped folder does.
enum FolderDropMode { FoldersToDepth = 0, FoldersNotTaken = 1, FoldersAsk = 2 };
/// Settings::backupMode: the backup before a renaming run.
enum BackupMode { NoBackup = 0, BackupInDataFolder = 1, BackupAsk = 2 };

/// The user settings of the process. Starts empty and zero; loadSettings fills it.
struct Settings {
    QString pasteSplitChar;
    QString copyDelimiter;
    int copyDotBetweenNameAndExt = 0;
    int fitColumnsAfterEdit = 0;
    int saveFileDropMode = 0;
    int singleSaveFileClearsList = 0;
    int folderDropMode = 0;
    int folderDepth = 0;
    int backupMode = 0;
    int serialTarget = 0;
    QString serialTemplate;

    /// The values of the default config.cfg.
    static Settings defaults();
};
