/*
 * Keeps the choices of the text edit dialog in m_form and carries out its searches and edits. The
 * setters store a choice and bring along what depends on it; those that alter what is searched
 * clear searchInProgress, so that the next findNextCell starts from the edge of its range instead
 * of the last match. That flag, the cursor and the row range are kept in the AppState. Each edit
 * becomes a TextRule handed to runJob, which plans it, asks for confirmation and has it written.
 * load() takes the row range from the list's selection, and dialogFocused() takes it again when
 * several rows are selected.
 */
#include "textedit/textsearch.h"

#include "app/appstate.h"
#include "app/celledit.h"
#include "app/progress.h"
#include "app/userinterface.h"
#include "textedit/texteditquestions.h"
#include "textedit/textjob.h"

#include <memory>

// The table is built at the first call and lives until the program ends, so the reference stays
// good.
const std::vector<LayoutSetting> &textEditLayoutTable()
{
    static const std::vector<LayoutSetting> table {
        { "Frame3", LayoutSetting::Visible, 0, 1 },
        { "Frame4", LayoutSetting::Visible, 0, 1 },
        { "Label1", LayoutSetting::Visible, 0, 1 },
        { "Label2", LayoutSetting::Visible, 0, 1 },
        { "Label3", LayoutSetting::Visible, 0, 1 },
        { "Text1", LayoutSetting::Visible, 0, 1 },
        { "Check1", LayoutSetting::Visible, 0, 1 },
        { "Text2", LayoutSetting::Top, 505, 1125 },
        { "Frame2", LayoutSetting::Height, 900, 1470 },
        { "Frame5", LayoutSetting::Top, 1200, 1485 },
        { "Check2", LayoutSetting::Top, 2010, 2295 },
        { "Check3", LayoutSetting::Top, 2895, 3180 },
        { "Check4", LayoutSetting::Top, 2450, 2565 },
        { "Frame11", LayoutSetting::Top, 1965, 2250 },
        { "Command6", LayoutSetting::Top, 1915, 2205 },
        { "Command1", LayoutSetting::Top, 2320, 2610 },
        { "Command4", LayoutSetting::Top, 2725, 3015 },
        { "picOptions(0)", LayoutSetting::Height, 3100, 3400 },
        { "tbsOptions", LayoutSetting::Height, 3500, 3765 },
        { "Frame10", LayoutSetting::Top, 3700, 3960 },
        { "Frame1", LayoutSetting::Top, 3700, 3960 },
        { "chika", LayoutSetting::Height, 5000, 5205 },
    };
    return table;
}

QString specialButtonCaption(TextEditLayout layout)
{
    return layout == TextEditLayout::Compact ? QStringLiteral("特殊>>") : QStringLiteral("特殊<<");
}

TextSearch::TextSearch(AppState &app)
    : m_app(app)
{
}

void TextSearch::load()
{
    // The presets go through the same setters as the user's choices, so any that change the column
    // or the rows also restart the search.
    presetFromSelection();
    // A selection made upwards has its anchor below its extent; the walks
    // assume first <= last and would otherwise search nothing at all.
    m_app.textSearch.searchFirstRow = m_app.list.selTop();
    m_app.textSearch.searchLastRow = m_app.list.selBottom();
}

void TextSearch::dialogFocused()
{
    const RenameList &list = m_app.list;
    if (list.rowSel() == list.row()) {
        m_form.selectionRowsEnabled = false;
        // selectRows also clears searchInProgress, so the next search starts over in the whole
        // list.
        selectRows(SearchRows::All);
    } else {
        // The new range does not restart a search under way: the cursor stays where it is, and
        // findNextCell works out the end of its walk anew from these rows.
        m_app.textSearch.searchFirstRow = list.selTop();
        m_app.textSearch.searchLastRow = list.selBottom();
    }
}

void TextSearch::presetFromSelection()
{
    const RenameList &list = m_app.list;
    const bool oneRow = list.rowSel() == list.row();
    // A selection over several columns gives -1, which matches no column below: the column choice
    // is then left alone and the compact layout shown.
    const int col = list.col() == list.colSel() ? list.col() : -1;

    if (col == colBefore || col == colAfter) {
        // One selected row tells nothing about the column wanted, so only the layout is set;
        // several rows of one column choose that column for the search.
        if (oneRow)
            showCompactLayout();
        else
            selectColumn(col == colBefore ? SearchColumn::Before : SearchColumn::After);
    } else if (col == colExt) {
        if (oneRow) {
            showCompactLayout();
        } else {
            // Several rows of the extension column turn both the reading and the writing to
            // extensions.
            selectColumn(SearchColumn::Ext);
            selectOutput(OutputColumn::Ext);
            showCompactLayout();
            m_form.specialButtonEnabled = false;
        }
    } else {
        showCompactLayout();
    }

    if (oneRow) {
        m_form.selectionRowsEnabled = false;
    } else {
        // Reached with several rows selected, whatever their column: the work is held to those
        // rows and runs from the top.
        selectRows(SearchRows::Selection);
        selectDirection(SearchDirection::Down);
    }
}

