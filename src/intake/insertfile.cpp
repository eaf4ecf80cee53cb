#include "intake/insertfile.h"

#include "app/appstate.h"
#include "app/filedialogfolder.h"
#include "app/userinterface.h"
#include "intake/filedate.h"
#include "intake/savefile.h"
#include "io/nativepath.h"
#include "io/pathnames.h"
#include "list/rowfile.h"

#include <QDir>

void insertFileAtRow(AppState &app)
{
    if (!app.ui)
        return;
    RenameList &list = app.list;
    // File dialogs answer with "/"; the list holds paths as drops bring them.
    QString path = QDir::toNativeSeparators(app.ui->openFileName(QString(), QString(), fileDialogFolder(app)));
    if (path.isEmpty())
        return;
    // Read before any row moves, so that a file that cannot be read leaves
    // the list as it was. A name typed as text may be on disk in Shift_JIS.
    std::optional<qint64> modified = fileTimeOf(path);
    if (!modified) {
        const std::optional<QString> spelt = cp932Spelling(path);
        if (!spelt)
            return;
        path = *spelt;
        modified = fileTimeOf(path);
        if (!modified)
            return;
    }
    if (!shownPath(path)) {
        SkippedFiles skipped;
        addReportLine(skipped.unreadableNames, readablePath(path));
        showSkippedFiles(app, skipped);
        return;
    }
    for (int row = 1; row < list.rows(); ++row) {
        if (list.filePath(row) == path)
            return;
    }
    if (list.dataRows() >= list.capacity()) {
        SkippedFiles skipped;
        addReportLine(skipped.overCapacity, readablePath(path));
        showSkippedFiles(app, skipped);
        return;
    }

    UndoStep step(list, &app.state);
    const int r = qBound(1, list.row(), list.rows() - 1);
    const RenameList::Batch batch(list);
    // Rows r and below move down whole, the paths they keep beside colPath
    // included.
    list.insertRow(r);
    setRowFile(list, r, path);
    list.setText(r, colAfter, QString());
    list.setText(r, colExt, QString());
    list.setFileDate(r, *modified);
    renumberRows(list);
}
