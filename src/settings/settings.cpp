/*
 * Supplies the values of a new config.cfg, which also stand in for fields read out of range or
 * never loaded.
 */
#include "settings/settings.h"

Settings Settings::defaults()
{
    Settings s;
    s.pasteSplitChar = QStringLiteral(".");
    s.copyDelimiter = QStringLiteral(",");
    s.copyDotBetweenNameAndExt = 1;
    s.fitColumnsAfterEdit = 1;
    s.saveFileDropMode = 2;
    s.singleSaveFileClearsList = 0;
    s.folderDropMode = 2;
    s.folderDepth = 5;
    s.backupMode = 2;
    s.serialTarget = 1;
    s.serialTemplate = QString::fromUtf8("第５千<nk+350>回　講義内容 「<s>」");
    return s;
}