void TextSearch::toggleSpecialLayout()
{
    if (m_form.layout == TextEditLayout::Extended)
        showCompactLayout();
    else
        showSpecialLayout();
}

void TextSearch::showCompactLayout()
{
    m_form.layout = TextEditLayout::Compact;
}

void TextSearch::showSpecialLayout()
{
    m_form.layout = TextEditLayout::Extended;
}

void TextSearch::selectColumn(SearchColumn column)
{
    m_form.column = column;
    m_app.textSearch.searchInProgress = false;
    // The position rule depends on both the column and wholeCell, so each of the two setters works
    // it out again after storing its value.
    applyPositionRule();
}

void TextSearch::setWholeCell(bool on)
{
    m_form.wholeCell = on;
    m_app.textSearch.searchInProgress = false;
    applyPositionRule();
}

void TextSearch::setMatchCase(bool on)
{
    m_form.matchCase = on;
    m_app.textSearch.searchInProgress = false;
}

void TextSearch::selectOutput(OutputColumn output)
{
    m_form.output = output;
    if (output == OutputColumn::Ext) {
        // The extension output goes with the compact layout and a disabled button, so an extended
        // layout has to be closed first.
        if (m_form.layout == TextEditLayout::Extended)
            showCompactLayout();
        m_form.specialButtonEnabled = false;
    } else {
        m_form.specialButtonEnabled = true;
        // This flips the layout rather than setting it: a call in the compact layout opens the
        // extended one, and a second call closes it again.
        toggleSpecialLayout();
    }
}

void TextSearch::selectRows(SearchRows rows)
{
    m_form.rows = rows;
    m_app.textSearch.searchInProgress = false;
}

void TextSearch::selectDirection(SearchDirection direction)
{
    // Turning round continues from the last match.
    m_form.direction = direction;
}

void TextSearch::setSearchText(const QString &text)
{
    m_form.searchText = text;
    m_app.textSearch.searchInProgress = false;
}

void TextSearch::positionRuleChanged()
{
    m_app.textSearch.searchInProgress = false;
}

void TextSearch::selectPositionSide(RuleSide side)
{
    m_form.side = side;
    positionRuleChanged();
}

void TextSearch::setNthText(const QString &text)
{
    // Kept as typed, even when it is no number: replaceRows checks it when a job starts, so
    // half-typed text raises no message.
    m_form.nthText = text;
    positionRuleChanged();
}

void TextSearch::setFallBack(bool on)
{
    // findNextCell reads neither this nor the replacement, so a search under way goes on from its
    // last match.
    m_form.fallBack = on;
}

void TextSearch::setReplacement(const QString &text)
{
    m_form.replacement = text;
}

void TextSearch::setRegex(bool on)
{
    // The search itself compares whole cells as they stand: it stays on.
    m_form.regex = on;
}

ReplaceRule TextSearch::replaceRule() const
{
    ReplaceRule rule;
    rule.search = m_form.searchText;
    rule.replacement = m_form.replacement;
    rule.regex = m_form.regex;
    rule.matchCase = m_form.matchCase;
    rule.wholeText = m_form.wholeCell;
    // With the position rule off every occurrence is replaced, and side, n and fallBack have no
    // effect.
    rule.which.all = !m_form.positionRuleEnabled;
    rule.which.side = m_form.side;
    // The 1 stands in only where n goes unused: with the position rule on, replaceRows has already
    // refused a text that is no number.
    rule.which.n = parseRuleNumber(m_form.nthText, 1).value_or(1);
    rule.which.fallBack = m_form.fallBack;
    return rule;
}

TextSource TextSearch::replaceSource() const
{
    switch (m_form.column) {
    case SearchColumn::Before:
        return TextSource::Before;
    case SearchColumn::After:
        return TextSource::After;
    case SearchColumn::Ext:
        return TextSource::Ext;
    case SearchColumn::All:
        break;
    }
    // Every column at once has no one text to read: the job edits the output column.
    return m_form.output == OutputColumn::Ext ? TextSource::Ext : TextSource::After;
}

