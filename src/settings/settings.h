#pragma once

#include <QString>

/// Settings::saveFileDropMode: what a dropped save file does.
enum SaveFileDropMode { SaveFilesExpand = 0, SaveFilesAsFiles = 1, SaveFilesAsk = 2 };
/// Settings::folderDropMode: what a dropped folder does.
enum FolderDropMode { FoldersToDepth = 0, FoldersNotTaken = 1, FoldersAsk = 2 };
/// Settings::backupMode: the backup before a renaming run.
enum BackupMode { NoBackup = 0, BackupInDataFolder = 1, BackupAsk = 2 };

/// The settings of lines 1 to 3 of config.cfg, which the options dialog
/// edits: what it shows and what its OK takes back. The comments name the
/// dialog's control for each.
struct OptionsValues {
    QString pasteSplitChar; // Text1
    QString copyDelimiter; // Text2
    bool copyDotBetweenNameAndExt = false; // Check2
    bool fitColumnsAfterEdit = false; // Check1
    SaveFileDropMode saveFileDropMode = SaveFilesExpand; // Option1
    bool singleSaveFileClearsList = false; // Check3
    FolderDropMode folderDropMode = FoldersToDepth; // Option2
    int folderDepth = 0; // Slider1: 1 to 4 levels, 5 all of them
    BackupMode backupMode = NoBackup; // Option3
};

/// The user settings of the process: the options dialog's, then line 4, the
/// serial numbering dialog's. Starts empty and zero; loadSettings fills it.
struct Settings : OptionsValues {
    int serialTarget = 0; // 0 変更後, 1 拡張子
    QString serialTemplate;

    /// The values of the default config.cfg.
    static Settings defaults();
};

/// The dialog's opening: the controls' values from the settings of lines 1 to 3.
OptionsValues optionsFromSettings(const Settings &settings);
/// The dialog's OK: an empty box becomes a single space (in values, too),
/// then the values go into the settings of lines 1 to 3; line 4's fields are
/// not touched.
void storeOptions(OptionsValues &values, Settings &settings);
/// Label3's caption for the split character in Text1.
QString splitCharSentence(const QString &splitChar);
/// The tab that Ctrl+Tab selects after tab (0-based), wrapping to the first.
int nextOptionsTab(int tab, int tabCount = 3);
