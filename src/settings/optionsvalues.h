#pragma once

#include <QString>

struct Settings;

/// The values of the options dialog's controls: what the dialog shows and
/// what its OK takes back. Check states are 0 or 1, an option group's value
/// is the index of its selected option, the slider's its position (1 to 5).
struct OptionsValues {
    QString text1; // pasteSplitChar
    QString text2; // copyDelimiter
    int check1 = 0; // fitColumnsAfterEdit
    int check2 = 0; // copyDotBetweenNameAndExt
    int check3 = 0; // singleSaveFileClearsList
    int option1 = 0; // saveFileDropMode
    int option2 = 0; // folderDropMode
    int slider1 = 1; // folderDepth
    int option3 = 0; // backupMode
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