std::pair<int, int> TextSearch::jobRows() const
{
    const RenameList &list = m_app.list;
    // The selection is read from the list as it is now, not from the range kept for searching, and
    // counts only while its option is enabled.
    if (m_form.rows == SearchRows::Selection && m_form.selectionRowsEnabled)
        return { list.selTop(), list.selBottom() };
    // Row 0 is left out. A list with no further row gives 1..0, which planTextJob turns into an
    // empty plan.
    return { 1, list.rows() - 1 };
}

void TextSearch::refuse(const QString &message)
{
    // Without a user interface the refusal is silent; the callers return without running the job
    // either way.
    if (m_app.ui)
        m_app.ui->showWarning(message, QStringLiteral("Vemora"));
}

// The one way from a rule to the list, shared by replacing, inserting, deleting and converting.
// Nothing is written before the question is answered, and rule is called only while planning, so
// what it captures need not outlive this call.
void TextSearch::runJob(TextSource source, int first, int last, const TextRule &rule)
{
    // An edit still open in the list is part of what the job reads.
    commitCellEdit(m_app);
    TextJobPlan plan;
    {
        // The block ends the progress task before a message or the question opens.
        ProgressTask task(m_app, QStringLiteral("変更される行を調べています"), qMax(last - first + 1, 0));
        plan = planTextJob(m_app.list, source, m_form.output, first, last, rule, &task);
    }
    if (plan.changes.isEmpty()) {
        // No cell changes, but invalid extensions were found: applyTextJob skips its writing part
        // for such a plan and gives just the warning.
        if (plan.extensionsEmptied)
            applyTextJob(m_app, std::move(plan));
        else if (m_app.ui)
            m_app.ui->showMessage(QStringLiteral("変更される行はありません。"), QStringLiteral("Vemora"));
        return;
    }
    // With no one to ask, the answer counts as no and the list stays as it is. The plan is moved
    // away only after the question has read it.
    if (!m_questions || !m_questions->confirmChanges(plan))
        return;
    applyTextJob(m_app, std::move(plan));
}

void TextSearch::replaceRows(int first, int last)
{
    // The number matters only while the position rule is on; a bad one left in a disabled box does
    // not stop the job.
    if (m_form.positionRuleEnabled && !parseRuleNumber(m_form.nthText, 1)) {
        refuse(ruleNumberMessage(QStringLiteral("?番目"), 1));
        return;
    }
    // A std::function has to be copyable; sharing the replacer lets copies of the rule use the one
    // compiled pattern.
    const auto replacer = std::make_shared<TextReplacer>(replaceRule());
    // This has to come before the job, since apply() asserts that there is no problem.
    if (replacer->problem()) {
        refuse(ruleProblemMessage(*replacer->problem()));
        return;
    }
    runJob(replaceSource(), first, last, [replacer](const QString &text) { return replacer->apply(text); });
}

void TextSearch::replaceCurrent()
{
    // On row 0 the plan comes out empty, and the user is told that nothing changes.
    const int row = m_app.list.row();
    replaceRows(row, row);
}

void TextSearch::replaceAll()
{
    const auto [first, last] = jobRows();
    replaceRows(first, last);
}

void TextSearch::insertAll(const InsertRequest &request)
{
    // 0 is allowed here and means the side's own end, while deleteAt counts characters from 1.
    const std::optional<int> position = parseRuleNumber(request.positionText, 0);
    if (!position) {
        refuse(ruleNumberMessage(QStringLiteral("?文字目"), 0));
        return;
    }
    const auto [first, last] = jobRows();
    // The rule carries its own copy of the request and the parsed position, so it does not lean on
    // the caller's object.
    runJob(request.source, first, last,
        [request, p = *position](const QString &text) { return insertText(text, request.side, p, request.text); });
}

void TextSearch::deleteAt(const DeleteRequest &request)
{
    const std::optional<int> position = parseRuleNumber(request.positionText, 1);
    if (!position) {
        refuse(ruleNumberMessage(QStringLiteral("?文字目"), 1));
        return;
    }
    // Position and count are checked one after the other, so the message names the first box that
    // is wrong.
    const std::optional<int> count = parseRuleNumber(request.countText, 1);
    if (!count) {
        refuse(ruleNumberMessage(QStringLiteral("文字数"), 1));
        return;
    }
    const auto [first, last] = jobRows();
    runJob(request.source, first, last,
        [side = request.side, p = *position, n = *count](const QString &text) { return deleteText(text, side, p, n); });
}

