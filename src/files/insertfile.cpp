#include "files/insertfile.h"

#include "app/appstate.h"
#include "app/filedialogfolder.h"
#include "app/userinterface.h"
#include "files/filedate.h"
#include "files/savefile.h"

#include <QDir>

void insertFileAtRow(AppState &app)
{
    if (!app.ui)
        return;
    RenameList &list = app.list;
    // File dialogs answer with "/"; the list holds paths as drops bring them.
    const QString path = QDir::toNativeSeparators(app.ui->openFileName(QString(), QString(), fileDialogFolder(app)));
    if (path.isEmpty())
        return;
    for (int row = 1; row < list.rows(); ++row) {
        if (list.text(row, colPath) == path)
            return;
    }
    // Read before any row moves, so that a file that cannot be read leaves
    // the list as it was.
    const std::optional<QString> date = fileDateOf(path);
    if (!date)
        return;
    if (list.dataRows() >= RenameList::MaxDataRows) {
        SkippedFiles skipped;
        addReportLine(skipped.overCapacity, path);
        showSkippedFiles(app, skipped);
        return;
    }

    const int r = qBound(1, list.row(), list.rows() - 1);
    list.setRows(list.rows() + 1);
    for (int row = list.rows() - 2; row >= r; --row) {
        for (int col = colBefore; col <= colPath; ++col)
            list.setText(row + 1, col, list.text(row, col));
    }
    list.setText(r, colBefore, fileNameOf(path));
    list.setText(r, colAfter, QString());
    list.setText(r, colExt, QString());
    list.setText(r, colCreated, *date);
    list.setText(r, colPath, path);
    renumberRows(list);
}
