#include "intake/dropintake.h"

#include "app/appstate.h"
#include "app/celledit.h"
#include "app/filedialogfolder.h"
#include "app/progress.h"
#include "app/userinterface.h"
#include "intake/dropquestions.h"
#include "intake/filedate.h"
#include "intake/folderwalk.h"
#include "io/nativepath.h"
#include "io/pathnames.h"
#include "io/smallfreesmerged.h"
#include "io/withturns.h"
#include "list/rowfile.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

bool listIsEmpty(const RenameList &list)
{
    return list.text(1, colPath).isEmpty();
}

// A turn of the event loop in the long passes of an intake: repaints and
// timers only, so that nothing starts another command meanwhile.
constexpr int turnEvery = 4096;
constexpr int rowsPerStep = 16384;

void paintTurn()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The paths of the listed rows, with room for the files to come.
QSet<QString> listedPaths(const RenameList &list, int toCome)
{
    const int kept = listIsEmpty(list) ? 0 : list.dataRows();
    QSet<QString> listed;
    listed.reserve(kept + toCome);
    for (int row = 1; row <= kept; ++row) {
        listed.insert(list.filePath(row));
        if (row % turnEvery == 0)
            paintTurn();
    }
    return listed;
}

} // namespace

bool isSaveFilePath(const QString &path)
{
    return path.endsWith(QStringLiteral("vmr"));
}

void takeDroppedSaveFiles(AppState &app, DropState &drop)
{
    QVector<int> positions;
    for (int i = 0; i < drop.entries.size(); ++i) {
        if (isSaveFilePath(drop.entries.at(i)))
            positions.append(i);
    }
    if (positions.isEmpty())
        return;
    switch (app.settings.saveFileDropMode) {
    case SaveFilesExpand:
        drop.importMode = ImportMethod::Expand;
        break;
    case SaveFilesAsk: {
        const bool clearOffered = drop.entries.size() == 1 && app.state.listHasFiles;
        ImportMethod answer
            = app.dropQuestions ? app.dropQuestions->askImportMethod(clearOffered) : ImportMethod::AsFile;
        if (answer == ImportMethod::ClearAndLoad && !clearOffered)
            answer = ImportMethod::AsFile;
        drop.importMode = answer;
        break;
    }
    default:
        // Save files become rows like other files.
        return;
    }
    if (drop.importMode == ImportMethod::Expand) {
        for (int k = int(positions.size()) - 1; k >= 0; --k)
            drop.saveFiles.prepend(drop.entries.takeAt(positions.at(k)));
    } else if (drop.importMode == ImportMethod::ClearAndLoad) {
        // Stays in the drop list: its row is overwritten when the list is replaced.
        drop.saveFiles.append(drop.entries.at(positions.first()));
    }
}

