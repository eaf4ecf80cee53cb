#pragma once

#include "textedit/textconversions.h"
#include "textedit/textrules.h"

#include <QString>

#include <functional>
#include <vector>

struct AppState;
class TextEditQuestions;

/// Column choice of the search (Option2); the values are the buttons' indices.
enum class SearchColumn : int { Before = 0, After = 1, All = 2, Ext = 3 };
/// Direction of the search (Option7).
enum class SearchDirection : int { Up = 0, Down = 1 };
/// Row choice of the search (Option6).
enum class SearchRows : int { Selection = 0, All = 1 };
/// Output choice (Option1); it only affects the layout.
enum class OutputColumn : int { After = 0, Ext = 1 };
enum class TextEditLayout { Compact, Extended };

/// What the dialog shows: the values of the controls the search and the
/// layout depend on, and the states that the options impose on each other.
/// A fresh value is the dialog as it opens, before presetFromSelection.
struct TextEditForm {
    QString searchText; // Text2
    SearchColumn column = SearchColumn::All;
    bool matchCase = false; // Check2; the search always distinguishes case
    bool wholeCell = false; // Check3; nothing is searched unless it is set
    SearchDirection direction = SearchDirection::Down;
    SearchRows rows = SearchRows::All;
    OutputColumn output = OutputColumn::After;
    QString replacement; // Text3
    bool regex = false; // Check4 "正規表現を使う"
    RuleSide side = RuleSide::Right; // Option3
    QString nthText = QStringLiteral("1"); // Text1
    bool fallBack = true; // Check1

    TextEditLayout layout = TextEditLayout::Extended;
    bool specialButtonEnabled = true; // Command2
    bool selectionRowsEnabled = true; // Option6(0) "選択範囲"
    /// Frame4, Option3(0..1), Label1, Label2, Text1, Label3 and Check1.
    bool positionRuleEnabled = false;
};

/// The 追加 page: insert text after the first `position` characters of source
/// counted from side.
struct InsertRequest {
    TextSource source;
    RuleSide side = RuleSide::Right;
    QString positionText; // Text4
    QString text; // Text5
};

/// The 削除 page by position: count characters from the position-th.
struct DeleteRequest {
    TextSource source;
    RuleSide side = RuleSide::Right;
    QString positionText;
    QString countText;
};

/// The 削除 page by match: every match of a text or a pattern.
struct DeleteMatchRequest {
    TextSource source;
    QString search;
    bool regex = false;
    bool matchCase = false;
};

/// The 変換 page.
struct ConvertRequest {
    TextSource source;
    TextConversion conversion = TextConversion::Upper;
};

/// One value that the compact and the extended layout set, in twips.
struct LayoutSetting {
    enum Property { Visible, Top, Height };
    const char *control; // objectName; "chika" is the dialog itself
    Property property;
    int compact;
    int extended;

    int value(TextEditLayout layout) const { return layout == TextEditLayout::Compact ? compact : extended; }
};

/// The values in the order the layouts apply them. Tops are within the
/// control's container; the dialog's height includes its title bar and border.
const std::vector<LayoutSetting> &textEditLayoutTable();
/// Caption of Command2 in a layout.
QString specialButtonCaption(TextEditLayout layout);

/// The module 置換: the logic behind the text edit dialog. One instance lives
/// as long as one opening of the dialog and holds that opening's form; the
/// search position lives in AppState::textSearch. The handlers mirror the
/// dialog's events; after each one the dialog shows form() again.
class TextSearch {
public:
    explicit TextSearch(AppState &app);

    const TextEditForm &form() const { return m_form; }
    /// Called after a match has opened the edit box, to take the keyboard
    /// focus back to the dialog.
    void setFocusDialog(std::function<void()> focusDialog) { m_focusDialog = std::move(focusDialog); }
    /// Where the jobs ask before they write; without one they write nothing.
    void setQuestions(TextEditQuestions *questions) { m_questions = questions; }

    /// The dialog's load: presetFromSelection, then the row range from the selection.
    void load();
    /// The dialog window itself got the focus: take the row range again, or
    /// with a single row selected fall back to all rows.
    void dialogFocused();

    void presetFromSelection();
    void toggleSpecialLayout();
    void showCompactLayout();
    void showSpecialLayout();

    // Option handlers; each is what a click (or typing) on the control does.
    void selectColumn(SearchColumn column);
    void setWholeCell(bool on);
    void setMatchCase(bool on);
    void selectOutput(OutputColumn output);
    void selectRows(SearchRows rows);
    void selectDirection(SearchDirection direction);
    void setSearchText(const QString &text);
    /// Option3 click or a change of Text1: they end the search.
    void positionRuleChanged();
    void selectPositionSide(RuleSide side);
    void setNthText(const QString &text);
    void setFallBack(bool on);
    void setReplacement(const QString &text);
    void setRegex(bool on);

    /// The replace rule the form describes: the position rule counts where
    /// it is enabled, every occurrence is replaced elsewhere.
    ReplaceRule replaceRule() const;
    /// 置換(&R): the rule on the current row, the row a search makes current.
    void replaceCurrent();
    /// 全て置換(&A): the rule on every row of the row choice.
    void replaceAll();
    void insertAll(const InsertRequest &request);
    void deleteAt(const DeleteRequest &request);
    void deleteMatches(const DeleteMatchRequest &request);
    void convertAll(const ConvertRequest &request);

    /// Searches for the next cell whose whole text equals the search text;
    /// makes it current and opens the edit box on it, or says that nothing
    /// was found. Does nothing but end the search when whole-cell matching is off.
    void findNextCell();

private:
    void applyPositionRule();
    TextSource replaceSource() const;
    void replaceRows(int first, int last);
    /// The first and last row of the row choice.
    std::pair<int, int> jobRows() const;
    /// Plans the job, asks, writes; says so when no row would change.
    void runJob(TextSource source, int first, int last, const TextRule &rule);
    void refuse(const QString &message);

    AppState &m_app;
    TextEditForm m_form;
    std::function<void()> m_focusDialog;
    TextEditQuestions *m_questions = nullptr;
};
