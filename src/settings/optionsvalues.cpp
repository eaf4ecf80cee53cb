#include "settings/optionsvalues.h"

#include "settings/settings.h"

OptionsValues optionsFromSettings(const Settings &settings)
{
    OptionsValues values;
    values.text1 = settings.pasteSplitChar;
    values.text2 = settings.copyDelimiter;
    values.check1 = settings.fitColumnsAfterEdit;
    values.check2 = settings.copyDotBetweenNameAndExt;
    values.option1 = settings.saveFileDropMode;
    values.option2 = settings.folderDropMode;
    values.check3 = settings.singleSaveFileClearsList;
    values.slider1 = settings.folderDepth;
    values.option3 = settings.backupMode;
    return values;
}

void storeOptions(OptionsValues &values, Settings &settings)
{
    if (values.text1.isEmpty())
        values.text1 = QStringLiteral(" ");
    if (values.text2.isEmpty())
        values.text2 = QStringLiteral(" ");
    settings.pasteSplitChar = values.text1;
    settings.copyDelimiter = values.text2;
    settings.copyDotBetweenNameAndExt = values.check2;
    settings.fitColumnsAfterEdit = values.check1;
    settings.singleSaveFileClearsList = values.check3;
    settings.saveFileDropMode = values.option1;
    settings.folderDropMode = values.option2;
    settings.backupMode = values.option3;
    settings.folderDepth = values.slider1;
}

QString splitCharSentence(const QString &splitChar)
{
    return QStringLiteral("れていたら「") + splitChar + QStringLiteral("」より右側を同じ行の拡張子列に入力する。");
}

int nextOptionsTab(int tab, int tabCount)
{
    return tab + 1 < tabCount ? tab + 1 : 0;
}
