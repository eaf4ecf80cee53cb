/*
 * Keeps the state behind the text edit dialog and walks the list for cells that equal the search
 * text. The handlers write the form, and some also adjust the layout, the enabled flags or
 * searchInProgress. While that flag is set, findNextCell goes on from searchCursor; once it is
 * cleared, the next call places the cursor afresh. Cursor and row range live in
 * AppState::textSearch, so load or dialogFocused has to fill the range before a search that reads
 * it.
 */
#include "textedit/textsearch.h"

#include "app/appstate.h"
#include "app/celledit.h"
#include "app/userinterface.h"

const std::vector<LayoutSetting> &textEditLayoutTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Visible entries hold 0 or 1, the others twips: Text2 moves from 505 down to 1125.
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
        // This also clears searchInProgress, so the next search starts afresh; the other branch
        // only retakes the range and lets a running search go on from its cursor.
        selectRows(SearchRows::All);
    } else {
        m_app.textSearch.searchFirstRow = list.selTop();
        m_app.textSearch.searchLastRow = list.selBottom();
    }
}

void TextSearch::presetFromSelection()
{
    const RenameList &list = m_app.list;
    const bool oneRow = list.rowSel() == list.row();
    // -1 marks a selection across several columns; it takes the last branch, which leaves the
    // form's column as it is.
    const int col = list.col() == list.colSel() ? list.col() : -1;

    if (col == colBefore || col == colAfter) {
        if (oneRow)
            showCompactLayout();
        else
            selectColumn(col == colBefore ? SearchColumn::Before : SearchColumn::After);
    } else if (col == colExt) {
        if (oneRow) {
            showCompactLayout();
        } else {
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
        if (m_form.layout == TextEditLayout::Extended)
            showCompactLayout();
        m_form.specialButtonEnabled = false;
    } else {
        m_form.specialButtonEnabled = true;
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

// Has to run after each change of column or wholeCell, the two inputs of the flag: Before with
// wholeCell off enables it, All or a set wholeCell disables it.
void TextSearch::applyPositionRule()
{
    const bool oneOfTheNameColumns = m_form.column == SearchColumn::Before || m_form.column == SearchColumn::After;
    m_form.positionRuleEnabled = oneOfTheNameColumns && !m_form.wholeCell;
}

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

    // The cursor starts one step outside the range because the loop steps before it tests. In one
    // column with rows 3 to 5 selected, it is 2 going down and 6 going up; over all of 10 rows it
    // is 0 or 10, so row 0 is not visited.
    if (!s.searchInProgress) {
        if (allColumns)
            s.searchCursor = up ? cellIndex(colPath, s.searchLastRow) + 1 : cellIndex(colBefore, s.searchFirstRow) - 1;
        else if (selection)
            s.searchCursor = up ? s.searchLastRow + 1 : s.searchFirstRow - 1;
        else
            s.searchCursor = up ? list.rows() : 0;
    }

    // Worked out on every call, so a turn in mid-search runs from the last match to the other end:
    // after a hit in row 4 of rows 3 to 5, going up tries only row 3.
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
            // Across all columns p counts cells row by row, so division gives the row and the
            // remainder the column; otherwise p is the row itself.
            const int row = allColumns ? p / RenameList::Cols : p;
            const int col = allColumns ? p % RenameList::Cols : column;
            // Rows may have been deleted since the range was taken: positions
            // past the list hold no cell, not an empty one.
            if (p < 0 || !list.isValidCell(row, col))
                continue;
            // The comparison is exact, so an empty search text matches an empty cell.
            if (list.text(row, col) == m_form.searchText) {
                found = p;
                break;
            }
        }
        const int foundCol = allColumns ? found % RenameList::Cols : column;
        if (found >= 0 && foundCol != colNumber) {
            list.setCol(foundCol);
            list.setRow(allColumns ? found / RenameList::Cols : found);
            s.searchCursor = found;
            beginCellEdit(m_app);
            // Comes after beginCellEdit, since the edit box would otherwise keep the focus. The
            // callback may be unset, and calling an empty std::function throws.
            if (m_focusDialog)
                m_focusDialog();
        } else {
            m_app.ui->showMessage(QStringLiteral("見つかりませんでした。"), QStringLiteral("Vemora"));
        }
    }
    // Set last, so that it outlasts a dialogFocused that runs inside the callback and clears the
    // flag.
    s.searchInProgress = true;
}
