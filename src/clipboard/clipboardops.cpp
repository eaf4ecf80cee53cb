#include "clipboard/clipboardops.h"

#include "app/appstate.h"
#include "app/celledit.h"
#include "app/listoperations.h"
#include "app/progress.h"
#include "app/selectioncommands.h"
#include "app/userinterface.h"
#include "clipboard/clipboard.h"
#include "list/editbox.h"
#include "list/renamelist.h"

#include <algorithm>

namespace {

const QString crLf = QStringLiteral("\r\n");

enum class FocusTarget { None, List, EditBox };

// With any other control focused, or no focus callback set, the result is None and the commands
// move no text.
FocusTarget focusTarget(const AppState &app)
{
    const QString name = app.focusedControl ? app.focusedControl() : QString();
    if (name == QLatin1String("grd"))
        return FocusTarget::List;
    if (name == QLatin1String("Text1"))
        return FocusTarget::EditBox;
    return FocusTarget::None;
}

/// Hands the pieces of row r's line, cells col..colSel and the separators
/// between them, to put in order.
template<typename Put>
void forEachCopyPiece(
    const RenameList &list, int r, int col, int colSel, QStringView delimiter, bool dotBeforeExt, const Put &put)
{
    for (int c = col; c <= colSel; ++c) {
        // The separator before the first cell is the character the line drops.
        if (c != col) {
            // The "." stands before an empty extension too: "photo." comes
            // back from a paste as photo without extension, where "photo,"
            // would become a name of its own.
            put(c == colExt && dotBeforeExt ? QStringView(u".") : delimiter);
        }
        // The number and the date are made when read; every other cell is
        // read where it is held, not copied first.
        if (c == colNumber || c == colCreated)
            put(list.text(r, c));
        else
            put(list.textView(r, c));
    }
}

qsizetype strippedLength(const QString &text)
{
    qsizetype len = text.size();
    while (len > 0) {
        // The first CR from the last-but-one place on (the first place for a
        // text of one or two characters) cuts the text there.
        qsizetype cut = -1;
        for (qsizetype i = qMax<qsizetype>(len - 2, 0); i < len; ++i) {
            if (text.at(i) == QLatin1Char('\r')) {
                cut = i;
                break;
            }
        }
        if (cut < 0)
            break;
        len = cut;
    }
    return len;
}

// The lines of a paste one after the other, as views into the text, which is
// neither copied nor cut apart beforehand: a paste may hold a million lines.
class PasteLineReader {
public:
    explicit PasteLineReader(const QString &text)
        : m_rest(QStringView(text).first(strippedLength(text)))
    {
    }
    bool atEnd() const { return m_done; }
    QStringView next()
    {
        const qsizetype end = m_rest.indexOf(crLf);
        if (end < 0) {
            m_done = true;
            return m_rest;
        }
        const QStringView line = m_rest.first(end);
        m_rest = m_rest.sliced(end + crLf.size());
        return line;
    }
    /// The lines not read yet.
    qsizetype remaining() const { return m_done ? 0 : m_rest.count(crLf) + 1; }

private:
    QStringView m_rest;
    bool m_done = false;
};

/// Returns the lines of a paste of lines, 0 for a paste of one value.
int forEachPasteRow(const QString &text, PasteMode mode, int targetRows, const QString &splitChar,
    const std::function<bool()> &askSplit, const std::function<void(int, PasteRow &&)> &sink)
{
    const auto ask = [&] { return askSplit ? askSplit() : false; };
    const auto whole = [&](QStringView value) {
        PasteRow row;
        row.setName = mode != PasteMode::Extension;
        row.setExt = mode != PasteMode::Name;
        // A text that is not split is a name: the extension is emptied, so the
        // file keeps its own.
        if (mode == PasteMode::Extension)
            row.ext = value.toString();
        else
            row.name = value.toString();
        return row;
    };
    const auto split = [&](QStringView view) {
        const QString value = view.toString();
        const NameAndExt parts = splitAtSplitChar(value, splitChar);
        PasteRow row;
        row.setName = true;
        row.setExt = true;
        row.name = parts.name;
        row.ext = parts.ext;
        return row;
    };

    if (!isLinesText(text)) {
        PasteRow row = whole(text);
        if (mode == PasteMode::NameAndExtension && containsSplitChar(text, splitChar) && ask())
            row = split(text);
        for (int k = 0; k < targetRows; ++k)
            sink(k, PasteRow(row));
        return 0;
    }

    PasteLineReader lines(text);
    qsizetype read = 0;
    bool splitConfirmed = false;
    for (int k = 0; k < targetRows; ++k) {
        if (lines.atEnd()) {
            PasteRow row;
            // Name-and-extension mode keeps the name of rows without a line.
            row.setName = mode == PasteMode::Name;
            row.setExt = mode != PasteMode::Name;
            sink(k, std::move(row));
            continue;
        }
        const QStringView line = lines.next();
        ++read;
        if (mode == PasteMode::NameAndExtension && !splitChar.isEmpty() && line.contains(splitChar)) {
            if (!splitConfirmed && ask())
                splitConfirmed = true;
            if (splitConfirmed) {
                sink(k, split(line));
                continue;
            }
        }
        sink(k, whole(line));
    }
    return int(read + lines.remaining());
}

void pasteIntoList(AppState &app, const QString &text)
{
    RenameList &list = app.list;
    // The header row is never written, even when a right-click made it current.
    const int first = qMax(list.row(), 1);
    const int last = list.rowSel();
    const QString splitChar = app.settings.pasteSplitChar;
    const auto askSplit
        = [&] { return app.ui ? app.ui->askYesNo(splitQuestionText(splitChar), QStringLiteral("Vemora")) : false; };
    const int targetRows = qMax(last - first + 1, 0);
    const PasteMode mode = pasteModeFor(list.col(), list.colSel());
    int lines = 0;
    {
        ProgressTask task(app, QStringLiteral("貼り付けています"), targetRows);
        const RenameList::Batch batch(list);
        list.expectCells(qsizetype(targetRows) * (mode == PasteMode::NameAndExtension ? 2 : 1));
        lines = forEachPasteRow(text, mode, targetRows, splitChar, askSplit, [&](int k, PasteRow &&row) {
            if (row.setName)
                list.setText(first + k, colAfter, std::move(row.name));
            if (row.setExt)
                list.setText(first + k, colExt, std::move(row.ext));
            task.advance(k + 1);
        });
        if (app.settings.fitColumnsAfterEdit)
            fitColumnWidths(app, &task);
    }
    validateExtensions(app, first, last);
    const int leftOut = qMax(lines - targetRows, 0);
    if (leftOut > 0 && app.ui)
        app.ui->showWarning(linesLeftOutText(lines, targetRows, leftOut), QStringLiteral("Vemora"));
}

void pasteIntoEditBox(EditBox &box, const QString &text)
{
    // Removing the selection first leaves a plain caret to insert at. With "abcd", the caret at 2
    // and "XY" pasted, the text becomes "abXYcd" and the caret moves to 4.
    if (box.selLength() != 0)
        box.replaceSelection(QString());
    const int s = box.selStart();
    const QString old = box.text();
    // Set as a whole: the typing limit of the box does not apply to a paste.
    box.setText(old.left(s) + text + old.mid(s));
    box.setSelection(s + int(text.size()), 0);
}

} // namespace

