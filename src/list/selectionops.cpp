#include "list/selectionops.h"

#include "app/appstate.h"
#include "app/selectioncommands.h"
#include "app/userinterface.h"
#include "list/editbox.h"
#include "list/listoperations.h"
#include "list/renamelist.h"

namespace {

QString focusedControl(const AppState &app)
{
    return app.focusedControl ? app.focusedControl() : QString();
}

} // namespace

void selectAll(RenameList &list)
{
    list.setCol(1);
    list.setRow(1);
    list.setColSel(list.cols() - 1);
    list.setRowSel(list.rows() - 1);
}

void normaliseDragSelection(RenameList &list)
{
    if (list.colSel() < list.col())
        list.setCol(list.colSel());
    if (list.rowSel() < list.row())
        list.setRow(list.rowSel());
}

void selectCellUnderPointer(RenameList &list, int mouseRow, int mouseCol)
{
    const bool inside
        = mouseCol >= list.col() && mouseCol <= list.colSel() && mouseRow >= list.row() && mouseRow <= list.rowSel();
    if (inside)
        return;
    list.setCol(mouseCol);
    list.setRow(mouseRow);
}

void clearSelectedCells(AppState &app)
{
    const QString focus = focusedControl(app);
    if (focus == QLatin1String("grd")) {
        RenameList &list = app.list;
        if (list.col() == colAfter || list.col() == colExt) {
            // The header row is never emptied, even when a right-click made it current.
            for (int r = qMax(list.row(), 1); r <= list.rowSel(); ++r) {
                list.setText(r, colAfter, QString());
                list.setText(r, colExt, QString());
            }
        }
    } else if (focus == QLatin1String("Text1") && app.editBox) {
        EditBox &box = *app.editBox;
        if (box.selLength() == 0)
            box.setSelection(box.selStart(), 1);
        box.replaceSelection(QString());
    }
    updateSelectionCommands(app);
}

void deleteSelectedRows(AppState &app)
{
    if (!app.ui || !app.ui->askOkCancel(QStringLiteral("選択された行の内容を削除しますか？"), QStringLiteral("確認")))
        return;
    RenameList &list = app.list;
    // Row 0 is the header: a selection reaching into it deletes from row 1.
    const int first = qMax(list.row(), 1);
    const int n = list.rowSel() - first + 1;
    if (n < list.rows() - 1) {
        list.removeRows(first, n);
    } else {
        // Removing every data row and appending as many empty ones leaves the
        // reset list's rows all empty.
        resetList(app);
        for (int r = 1; r < list.rows(); ++r) {
            for (int c = 0; c < list.cols(); ++c)
                list.setText(r, c, QString());
        }
    }
    renumberRows(list);
}

void moveRowsUp(RenameList &list)
{
    // The header row never moves; a block reaching into it is at the top already.
    const int top = list.selTop();
    const int bottom = list.selBottom();
    if (top <= 1)
        return;
    const int row = list.row();
    const int rowSel = list.rowSel();
    if (top == bottom) {
        list.swapRowContents(top, top - 1);
        list.setRow(row - 1);
        return;
    }
    list.rotateRowContents(top, bottom, -1);
    list.setRow(row - 1);
    list.setRowSel(rowSel - 1);
}

void moveRowsDown(RenameList &list)
{
    const int top = qMax(list.selTop(), 1);
    const int bottom = list.selBottom();
    if (bottom >= list.rows() - 1 || bottom < top)
        return;
    // A selection end on the header row stands for the block's first row.
    const int row = qMax(list.row(), top) + 1;
    const int rowSel = qMax(list.rowSel(), top) + 1;
    if (top == bottom) {
        list.swapRowContents(top, top + 1);
        list.setRow(row);
        return;
    }
    list.rotateRowContents(top, bottom, +1);
    list.setRow(row);
    list.setRowSel(rowSel);
}