void expandDroppedFolders(AppState &app, DropState &drop)
{
    drop.folderChoiceForAll = false;
    drop.noApplyQuestion = false;
    app.state.dropCancelled = false;
    const FolderDropMode mode = app.settings.folderDropMode;
    if (mode == FoldersToDepth) {
        drop.folderChoice = folderChoiceForDepth(app.settings.folderDepth);
        drop.folderChoiceForAll = true;
    } else if (mode == FoldersNotTaken) {
        // Each folder is entered, but the walk reaches none of its levels.
        drop.folderChoice = FolderChoice::Cancelled;
    }

    // Told apart all at once, as a drop of thousands of files needs; after a
    // folder's question or walk, which take time, each entry is looked at
    // again as it comes. The window paints between blocks of them. A listed
    // file is left out unless it has become a folder: whether it is one is
    // all it needs.
    drop.listed = listedPaths(app.list, int(drop.entries.size()));
    std::vector<bool> listedEntry;
    if (!drop.listed->isEmpty()) {
        listedEntry.resize(size_t(drop.entries.size()));
        for (int i = 0; i < drop.entries.size(); ++i) {
            listedEntry[size_t(i)] = drop.listed->contains(drop.entries.at(i));
            if ((i + 1) % turnEvery == 0)
                paintTurn();
        }
    }
    QVector<qint64> looks = lookAtPaths(drop.entries, paintTurn, listedEntry);
    QVector<int> folders;
    const int count = int(drop.entries.size());
    for (int i = 0; i < count; ++i) {
        const QString entry = drop.entries.at(i);
        if (!(folders.isEmpty() ? looks.at(i) == folderTime : isFolderPath(entry)))
            continue;
        if (!drop.folderChoiceForAll && mode == FoldersAsk) {
            const QString caption = QStringLiteral("フォルダ名　") + fileNameOf(readablePath(entry));
            const int slider = qBound(1, app.settings.folderDepth, 5);
            FolderAnswer answer;
            if (app.dropQuestions)
                answer = app.dropQuestions->askFolderDepth(caption, slider, !drop.noApplyQuestion);
            drop.folderChoice = answer.folderChoice;
            if (drop.folderChoice == FolderChoice::Cancelled) {
                app.state.dropCancelled = true;
                break;
            }
            if (answer.apply == FolderAnswer::Apply::Yes)
                drop.folderChoiceForAll = true;
            else if (answer.apply == FolderAnswer::Apply::NoToAll)
                drop.noApplyQuestion = true;
        }
        folders.append(i);
        if (drop.folderChoice != FolderChoice::NotTaken && !collectFolderFiles(app, drop, entry, 1)) {
            app.state.dropCancelled = true;
            break;
        }
    }
    if (app.dropQuestions)
        app.dropQuestions->walkFinished();
    if (app.state.dropCancelled)
        return;
    if (folders.isEmpty()) {
        drop.entryTimes = std::move(looks);
        return;
    }
    for (int k = int(folders.size()) - 1; k >= 0; --k)
        drop.entries.removeAt(folders.at(k));
}

bool collectFolderFiles(AppState &app, DropState &drop, const QString &folder, int level)
{
    if (app.dropQuestions && !app.dropQuestions->walkProgress(drop.filesFound, readablePath(folder)))
        return false;
    if (!folderChoiceReaches(drop.folderChoice, level))
        return true;
    int error = 0;
    const QString identity = folderIdentity(folder, &error);
    // A folder that vanished meanwhile is no file to take; any other that
    // cannot be looked at (a path over the system's limit) is said.
    if (identity.isEmpty()) {
        if (error != ENOENT)
            addUnopenableLine(drop.skipped.unopenable, readablePath(folder), error);
        return true;
    }
    if (drop.walked.contains(identity))
        return true;
    drop.walked.insert(identity);

    FolderEntries entries = listFolder(folder, paintTurn);
    if (!entries.readable && entries.error != ENOENT)
        addUnopenableLine(drop.skipped.unopenable, readablePath(folder), entries.error);
    for (const QString &name : entries.files) {
        drop.entries.append(joinPath(folder, name));
        if (++drop.filesFound % turnEvery == 0)
            paintTurn();
    }
    // A million names take a quarter of a second to free: on a thread of
    // their own, while the window keeps its turns.
    if (entries.files.size() > turnEvery)
        withTurns(paintTurn, [&entries] { entries.files = QStringList(); });
    for (const QString &name : entries.unreadable)
        addReportLine(drop.skipped.unreadableNames, joinPath(readablePath(folder), name));
    for (const QString &name : entries.folders) {
        if (!collectFolderFiles(app, drop, joinPath(folder, name), level + 1))
            return false;
    }
    return true;
}