QString copyBlockText(const RenameList &list, int row, int col, int rowSel, int colSel, const QString &delimiter,
    bool dotBeforeExt, ProgressTask *task)
{
    // Sized once, then filled: a text grown row by row is copied over and
    // over once it is megabytes long.
    qsizetype size = 0;
    for (int r = row; r <= rowSel; ++r) {
        forEachCopyPiece(
            list, r, col, colSel, delimiter, dotBeforeExt, [&](QStringView piece) { size += piece.size(); });
        if (r != rowSel)
            size += crLf.size();
    }
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    const QChar *const end = out + size;
    // Bounded by the room left, whatever a turn of the event loop did meanwhile.
    const auto put
        = [&](QStringView piece) { out = std::copy_n(piece.begin(), qMin(piece.size(), qsizetype(end - out)), out); };
    for (int r = row; r <= rowSel; ++r) {
        forEachCopyPiece(list, r, col, colSel, delimiter, dotBeforeExt, put);
        if (r != rowSel)
            put(crLf);
        if (task)
            task->advance(r - row + 1);
    }
    text.truncate(out - text.constData());
    return text;
}

QString stripTrailingLineEnds(const QString &text)
{
    return text.left(strippedLength(text));
}

bool isLinesText(const QString &text)
{
    // CR alone decides: a text whose lines end in a bare LF counts as one value.
    return text.contains(QLatin1Char('\r'));
}

