#pragma once

#include <QString>

struct Settings;

/// The values of the options dialog's controls, each named after the setting
/// it edits: what the dialog shows and what its OK takes back. Check states
/// (Check1 to Check3) are 0 or 1, an option group's value (Option1 to
/// Option3) is the index of its selected option, the slider's (Slider1) its
/// position (1 to 5); Text1 and Text2 hold the two characters.
struct OptionsValues {
    QString pasteSplitChar; // Text1
    QString copyDelimiter; // Text2
    int fitColumnsAfterEdit = 0; // Check1
    int copyDotBetweenNameAndExt = 0; // Check2
    int singleSaveFileClearsList = 0; // Check3
    int saveFileDropMode = 0; // Option1
    int folderDropMode = 0; // Option2
    int folderDepth = 1; // Slider1
    int backupMode = 0; // Option3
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
