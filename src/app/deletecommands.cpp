#include "app/deletecommands.h"

#include "app/appstate.h"
#include "app/listoperations.h"
#include "app/progress.h"
#include "app/selectioncommands.h"
#include "app/userinterface.h"
#include "list/editbox.h"
#include "list/renamelist.h"

namespace {

QString focusedControl(const AppState &app)
{
    return app.focusedControl ? app.focusedControl() : QString();
}

} // namespace

void clearSelectedCells(AppState &app)
{
    const QString focus = focusedControl(app);
    UndoStep step(app.list, &app.state);
    if (focus == QLatin1String("grd")) {
        RenameList &list = app.list;
        const RenameList::Batch batch(list);
        if (list.col() == colAfter || list.col() == colExt) {
            // The header row is never emptied, even when a right-click made it current.
            const int first = qMax(list.row(), 1);
            const int last = list.rowSel();
            // A million rows: the step is sized once and the window keeps painting.
            list.expectCells(2 * qsizetype(qMax(last - first + 1, 0)));
            ProgressTask task(app, QStringLiteral("削除しています"), qMax(last - first + 1, 0));
            for (int r = first; r <= last; ++r) {
                task.advance(r - first);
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
    UndoStep step(list, &app.state);
    const RenameList::Batch batch(list);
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
            for (int c = colBefore; c < list.cols(); ++c)
                list.setText(r, c, QString());
        }
    }
    renumberRows(list);
}
