#pragma once

#include <QString>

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