bool addDroppedFiles(AppState &app, DropState &drop)
{
    if (drop.entries.isEmpty())
        return false;
    RenameList &list = app.list;
    const bool empty = listIsEmpty(list);
    const int kept = empty ? 0 : list.dataRows();
    const int count = int(drop.entries.size());

    // Each file becomes one row: an entry listed already, or met before in
    // this drop, is a duplicate, told by one lookup.
    QSet<QString> seen = drop.listed ? std::move(*drop.listed) : listedPaths(list, count);
    drop.listed.reset();
    seen.reserve(kept + count);
    std::vector<bool> duplicate(size_t(drop.entries.size()), false);
    // The entry of each new file, in order: indexes, where copies of a
    // hundred thousand paths would outlast the drop in the heap.
    QVector<int> fresh;
    fresh.reserve(count);
    for (int i = 0; i < count; ++i) {
        if ((i + 1) % turnEvery == 0)
            paintTurn();
        const qsizetype before = seen.size();
        seen.insert(drop.entries.at(i));
        if (seen.size() == before)
            duplicate[size_t(i)] = true;
        else
            fresh.append(i);
    }
    // A million paths take a while to let go of: on a thread of their own,
    // while the window keeps its turns. A few thousand go at once: a thread
    // would cost the drop more memory than it saves time.
    withTurns(seen.size() > rowsPerStep ? std::function<void()>(paintTurn) : std::function<void()>(),
        [&seen] { seen = QSet<QString>(); });
    // The dates of the new files, read all at once, unless the files dropped
    // as they are were dated by their one look already.
    const bool known = drop.entryTimes.size() == count;
    ProgressTask task(app, QStringLiteral("ファイルを取り込んでいます"), int(fresh.size()), Stopping::Offered);
    QVector<qint64> times;
    int dated = 0;
    if (known) {
        // Told in the steps of dating, so that stopping keeps the same rows.
        while (dated < fresh.size()) {
            dated = qMin(dated + fileDatesBlock, int(fresh.size()));
            if (!task.advance(dated))
                break;
        }
    } else {
        QStringList toDate;
        toDate.reserve(fresh.size());
        for (const int i : std::as_const(fresh))
            toDate.append(drop.entries.at(i));
        times = fileTimesOf(toDate, [&task](int done) { return task.advance(done); });
        dated = int(times.size());
    }
    const auto timeOf = [&](int at) { return known ? drop.entryTimes.at(fresh.at(at)) : times.at(at); };

    // Where each row to add comes from in fresh.
    QVector<int> added;
    added.reserve(dated);
    const int room = list.capacity() - kept;
    int reached = count;
    int next = 0;
    for (int i = 0; i < count; ++i) {
        if ((i + 1) % turnEvery == 0)
            paintTurn();
        if (duplicate[size_t(i)]) {
            addReportLine(drop.skipped.duplicates, readablePath(drop.entries.at(i)));
            continue;
        }
        if (next >= dated) {
            reached = i;
            break;
        }
        const int at = next++;
        const QString &path = drop.entries.at(i);
        if (timeOf(at) == noFileTime) {
            // Gone, or there but out of reach (a path over the system's limit).
            const int error = entryError(path);
            if (error == 0 || error == ENOENT || error == ENOTDIR)
                addReportLine(drop.skipped.missing, readablePath(path));
            else
                addUnopenableLine(drop.skipped.unopenable, readablePath(path), error);
            continue;
        }
        // A name that is neither UTF-8 nor code page 932 could not be shown
        // as what it is: reported as a folder walk reports it.
        if (holdsRawBytes(path) && !shownPath(path)) {
            addReportLine(drop.skipped.unreadableNames, readablePath(path));
            continue;
        }
        if (added.size() >= room) {
            addReportLine(drop.skipped.overCapacity, readablePath(path));
            continue;
        }
        added.append(at);
    }
    drop.notReached = count - reached;
    if (added.isEmpty())
        return false;

    const RenameList::Batch batch(list);
    const int oldRows = list.rows();
    const int rows = kept + int(added.size()) + 1;
    // Stopped while dating: what was dated still fills its rows.
    const bool stoppedBefore = task.stopped();
    int filled = 0;
    for (; filled < added.size(); ++filled) {
        // Stopped while the rows fill: the rows filled so far are kept.
        if (!task.advance(int(fresh.size())) && !stoppedBefore)
            break;
        const int row = kept + 1 + filled;
        // A million new rows touch much fresh memory: they come in steps,
        // with the window's turns between.
        if (row >= list.rows())
            list.setRows(qMin(rows, row + rowsPerStep));
        const int at = added.at(filled);
        setRowFile(list, row, drop.entries.at(fresh.at(at)));
        // Rows appended are empty; the empty rows of an empty list may hold
        // typed names.
        if (row < oldRows) {
            list.setText(row, colAfter, QString());
            list.setText(row, colExt, QString());
        }
        list.setFileDate(row, timeOf(at));
    }
    if (filled < added.size())
        drop.notReached += int(added.size()) - filled;
    list.setRows(kept + filled + 1);
    return filled > 0;
}

