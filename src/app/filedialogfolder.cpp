/*
 * Remembers the folder of the last save file and offers it to the file dialogs, falling back on
 * the current row's path. Each candidate is checked on disk at the time of asking.
 */
#include "app/filedialogfolder.h"

#include "app/appstate.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString folderOf(const QString &filePath)
{
    return QDir::toNativeSeparators(QFileInfo(filePath).absolutePath());
}

} // namespace

QString fileDialogFolder(const AppState &app)
{
    if (!app.lastFileFolder.isEmpty() && QFileInfo(app.lastFileFolder).isDir())
        return app.lastFileFolder;
    const RenameList &list = app.list;
    const int row = list.row();
    // Row 0 is the header, whose path cell holds a caption and not a path.
    if (row >= 1 && row < list.rows()) {
        const QString path = list.text(row, colPath);
        if (!path.isEmpty()) {
            const QString folder = folderOf(path);
            if (QFileInfo(folder).isDir())
                return folder;
        }
    }
    return QString();
}

void noteFileFolder(AppState &app, const QString &filePath)
{
    app.lastFileFolder = folderOf(filePath);
}
