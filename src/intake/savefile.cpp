#include "intake/savefile.h"

#include "app/appstate.h"
#include "app/celledit.h"
#include "app/filedialogfolder.h"
#include "app/progress.h"
#include "app/userinterface.h"
#include "app/vmrpath.h"
#include "app/writefailure.h"
#include "intake/filedate.h"
#include "io/nativepath.h"
#include "io/pathnames.h"
#include "io/recordline.h"
#include "io/safefile.h"
#include "io/withturns.h"
#include "list/rowfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QSet>

#include <cerrno>
#include <functional>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString crLf = QStringLiteral("\r\n");
constexpr int rowsPerStep = 16384;

bool listIsEmpty(const RenameList &list)
{
    return list.text(1, colPath).isEmpty();
}

// A turn of the event loop in the passes over a million records before the
// reading's progress begins: repaints and timers only.
void turnNowAndThen(int done)
{
    if (done % 4096 == 0)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void addReportLine(QString &text, const QString &path)
{
    text += path;
    text += crLf;
}

void addUnopenableLine(QString &text, const QString &path, int error)
{
    QString why;
    switch (error) {
    case ENAMETOOLONG:
        why = QStringLiteral("パスが長すぎます");
        break;
    case EACCES:
    case EPERM:
        why = QStringLiteral("アクセスが拒否されました");
        break;
    case ELOOP:
        why = QStringLiteral("シンボリックリンクがたどり切れないほど続いています");
        break;
    case EIO:
        why = QStringLiteral("ディスクの読み書きでエラーが起きました");
        break;
    case EMFILE:
    case ENFILE:
        why = QStringLiteral("同時に開けるファイルの数を超えました");
        break;
    default:
        why = qt_error_string(error);
        break;
    }
    text += QStringLiteral("%1（%2）").arg(path, why);
    text += crLf;
}

QString overCapacityLabel(int capacity)
{
    return QStringLiteral("リストの上限（%1件）を超えたため、以下のファイルは取り込まれませんでした").arg(capacity);
}

void showSkippedFiles(AppState &app, const SkippedFiles &skipped)
{
    if (!app.ui)
        return;
    if (!skipped.duplicates.isEmpty())
        app.ui->showFileReport(
            QStringLiteral("重複ファイル"), QStringLiteral("以下のファイルが重複していました"), skipped.duplicates);
    if (!skipped.missing.isEmpty())
        app.ui->showFileReport(QStringLiteral("存在しないファイル"),
            QStringLiteral("以下のファイルが存在しませんでした"), skipped.missing);
    if (!skipped.unreadableNames.isEmpty())
        app.ui->showFileReport(QStringLiteral("取り込めなかったファイル"),
            QStringLiteral("以下のファイルは名前を読み取れないため、取り込まれませんでした"), skipped.unreadableNames);
    if (!skipped.unopenable.isEmpty())
        app.ui->showFileReport(QStringLiteral("開けなかったファイル"),
            QStringLiteral("以下のファイルやフォルダは開けなかったため、取り込まれませんでした"), skipped.unopenable);
    if (!skipped.overCapacity.isEmpty())
        app.ui->showFileReport(
            QStringLiteral("取り込めなかったファイル"), overCapacityLabel(app.list.capacity()), skipped.overCapacity);
}

void refreshAfterIntake(AppState &app, ProgressTask *task)
{
    const RenameList::Batch batch(app.list);
    renumberRows(app.list);
    // A replacement that loaded nothing has reset the list; marking it loaded
    // would enable the file commands on an empty list.
    if (!listIsEmpty(app.list))
        markListLoaded(app);
    fitColumnWidths(app, task);
    // Records that bring new names (a saved list, a backup to undo with) are
    // renames waiting like typed ones: the rename command applies them, and
    // closing asks before they are lost.
    for (int row = 1; row < app.list.rows(); ++row) {
        if (!app.list.text(row, colAfter).isEmpty() || !app.list.text(row, colExt).isEmpty()) {
            markRenamePending(app);
            break;
        }
    }
}

void noteSaveFile(AppState &app, const QString &path, bool listIsTheFile)
{
    app.saveFile = path;
    app.changedSinceSaveFile = !listIsTheFile;
}

SaveFileRead readSaveFileWithProgress(AppState &app, const QString &path)
{
    ProgressTask reading(app, QStringLiteral("ファイルを読み込んでいます"), 0);
    return readSaveFileWithReason(path, [&reading](int records) { reading.advance(records); });
}

void reportUnreadableSaveFile(AppState &app, const QString &path, const SaveFileRead &read)
{
    if (read.data || !app.ui)
        return;
    app.ui->showWarning(QStringLiteral("ファイルを読み込めませんでした。\n%1\n（%2）\nリストは変えていません。")
                            .arg(QDir::toNativeSeparators(readablePath(path)), read.reason()),
        QString());
}

int loadSaveRecords(AppState &app, int startRow, const SaveData &data)
{
    return loadRecords(app, startRow, data).rows;
}

QString intakeStoppedText(int listed, int notReached)
{
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    return QStringLiteral(
        "ファイルの取り込みを中止しました。\nリストには%1件あります。残りの%2件は取り込んでいません。")
        .arg(locale.toString(listed), locale.toString(notReached));
}

LoadedRecords loadRecords(AppState &app, int startRow, const SaveData &data, AfterLoading after)
{
    RenameList &list = app.list;
    const int kept = qBound(0, startRow - 1, list.dataRows());
    const bool appending = startRow != 1;

    // Paths of the rows the list held before loading; records are not
    // compared with each other.
    QSet<QString> listed;
    if (appending) {
        listed.reserve(kept);
        for (int row = 1; row <= kept; ++row) {
            listed.insert(list.filePath(row));
            turnNowAndThen(row);
        }
    }

    struct Loaded {
        const SaveRecord *record;
        qint64 modified;
        QString path;
    };
    QVector<Loaded> loaded;
    loaded.reserve(qMin(int(data.records.size()), list.capacity()));
    const int room = list.capacity() - kept;
    SkippedFiles skipped;
    const int recordCount = qMin(int(data.records.size()), data.count - 1);
    // The dates of the records' files, read all at once.
    QStringList toDate;
    QVector<int> dateOf(recordCount, -1);
    for (int k = 0; k < recordCount; ++k) {
        if (!appending || !listed.contains(data.records.at(k).path)) {
            dateOf[k] = int(toDate.size());
            toDate << data.records.at(k).path;
        }
        turnNowAndThen(k + 1);
    }
    // Ended before the reports, which are not part of the reading.
    std::optional<ProgressTask> reading;
    reading.emplace(app, QStringLiteral("ファイルを読み込んでいます"), toDate.size(), Stopping::Offered);
    ProgressTask &task = *reading;
    const QVector<qint64> times = fileTimesOf(toDate, [&task](int dated) { return task.advance(dated); });

    int reached = recordCount;
    for (int k = 0; k < recordCount; ++k) {
        if ((k + 1) % rowsPerStep == 0)
            task.advance(task.done());
        const SaveRecord &record = data.records.at(k);
        if (appending && listed.contains(record.path)) {
            addReportLine(skipped.duplicates, record.path);
            continue;
        }
        if (dateOf.at(k) >= times.size()) {
            reached = k;
            break;
        }
        QString path = record.path;
        qint64 modified = times.at(dateOf.at(k));
        if (modified == noFileTime) {
            // A name that is Shift_JIS on disk was saved as its decoded text.
            if (const std::optional<QString> spelt = cp932Spelling(path)) {
                path = *spelt;
                modified = fileTimeOf(path).value_or(noFileTime);
            }
            if (modified == noFileTime) {
                addReportLine(skipped.missing, record.path);
                continue;
            }
            if (appending && listed.contains(path)) {
                addReportLine(skipped.duplicates, record.path);
                continue;
            }
        }
        if (loaded.size() >= room) {
            addReportLine(skipped.overCapacity, record.path);
            continue;
        }
        loaded.append({ &record, modified, path });
    }

    LoadedRecords result;
    result.notReached = recordCount - reached;
    {
        const RenameList::Batch batch(list);
        const int rows = kept + int(loaded.size()) + 1;
        // Stopped while dating: what was dated still fills its rows.
        const bool stoppedBefore = task.stopped();
        int filled = 0;
        for (; filled < loaded.size(); ++filled) {
            // Stopped while the rows fill: the rows filled so far are kept.
            if (!task.advance(int(toDate.size())) && !stoppedBefore)
                break;
            const int i = filled;
            const int row = kept + 1 + i;
            // A million new rows touch much fresh memory: they come in steps,
            // with the window's turns between.
            if (row >= list.rows())
                list.setRows(qMin(rows, row + rowsPerStep));
            const SaveRecord &record = *loaded.at(i).record;
            // The name is read from the path and the date formatted from the
            // file's time, as for a drop: neither is held as a text of its own.
            setRowFile(list, row, loaded.at(i).path);
            list.setText(row, colAfter, record.name);
            list.setText(row, colExt, record.ext);
            list.setFileDate(row, loaded.at(i).modified);
        }
        if (filled < loaded.size())
            result.notReached += int(loaded.size()) - filled;
        // Also the empty rows of an empty list beyond the records go.
        list.setRows(kept + filled + 1);
        result.rows = filled;
        if (list.dataRows() == 0) {
            resetList(app);
            renumberRows(list);
        } else if (!appending) {
            // No block of the old list stays highlighted over the new one.
            list.selectBlock(1, colBefore, 1, colBefore);
        }
    }
    if (after == AfterLoading::Refresh)
        refreshAfterIntake(app, &task);
    reading.reset();
    showSkippedFiles(app, skipped);
    if (result.notReached > 0 && app.ui)
        app.ui->showMessage(intakeStoppedText(list.dataRows(), result.notReached), QString());
    return result;
}

void saveListCommand(AppState &app)
{
    commitCellEdit(app);
    if (!app.ui)
        return;
    QString path = app.ui->saveFileName(
        QStringLiteral("vmr(Vemora Save File)|*.vmr|"), QStringLiteral("ファイルの保存"), true, fileDialogFolder(app));
    if (path.isEmpty())
        return;
    path = vmrPathToWrite(*app.ui, path, QStringLiteral("ファイルの保存"));
    if (path.isEmpty())
        return;
    WriteResult written;
    {
        // The texts are encoded, the folder looked through and the file
        // written and flushed on a thread of their own: a folder of 100,000
        // photos or a slow disk would otherwise hold the window. Meanwhile
        // every command is disabled and the window only paints, so nothing
        // changes the list that is read there.
        ProgressTask saving(app, QStringLiteral("ファイルを保存しています"), 0);
        FileWriteCalls &writes = app.fileWrites();
        const RenameList &list = app.list;
        const int rows = list.dataRows();
        written = withTurns([&saving, rows] { saving.advance(rows); },
            [&path, &list, &writes] {
                // What an earlier save to this name left when it was cut short.
                removeInterruptedWrites(path);
                return writeFileSafely(path, encodeListRecords(list), FolderSync::Now, FileAccess::Shared, writes);
            });
    }
    if (written || written.placedUnflushed()) {
        noteFileFolder(app, path);
        noteSaveFile(app, path, true);
    }
    if (written.placedUnflushed())
        app.ui->showWarning(
            unflushedWriteText(QStringLiteral("ファイルを保存しましたが、ディスクに確実に書き込めませんでした。"), path,
                written, QString()),
            QString());
    else
        reportWriteFailure(app, QStringLiteral("ファイルを保存できませんでした。"), path, written);
}

void readListCommand(AppState &app)
{
    // An open edit belongs to the list as it is now; committed later it would
    // land in a row of the list that was read.
    commitCellEdit(app);
    if (!app.ui)
        return;
    const QString path
        = app.ui->openFileName(QStringLiteral("vmr(Vemora save file)|*.vmr|"), QString(), fileDialogFolder(app));
    if (path.isEmpty())
        return;
    const SaveFileRead read = readSaveFileWithProgress(app, path);
    if (!read.data) {
        reportUnreadableSaveFile(app, path, read);
        return;
    }
    const std::optional<SaveData> &data = read.data;
    noteFileFolder(app, path);
    Answer answer = Answer::Yes;
    if (app.state.listHasFiles)
        answer = app.ui->askYesNoCancel(QStringLiteral("リストをクリアしてから読み込みますか？"), QString());
    if (answer == Answer::Cancel)
        return;
    UndoStep step(app.list, &app.state);
    CommandsBusy busy(app.commands);
    loadRecords(app, answer == Answer::Yes ? 1 : app.list.rows(), *data, AfterLoading::Refresh);
    noteSaveFile(app, path, answer == Answer::Yes);
}
