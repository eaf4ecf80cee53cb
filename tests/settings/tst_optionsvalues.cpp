/*
 * Checks the copy of the options between a Settings record and an OptionsValues, in both
 * directions. optionsFromSettings takes the values out, storeOptions puts them into a second
 * record, and that record is compared with the first. The serial fields are outside this exchange
 * and have to stay as the second record had them.
 */
#include "settings/settings.h"

#include <QTest>

class TestOptionsValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTripKeepsEveryField();
    void emptyBoxesBecomeSpaces();
};

void TestOptionsValues::roundTripKeepsEveryField()
{
    // Every field off its default: a field not copied shows.
    Settings settings;
    settings.pasteSplitChar = QStringLiteral("_");
    settings.copyDelimiter = QStringLiteral(";");
    settings.copyDotBetweenNameAndExt = false;
    settings.fitColumnsAfterEdit = false;
    settings.saveFileDropMode = SaveFilesAsFiles;
    settings.singleSaveFileClearsList = true;
    settings.folderDropMode = FoldersNotTaken;
    settings.folderDepth = 3;
    settings.backupMode = BackupInDataFolder;
    settings.serialTarget = 1;
    settings.serialTemplate = QStringLiteral("keep");

    OptionsValues values = optionsFromSettings(settings);
    QCOMPARE(values.pasteSplitChar, QStringLiteral("_"));
    QCOMPARE(values.copyDelimiter, QStringLiteral(";"));
    QCOMPARE(values.copyDotBetweenNameAndExt, false);
    QCOMPARE(values.fitColumnsAfterEdit, false);
    QCOMPARE(values.saveFileDropMode, SaveFilesAsFiles);
    QCOMPARE(values.singleSaveFileClearsList, true);
    QCOMPARE(values.folderDropMode, FoldersNotTaken);
    QCOMPARE(values.folderDepth, 3);
    QCOMPARE(values.backupMode, BackupInDataFolder);

    // Starts from the defaults rather than from a copy of settings, so an option that storeOptions
    // skipped would show: pasteSplitChar would still be "." and not "_". The serial fields get
    // values unlike the source's 1 and "keep" for the same reason.
    Settings back = Settings::defaults();
    back.serialTarget = 0;
    back.serialTemplate = QStringLiteral("other");
    storeOptions(values, back);
    QCOMPARE(back.pasteSplitChar, settings.pasteSplitChar);
    QCOMPARE(back.copyDelimiter, settings.copyDelimiter);
    QCOMPARE(back.copyDotBetweenNameAndExt, settings.copyDotBetweenNameAndExt);
    QCOMPARE(back.fitColumnsAfterEdit, settings.fitColumnsAfterEdit);
    QCOMPARE(back.saveFileDropMode, settings.saveFileDropMode);
    QCOMPARE(back.singleSaveFileClearsList, settings.singleSaveFileClearsList);
    QCOMPARE(back.folderDropMode, settings.folderDropMode);
    QCOMPARE(back.folderDepth, settings.folderDepth);
    QCOMPARE(back.backupMode, settings.backupMode);
    // Line 4 belongs to the serial numbering dialog.
    QCOMPARE(back.serialTarget, 0);
    QCOMPARE(back.serialTemplate, QStringLiteral("other"));
}

void TestOptionsValues::emptyBoxesBecomeSpaces()
{
    OptionsValues values = optionsFromSettings(Settings::defaults());
    values.pasteSplitChar.clear();
    values.copyDelimiter.clear();
    Settings settings = Settings::defaults();
    storeOptions(values, settings);
    QCOMPARE(settings.pasteSplitChar, QStringLiteral(" "));
    QCOMPARE(settings.copyDelimiter, QStringLiteral(" "));
    // storeOptions changes its argument as well: after the call the emptied boxes hold a space in
    // the caller's values, not just in the stored record.
    QCOMPARE(values.pasteSplitChar, QStringLiteral(" "));
    QCOMPARE(values.copyDelimiter, QStringLiteral(" "));
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestOptionsValues)
#include "tst_optionsvalues.moc"
