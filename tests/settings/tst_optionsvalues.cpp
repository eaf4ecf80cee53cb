#include "settings/optionsvalues.h"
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
    Settings settings;
    settings.pasteSplitChar = QStringLiteral("_");
    settings.copyDelimiter = QStringLiteral(";");
    settings.copyDotBetweenNameAndExt = 0;
    settings.fitColumnsAfterEdit = 1;
    settings.saveFileDropMode = 1;
    settings.singleSaveFileClearsList = 1;
    settings.folderDropMode = 0;
    settings.folderDepth = 3;
    settings.backupMode = 2;
    settings.serialTarget = 1;
    settings.serialTemplate = QStringLiteral("keep");

    OptionsValues values = optionsFromSettings(settings);
    QCOMPARE(values.text1, QStringLiteral("_"));
    QCOMPARE(values.text2, QStringLiteral(";"));
    QCOMPARE(values.check1, 1);
    QCOMPARE(values.check2, 0);
    QCOMPARE(values.check3, 1);
    QCOMPARE(values.option1, 1);
    QCOMPARE(values.option2, 0);
    QCOMPARE(values.slider1, 3);
    QCOMPARE(values.option3, 2);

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
    values.text1.clear();
    values.text2.clear();
    Settings settings = Settings::defaults();
    storeOptions(values, settings);
    QCOMPARE(settings.pasteSplitChar, QStringLiteral(" "));
    QCOMPARE(settings.copyDelimiter, QStringLiteral(" "));
    QCOMPARE(values.text1, QStringLiteral(" "));
    QCOMPARE(values.text2, QStringLiteral(" "));
}

QTEST_GUILESS_MAIN(TestOptionsValues)
#include "tst_optionsvalues.moc"
