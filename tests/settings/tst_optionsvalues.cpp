/*
 * Checks the copying between Settings and OptionsValues in both directions, without a window. One
 * test sends distinct values through optionsFromSettings() and back through storeOptions(),
 * comparing after each step; the other empties the two text fields and looks at what
 * storeOptions() makes of them. The serial numbering fields of Settings must stay out of the
 * exchange.
 */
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
    // Every field its own value, none of them a default: a field swapped with
    // another, or not copied at all, shows. The numbers lie outside the
    // controls' ranges on purpose, since both directions copy without a check.
    Settings settings;
    settings.pasteSplitChar = QStringLiteral("_");
    settings.copyDelimiter = QStringLiteral(";");
    settings.copyDotBetweenNameAndExt = 3;
    settings.fitColumnsAfterEdit = 4;
    settings.saveFileDropMode = 5;
    settings.singleSaveFileClearsList = 6;
    settings.folderDropMode = 7;
    settings.folderDepth = 8;
    settings.backupMode = 9;
    settings.serialTarget = 1;
    settings.serialTemplate = QStringLiteral("keep");

    // The first direction is checked by itself: two fields swapped here and swapped back by
    // storeOptions() would pass a comparison of the end result alone.
    OptionsValues values = optionsFromSettings(settings);
    QCOMPARE(values.pasteSplitChar, QStringLiteral("_"));
    QCOMPARE(values.copyDelimiter, QStringLiteral(";"));
    QCOMPARE(values.copyDotBetweenNameAndExt, 3);
    QCOMPARE(values.fitColumnsAfterEdit, 4);
    QCOMPARE(values.saveFileDropMode, 5);
    QCOMPARE(values.singleSaveFileClearsList, 6);
    QCOMPARE(values.folderDropMode, 7);
    QCOMPARE(values.folderDepth, 8);
    QCOMPARE(values.backupMode, 9);

    // The target starts from the defaults, so a field that storeOptions() leaves out keeps its
    // default and fails the comparison below.
    Settings back = Settings::defaults();
    // Unlike the 1 and "keep" of the source, so that a store touching the serial fields shows.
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
    // The space is written into the caller's values too, so both sides agree after the store.
    QCOMPARE(values.pasteSplitChar, QStringLiteral(" "));
    QCOMPARE(values.copyDelimiter, QStringLiteral(" "));
}

QTEST_GUILESS_MAIN(TestOptionsValues)
#include "tst_optionsvalues.moc"
