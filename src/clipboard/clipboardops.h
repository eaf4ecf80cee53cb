#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class ProgressTask;
class RenameList;
struct AppState;

/// Copies the grid's selected block, or the edit box's selected text, to the
/// clipboard, whichever of "grd" and "Text1" has the focus.
void copySelection(AppState &app);
/// Copies, then empties the grid's current cell (new-name cells only) or the
/// edit box's selected text. Never sets renamePending.
void cutSelection(AppState &app);
/// Writes the clipboard's text into the selected rows or inserts it at the edit
/// box's caret; always ends with updateSelectionCommands and markRenamePending.
void pasteIntoSelection(AppState &app);

/// The block text copy puts on the clipboard for rows row..rowSel and columns
/// col..colSel (walked upwards only): one line per row joined by CR LF, the
/// cell texts of a line joined by delimiter, or by "." before the extension
/// column when dotBeforeExt is set, also where the extension is empty, so that
/// a paste split at the last "." gives every name and extension back.
/// task, when given, is advanced by the rows copied.
QString copyBlockText(const RenameList &list, int row, int col, int rowSel, int colSel, const QString &delimiter,
    bool dotBeforeExt, ProgressTask *task = nullptr);

/// Removes trailing CR LF, CR CR and lone CR line ends, repeatedly; a CR in the
/// last-but-one place takes the character after it along.
QString stripTrailingLineEnds(const QString &text);

/// A clipboard text holding at least one CR is pasted as lines, any other as one value.
bool isLinesText(const QString &text);
/// The lines of a clipboard text with line ends: the whole text, trailing line
/// ends stripped, cut at every CR LF. At least one line.
QStringList pasteLines(const QString &text);

/// The columns a paste writes.
enum class PasteMode {
    Name, // colAfter only
    Extension, // colExt only
    NameAndExtension, // both
};
/// ColSel = colAfter gives Name, else Col = colExt gives Extension, else both.
PasteMode pasteModeFor(int col, int colSel);

/// A text divided at the last split character: the name before it, the rest
/// after it as the extension (a.tar.gz gives a.tar and gz).
struct NameAndExt {
    QString name;
    QString ext;
};
/// Whether value holds the split character (an empty split character never matches).
bool containsSplitChar(const QString &value, const QString &splitChar);
NameAndExt splitAtSplitChar(const QString &value, const QString &splitChar);
/// The text of the question whether to put the part after the split character into the extension column.
QString splitQuestionText(const QString &splitChar);

/// What a paste writes into one target row; a cell is left alone when its flag
/// is off. A text not split goes whole into the name, and the extension is
/// emptied, so the file keeps its own extension.
struct PasteRow {
    bool setName = false;
    bool setExt = false;
    QString name;
    QString ext;
};
/// Plans a paste of the clipboard text into targetRows rows in the given mode.
/// askSplit is called for every split question and answers true for Yes; a
/// paste of one value asks at most once, a paste of lines stops asking after
/// the first Yes. The result has exactly max(targetRows, 0) entries.
QVector<PasteRow> planPaste(const QString &text, PasteMode mode, int targetRows, const QString &splitChar,
    const std::function<bool()> &askSplit);

/// The message telling how many lines of a paste were left out.
QString linesLeftOutText(int lines, int targetRows, int leftOut);
