/*
 * Copies the options field by field between the settings and the struct the dialog works on, and
 * holds two small rules of the dialog that need no widget. A new option needs a line in both copy
 * functions, or its value is lost in one direction.
 */
#include "settings/optionsvalues.h"

#include "settings/settings.h"

OptionsValues optionsFromSettings(const Settings &settings)
{
    OptionsValues values;
    values.pasteSplitChar = settings.pasteSplitChar;
    values.copyDelimiter = settings.copyDelimiter;
    values.fitColumnsAfterEdit = settings.fitColumnsAfterEdit;
    values.copyDotBetweenNameAndExt = settings.copyDotBetweenNameAndExt;
    values.saveFileDropMode = settings.saveFileDropMode;
    values.folderDropMode = settings.folderDropMode;
    values.singleSaveFileClearsList = settings.singleSaveFileClearsList;
    values.folderDepth = settings.folderDepth;
    values.backupMode = settings.backupMode;
    return values;
}

void storeOptions(OptionsValues &values, Settings &settings)
{
    // Changes the caller's struct, not a copy, so the caller goes on with the same character that
    // the settings receive.
    if (values.pasteSplitChar.isEmpty())
        values.pasteSplitChar = QStringLiteral(" ");
    if (values.copyDelimiter.isEmpty())
        values.copyDelimiter = QStringLiteral(" ");
    settings.pasteSplitChar = values.pasteSplitChar;
    settings.copyDelimiter = values.copyDelimiter;
    settings.copyDotBetweenNameAndExt = values.copyDotBetweenNameAndExt;
    settings.fitColumnsAfterEdit = values.fitColumnsAfterEdit;
    settings.singleSaveFileClearsList = values.singleSaveFileClearsList;
    settings.saveFileDropMode = values.saveFileDropMode;
    settings.folderDropMode = values.folderDropMode;
    settings.backupMode = values.backupMode;
    settings.folderDepth = values.folderDepth;
}

QString splitCharSentence(const QString &splitChar)
{
    return QStringLiteral("れていたら「") + splitChar + QStringLiteral("」より右側を同じ行の拡張子列に入力する。");
}

int nextOptionsTab(int tab, int tabCount)
{
    // With three tabs, 0 gives 1 and 1 gives 2; for 2 the test 3 < 3 fails and gives 0.
    return tab + 1 < tabCount ? tab + 1 : 0;
}