void dropPaths(AppState &app, const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    const SmallFreesMerged merged;
    DropState drop;
    drop.entries = paths;
    commitCellEdit(app);
    UndoStep step(app.list, &app.state);
    // From the first question to the last report, nothing else may start.
    CommandsBusy busy(app.commands);

    takeDroppedSaveFiles(app, drop);
    expandDroppedFolders(app, drop);
    if (app.state.dropCancelled)
        return;

    // The save file that replaces the list is read first: once it is read,
    // it is no file to add to the list it replaces (on a full list it was
    // reported as left out, or as a duplicate when it was listed). One that
    // cannot be read stays a file row.
    const bool replacing = drop.importMode == ImportMethod::ClearAndLoad && !drop.saveFiles.isEmpty();
    SaveFileRead replacement;
    if (replacing) {
        replacement = readSaveFileWithProgress(app, drop.saveFiles.first());
        if (replacement.data)
            drop.entries.removeOne(drop.saveFiles.first());
    }
    const bool wasEmpty = listIsEmpty(app.list);
    bool tookAny = addDroppedFiles(app, drop);
    const bool tookFiles = tookAny;
    showSkippedFiles(app, drop.skipped);
    if (drop.notReached > 0) {
        // What the user stopped is not taken up again: the save files of
        // the drop stay out too.
        if (app.ui)
            app.ui->showMessage(intakeStoppedText(app.list.dataRows(), drop.notReached), QString());
        if (tookAny)
            refreshAfterIntake(app);
        return;
    }

    QString savedList;
    int savedListsLoaded = 0;
    if (replacing) {
        if (replacement.data) {
            noteFileFolder(app, drop.saveFiles.first());
            loadSaveRecords(app, 1, *replacement.data);
            savedList = drop.saveFiles.first();
            savedListsLoaded = 1;
            tookAny = true;
        } else {
            reportUnreadableSaveFile(app, drop.saveFiles.first(), replacement);
        }
    } else if (drop.importMode == ImportMethod::Expand) {
        // A save file that cannot be read is left out; the others still load.
        for (const QString &file : std::as_const(drop.saveFiles)) {
            const SaveFileRead read = readSaveFileWithProgress(app, file);
            if (!read.data) {
                reportUnreadableSaveFile(app, file, read);
                continue;
            }
            noteFileFolder(app, file);
            savedList = file;
            ++savedListsLoaded;
            tookAny = true;
            // Stopped by the user: the save files after it stay out too.
            if (loadRecords(app, listIsEmpty(app.list) ? 1 : app.list.rows(), *read.data).notReached > 0)
                break;
        }
    }
    if (tookAny) {
        // The widths of a million new rows take a moment to fit: the window
        // keeps its turns meanwhile.
        ProgressTask task(app, QStringLiteral("ファイルを取り込んでいます"), 0);
        refreshAfterIntake(app, &task);
    }
    if (!savedList.isEmpty()) {
        const bool whole = replacement.data || (wasEmpty && !tookFiles && savedListsLoaded == 1);
        noteSaveFile(app, savedList, whole);
    }
}
