/*
 * Supplies the default settings and the options dialog's logic that needs no widgets. Settings
 * derives from OptionsValues, so opening the dialog copies that base part out and OK assigns it
 * back.
 */
#include "settings/settings.h"

Settings Settings::defaults()
{
    Settings s;
    s.pasteSplitChar = QStringLiteral(".");
    s.copyDelimiter = QStringLiteral(",");
    s.copyDotBetweenNameAndExt = true;
    s.fitColumnsAfterEdit = true;
    s.saveFileDropMode = SaveFilesAsk;
    s.singleSaveFileClearsList = false;
    s.folderDropMode = FoldersAsk;
    s.folderDepth = 5;
    s.backupMode = BackupAsk;
    s.serialTarget = 1;
    s.serialTemplate = QString::fromUtf8("第５千<nk+350>回　講義内容 「<s>」");
    return s;
}

OptionsValues optionsFromSettings(const Settings &settings)
{
    return settings;
}

void storeOptions(OptionsValues &values, Settings &settings)
{
    if (values.pasteSplitChar.isEmpty())
        values.pasteSplitChar = QStringLiteral(" ");
    if (values.copyDelimiter.isEmpty())
        values.copyDelimiter = QStringLiteral(" ");
    // Assigning through the base reference leaves serialTarget and serialTemplate as they were.
    static_cast<OptionsValues &>(settings) = values;
}

QString splitCharSentence(const QString &splitChar)
{
    return QStringLiteral("れていたら「") + splitChar + QStringLiteral("」より右側を同じ行の拡張子列に入力する。");
}

int nextOptionsTab(int tab, int tabCount)
{
    // With three tabs, 0 goes to 1, 1 to 2 and 2 back to 0.
    return tab + 1 < tabCount ? tab + 1 : 0;
}