void TextSearch::deleteMatches(const DeleteMatchRequest &request)
{
    // The fields left at their defaults do the deleting: the replacement is empty, every
    // occurrence is taken, and the search need not cover the whole text, so an empty search is
    // refused.
    ReplaceRule rule;
    rule.search = request.search;
    rule.regex = request.regex;
    rule.matchCase = request.matchCase;
    const auto replacer = std::make_shared<TextReplacer>(rule);
    if (replacer->problem()) {
        refuse(ruleProblemMessage(*replacer->problem()));
        return;
    }
    const auto [first, last] = jobRows();
    runJob(request.source, first, last, [replacer](const QString &text) { return replacer->apply(text); });
}

void TextSearch::convertAll(const ConvertRequest &request)
{
    // There is no typed number or pattern to check, so the job starts at once.
    const auto [first, last] = jobRows();
    runJob(request.source, first, last,
        [conversion = request.conversion](const QString &text) { return convertText(text, conversion); });
}

void TextSearch::applyPositionRule()
{
    const bool oneOfTheNameColumns = m_form.column == SearchColumn::Before || m_form.column == SearchColumn::After;
    // A match that covers the whole cell can occur only once, so counting occurrences makes no
    // sense with wholeCell on.
    m_form.positionRuleEnabled = oneOfTheNameColumns && !m_form.wholeCell;
}

// Moves the cursor one position at a time from the last match towards the end of the range. For
// one column a position is a row number; for all columns it is a cell index that runs through a
// row's columns before the next row, with row and column got back by dividing by Cols.
void TextSearch::findNextCell()
{
    SearchState &s = m_app.textSearch;
    RenameList &list = m_app.list;
    const bool allColumns = m_form.column == SearchColumn::All;
    const bool up = m_form.direction == SearchDirection::Up;
    const bool selection = m_form.rows == SearchRows::Selection;
    int column = colAfter;
    if (m_form.column == SearchColumn::Before)
        column = colBefore;
    else if (m_form.column == SearchColumn::Ext)
        column = colExt;

    // The cursor starts one step outside the range, so that the first step lands on its edge: for
    // selected rows 3..7 it starts at 2 going down and at 8 going up.
    if (!s.searchInProgress) {
        if (allColumns)
            s.searchCursor = up ? cellIndex(colPath, s.searchLastRow) + 1 : cellIndex(colBefore, s.searchFirstRow) - 1;
        else if (selection)
            s.searchCursor = up ? s.searchLastRow + 1 : s.searchFirstRow - 1;
        else
            s.searchCursor = up ? list.rows() : 0;
    }

    // The end is worked out at every call, since the direction may have changed: after a match in
    // row 5 going down, a turn upwards goes on with row 4 and heads for the first row.
    int last;
    if (allColumns)
        last = up ? cellIndex(colBefore, s.searchFirstRow) : cellIndex(colPath, s.searchLastRow);
    else if (selection)
        last = up ? s.searchFirstRow : s.searchLastRow;
    else
        last = up ? 1 : list.rows() - 1;
    const int step = up ? -1 : 1;

    if (m_form.wholeCell) {
        int found = -1;
        for (int p = s.searchCursor + step; up ? p >= last : p <= last; p += step) {
            const int row = allColumns ? p / RenameList::Cols : p;
            const int col = allColumns ? p % RenameList::Cols : column;
            // Rows may have been deleted since the range was taken: positions
            // past the list hold no cell, not an empty one.
            if (p < 0 || !list.isValidCell(row, col))
                continue;
            // The comparison is exact, so case counts, and an empty search text stops at the first
            // empty cell.
            if (list.text(row, col) == m_form.searchText) {
                found = p;
                break;
            }
        }
        const int foundCol = allColumns ? found % RenameList::Cols : column;
        if (found >= 0 && foundCol != colNumber) {
            // The cell is made the current one before the edit opens, as beginCellEdit is given no
            // position. The dialog is called last, so that it can take the focus back from the
            // cell.
            list.setCol(foundCol);
            list.setRow(allColumns ? found / RenameList::Cols : found);
            s.searchCursor = found;
            beginCellEdit(m_app);
            if (m_focusDialog)
                m_focusDialog();
        } else {
            m_app.ui->showMessage(QStringLiteral("見つかりませんでした。"), QStringLiteral("Vemora"));
        }
    }
    // From here on the next call continues from the cursor, until a setter clears the flag.
    s.searchInProgress = true;
}