QStringList pasteLines(const QString &text)
{
    QStringList lines;
    PasteLineReader reader(text);
    while (!reader.atEnd())
        lines.append(reader.next().toString());
    return lines;
}

PasteMode pasteModeFor(int col, int colSel)
{
    // The right edge is tested first: columns 1 to 2 give Name, 3 to 5 give Extension, and 2 to 3
    // give NameAndExtension.
    if (colSel == colAfter)
        return PasteMode::Name;
    if (col == colExt)
        return PasteMode::Extension;
    return PasteMode::NameAndExtension;
}

bool containsSplitChar(const QString &value, const QString &splitChar)
{
    // QString::contains finds an empty text everywhere; no character, no split.
    return !splitChar.isEmpty() && value.contains(splitChar);
}

NameAndExt splitAtSplitChar(const QString &value, const QString &splitChar)
{
    // The last one: a name of its own may hold the character (2024.01.05
    // 京都.jpeg), an extension never does.
    const qsizetype p = splitChar.isEmpty() ? -1 : value.lastIndexOf(splitChar);
    if (p < 0)
        return { value, QString() };
    return { value.left(p), value.mid(p + splitChar.size()) };
}

QString splitQuestionText(const QString &splitChar)
{
    return QStringLiteral("貼り付けないようには「") + splitChar + QStringLiteral("が含まれています。") + crLf
        + QStringLiteral("「") + splitChar + QStringLiteral("」から右側を同じ行の拡張子列に挿入しますか？」");
}

QVector<PasteRow> planPaste(const QString &text, PasteMode mode, int targetRows, const QString &splitChar,
    const std::function<bool()> &askSplit)
{
    QVector<PasteRow> plan;
    plan.reserve(qMax(targetRows, 0));
    forEachPasteRow(
        text, mode, targetRows, splitChar, askSplit, [&](int, PasteRow &&row) { plan.append(std::move(row)); });
    return plan;
}

QString linesLeftOutText(int lines, int targetRows, int leftOut)
{
    return QStringLiteral("貼り付ける内容は%1行ありますが、選択された行は%2行です。\r\n"
                          "残りの%3行は貼り付けませんでした。")
        .arg(lines)
        .arg(targetRows)
        .arg(leftOut);
}

void copySelection(AppState &app)
{
    switch (focusTarget(app)) {
    case FocusTarget::List: {
        const RenameList &list = app.list;
        ProgressTask task(app, QStringLiteral("コピーしています"), qMax(list.rowSel() - list.row() + 1, 0));
        const QString text = copyBlockText(list, list.row(), list.col(), list.rowSel(), list.colSel(),
            app.settings.copyDelimiter, app.settings.copyDotBetweenNameAndExt, &task);
        if (app.clipboard)
            app.clipboard->setText(text);
        break;
    }
    case FocusTarget::EditBox:
        if (app.clipboard && app.editBox)
            app.clipboard->setText(app.editBox->selectedText());
        break;
    case FocusTarget::None:
        break;
    }
    updateSelectionCommands(app);
}

void cutSelection(AppState &app)
{
    UndoStep step(app.list, &app.state);
    switch (focusTarget(app)) {
    case FocusTarget::List: {
        copySelection(app);
        // Only a new-name cell is emptied: an emptied name, date or path would
        // detach the row from its file, and the header and numbers must stay.
        RenameList &list = app.list;
        if (list.row() >= 1 && (list.col() == colAfter || list.col() == colExt))
            list.setCurrentText(QString());
        break;
    }
    case FocusTarget::EditBox:
        copySelection(app);
        if (app.editBox)
            app.editBox->replaceSelection(QString());
        break;
    case FocusTarget::None:
        break;
    }
    if (app.settings.fitColumnsAfterEdit)
        fitColumnWidths(app);
    updateSelectionCommands(app);
}

void pasteIntoSelection(AppState &app)
{
    UndoStep step(app.list, &app.state);
    if (app.clipboard && app.clipboard->hasText()) {
        const QString text = app.clipboard->text();
        switch (focusTarget(app)) {
        case FocusTarget::List:
            pasteIntoList(app, text);
            break;
        case FocusTarget::EditBox:
            if (app.editBox)
                pasteIntoEditBox(*app.editBox, text);
            break;
        case FocusTarget::None:
            break;
        }
    }
    updateSelectionCommands(app);
    markRenamePending(app);
}
