#include "app/celledit.h"

#include "app/appstate.h"
#include "app/listoperations.h"
#include "app/userinterface.h"
#include "list/editbox.h"

#include <algorithm>

const char *const invalidExtensionWarning = "拡張子には　「0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n"
                                            "abcdefghijklmnopqrstuvwxyz」以外の文字は使えません";

namespace {

int measureText(const AppState &app, const QString &text)
{
    return app.measure ? app.measure(text) : 0;
}

// The edit box, once its text comes within slack twips of the column's
// width, as wide as the text and extra twips.
void widenBoxToText(AppState &app, int slack, int extra)
{
    EditBox *box = app.editBox;
    if (!box)
        return;
    const int w = measureText(app, box->text());
    if (w + slack > app.list.colWidth(app.list.col())) {
        QRect g = box->geometryTwips();
        g.setWidth(w + extra);
        box->setGeometryTwips(g);
    }
}

// Of a name or an extension typed into the box; a paste may go beyond it.
constexpr int maxTypedLength = 256;

bool isExtensionChar(QChar ch)
{
    const ushort u = ch.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

} // namespace

bool isValidExtension(const QString &ext)
{
    return std::all_of(ext.begin(), ext.end(), isExtensionChar);
}

void beginCellEdit(AppState &app)
{
    EditBox *box = app.editBox;
    RenameList &list = app.list;
    const int col = list.col();
    if (!box || (col != colAfter && col != colExt))
        return;
    // The header row is current after a right-click on it; its texts must
    // never be edited.
    if (list.row() < 1)
        return;

    const QRect cell = app.cellRect ? app.cellRect(list.row(), col) : QRect();
    box->setGeometryTwips(QRect(cell.left() + 20, cell.top() + 435, list.colWidth(col) - 50, cell.height() - 10));
    box->setVisible(true);
    box->setFocus();
    editBoxGotFocus(app);

    const QString text = list.currentText();
    if (!text.isEmpty()) {
        box->setText(text);
        editBoxTextChanged(app);
        box->setSelection(0, int(text.size()));
    }

    // Extensions as long as names: jpeg, html, docx and longer are usual.
    box->setMaxLength(maxTypedLength);
    if (col == colExt) {
        box->setInputMethodOff(true);
    } else {
        // Turned back on: left off, Japanese names could no longer be typed
        // once an extension had been edited.
        box->setInputMethodOff(false);
    }
}

void beginCellEditTyping(AppState &app, const QString &typed)
{
    beginCellEdit(app);
    EditBox *box = app.editBox;
    if (!box || !box->isVisible())
        return;
    box->replaceSelection(typed);
    editBoxTextChanged(app);
}

void editBoxTextChanged(AppState &app)
{
    widenBoxToText(app, 250, 180);
}

void editBoxGotFocus(AppState &app)
{
    widenBoxToText(app, 0, 30);
}

void editBoxEnter(AppState &app)
{
    RenameList &list = app.list;
    if (list.row() + 1 >= list.rows())
        return;
    // LeaveCell commits into the old cell before the row changes.
    list.setRow(list.row() + 1);
    beginCellEdit(app);
}

void editBoxTab(AppState &app, bool backwards)
{
    RenameList &list = app.list;
    int row = list.row();
    int col = list.col();
    if (!backwards) {
        if (col == colAfter) {
            col = colExt;
        } else {
            col = colAfter;
            ++row;
        }
    } else if (col == colExt) {
        col = colAfter;
    } else {
        col = colExt;
        --row;
    }
    commitCellEdit(app);
    if (row < 1 || row >= list.rows())
        return;
    list.selectBlock(row, col, row, col);
    beginCellEdit(app);
}

void commitCellEdit(AppState &app)
{
    EditBox *box = app.editBox;
    if (!box || !box->isVisible())
        return;
    RenameList &list = app.list;
    UndoStep step(list, &app.state);
    const QString text = box->text();
    list.setCurrentText(text);
    const int w = measureText(app, text);
    if (w > list.colWidth(list.col()))
        list.setColWidth(list.col(), w + 200);
    box->setText(QString());
    box->setVisible(false);
    validateExtensions(app, list.row(), list.row());
    markRenamePending(app);
}

void validateExtensions(AppState &app, int first, int last)
{
    RenameList &list = app.list;
    if (list.col() != colExt)
        return;
    bool emptied = false;
    {
        const RenameList::Batch batch(list);
        for (int r = first; r <= last; ++r) {
            for (QChar ch : list.textView(r, colExt)) {
                if (!isExtensionChar(ch)) {
                    list.setText(r, colExt, QString());
                    emptied = true;
                    break;
                }
            }
        }
    }
    if (emptied && app.ui)
        app.ui->showWarning(QString::fromUtf8(invalidExtensionWarning), QStringLiteral("Vemora"));
}
