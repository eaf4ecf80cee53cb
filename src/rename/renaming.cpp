#include "rename/renaming.h"

#include "app/appstate.h"
#include "app/filedialogfolder.h"
#include "app/freeinsteps.h"
#include "app/progress.h"
#include "app/statustext.h"
#include "app/userinterface.h"
#include "app/vmrpath.h"
#include "app/writefailure.h"
#include "io/nativepath.h"
#include "io/pathnames.h"
#include "io/safefile.h"
#include "io/smallfreesmerged.h"
#include "io/withturns.h"
#include "list/rowfile.h"
#include "list/savefileformat.h"
#include "rename/journal.h"
#include "rename/recovery.h"
#include "rename/renamecalls.h"
#include "rename/renameplan.h"
#include "rename/renamequestions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>
#include <optional>

namespace {

const QString crlf = QStringLiteral("\r\n");

// A turn every thousand rows of a pass that does not move the count on.
void turnNow(ProgressTask *task, int row)
{
    if (task && (row & 1023) == 0)
        task->advance(task->done());
}

// Names the folder the backup really went to: an installed program keeps its
// data in the user's settings folder, not beside the executable.
QString backupAnnouncement(const QString &backupPath)
{
    const QFileInfo backup(backupPath);
    return QStringLiteral("%1に%2を作成しました。\n"
                          "ファイルの位置、名前などを変更すると正常に修復されないので注意してください。")
        .arg(QDir::toNativeSeparators(backup.absolutePath()), backup.fileName());
}

// Field 3 of the backup: where each file is to be after this run.
QVector<QString> pathsAfterPlan(
    const RenameList &list, const QVector<RunRecord> &records, const RenamePlan &plan, ProgressTask &task)
{
    QVector<QString> pathAfterRun(list.rows());
    for (int row = 1; row < list.rows(); ++row) {
        turnNow(&task, row);
        pathAfterRun[row] = list.text(row, colPath);
    }
    for (int i = 0; i < records.size(); ++i) {
        turnNow(&task, i);
        const RenameOutcome &planned = plan.outcomes.at(i);
        if (planned.status == RenameStatus::Planned)
            pathAfterRun[records.at(i).row] = readablePath(planned.target);
    }
    return pathAfterRun;
}

FileAccess backupAccess(const AppState &app, const QString &backupPath)
{
    // The automatic backup in the data folder is the user's alone; one the
    // user placed is a save file like any other.
    return QFileInfo(backupPath).absolutePath() == QFileInfo(app.dataDir).absoluteFilePath() ? FileAccess::Private
                                                                                             : FileAccess::Shared;
}

// The undo of an earlier run stays as Backup.vmr.1 until the new backup is
// on the disk for sure: a power cut before the folder's flush could bring
// back either name. A second link to it where the volume has links, else a
// copy. False when there was none to keep, or it could not be kept.
bool keepPreviousBackup(AppState &app, RenameCalls &calls, const QString &backupPath, const QString &previous)
{
    FileStatus old;
    if (calls.status(backupPath, &old) != 0)
        return false;
    app.fileWrites().remove(previous);
    if (calls.link(backupPath, previous) == 0)
        return true;
    QFile file(backupPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return bool(writeFileSafely(previous, file.readAll(), FolderSync::ByCaller, FileAccess::Private, app.fileWrites()));
}

QString previousBackupPath(const QString &backupPath)
{
    return backupPath + QStringLiteral(".1");
}

// Every backup of a run is flushed with its folder: one that may not survive
// a power cut is no backup to rename on.
WriteResult writeBackupFile(
    AppState &app, const QString &backupPath, const SaveData &backup, const std::function<void()> &turn = {})
{
    const FileAccess access = backupAccess(app, backupPath);
    FileWriteCalls &writes = app.fileWrites();
    return withTurns(turn, [&] { return writeSaveData(backupPath, backup, FolderSync::Now, access, writes); });
}

// False when the backup could not be written: the user is told, and nothing
// is renamed, since the run could then not be undone.
bool writeBackup(AppState &app, RenameCalls &calls, const QString &backupPath, const SaveData &backup,
    bool announceBackup, const std::function<void()> &turn)
{
    // Only the data folder's own backup is replaced at every run; one the
    // user picked was asked about before it was replaced.
    const QString previous = previousBackupPath(backupPath);
    const bool keptPrevious
        = backupAccess(app, backupPath) == FileAccess::Private && keepPreviousBackup(app, calls, backupPath, previous);
    const WriteResult written = writeBackupFile(app, backupPath, backup, turn);
    if (written.placedUnflushed()) {
        if (app.ui)
            app.ui->showWarning(
                unflushedWriteText(
                    QStringLiteral("バックアップファイルを作成しましたが、ディスクに確実に書き込めませんでした。"),
                    backupPath, written,
                    (keptPrevious ? QStringLiteral("前のバックアップは%1として残してあります。\n")
                                        .arg(QFileInfo(previous).fileName())
                                  : QString())
                        + QStringLiteral("ファイル名は変更していません。")),
                QString());
        return false;
    }
    // Flushed, or never replaced: the earlier one is Backup.vmr itself.
    if (keptPrevious)
        app.fileWrites().remove(previous);
    if (!written) {
        reportWriteFailure(app, QStringLiteral("バックアップファイルを作成できませんでした。"), backupPath, written,
            QStringLiteral("ファイル名は変更していません。"));
        return false;
    }
    if (announceBackup && app.ui)
        app.ui->showMessage(backupAnnouncement(backupPath), QString());
    return true;
}

// What the run leaves for the user to read afterwards.
struct RunReports {
    QString missing;
    QString failed;
    /// Files the user stopped the run before; their rows still ask for it.
    QString stopped;
    RenameRunCounts counts;
    /// Every planned file reached its target.
    bool asPlanned = true;
};

void showRenamedRow(RenameList &list, int row, const QString &finalPath)
{
    setRowFile(list, row, finalPath);
    list.setText(row, colAfter, QString());
    list.setText(row, colExt, QString());
}

// The row follows its file and names the planned target in full, so that
// applying again finishes the job.
void showStrandedRow(RenameList &list, int row, const RenameOutcome &o)
{
    const QString target = fileNameOf(readablePath(o.target));
    const qsizetype dot = extensionDot(target);
    setRowFile(list, row, o.finalPath);
    list.setText(row, colAfter, dot < 0 ? target : target.left(dot));
    list.setText(row, colExt, dot < 0 ? QString() : target.mid(dot + 1));
}

RunReports updateRows(RenameList &list, const QVector<RunRecord> &records, const RenamePlan &plan, ProgressTask &task)
{
    RunReports reports;
    const int steps = plan.stepCount();
    const RenameList::Batch batch(list);
    for (int i = 0; i < records.size(); ++i) {
        const RunRecord &r = records.at(i);
        // The files have moved: the rows follow them all, stopped or not.
        task.advance(steps);
        const RenameOutcome &o = r.outcome;
        const int row = r.row;
        if (o.status == RenameStatus::Done) {
            showRenamedRow(list, row, o.finalPath);
            ++reports.counts.renamed;
            continue;
        }
        const QString source = readablePath(r.request.source);
        if (plan.outcomes.at(i).status == RenameStatus::Planned)
            reports.asPlanned = false;
        switch (o.status) {
        case RenameStatus::Missing:
            reports.missing += source + crlf;
            ++reports.counts.missing;
            break;
        case RenameStatus::Refused:
        case RenameStatus::Failed:
            reports.failed += QStringLiteral("%1（%2）").arg(source, o.reason) + crlf;
            ++reports.counts.failed;
            break;
        case RenameStatus::Stranded:
            showStrandedRow(list, row, o);
            reports.failed += QStringLiteral("%1（%2）").arg(source, o.reason) + crlf;
            ++reports.counts.failed;
            break;
        case RenameStatus::Stopped:
            reports.stopped += source + crlf;
            break;
        default:
            break;
        }
    }
    return reports;
}

// The backup promised the paths of the plan; where files stayed behind, it is
// written again so that it still finds them.
void correctBackupPaths(SaveData &backup, const QVector<RunRecord> &records)
{
    for (const RunRecord &r : records)
        backup.records[r.row - 1].path = readablePath(r.outcome.finalPath);
}

void rewriteBackup(AppState &app, const QString &backupPath, const SaveData &backup)
{
    reportWriteFailure(app, QStringLiteral("バックアップファイルを書き直せませんでした。"), backupPath,
        writeBackupFile(app, backupPath, backup),
        QStringLiteral("名前を変更できなかったファイルの行は、バックアップでは変更後の名前になっています。"));
}

void showRunReports(AppState &app, const RunReports &reports)
{
    if (app.ui && !reports.missing.isEmpty())
        app.ui->showFileReport(QStringLiteral("存在しないファイル"),
            QStringLiteral("以下のファイルが存在しませんでした"), reports.missing);
    if (app.ui && !reports.failed.isEmpty())
        app.ui->showFileReport(QStringLiteral("変更できなかったファイル"),
            QStringLiteral("以下のファイルは名前を変更できませんでした"), reports.failed);
    if (app.ui && !reports.stopped.isEmpty())
        app.ui->showFileReport(QStringLiteral("変更しなかったファイル"),
            QStringLiteral("名前の変更を中止したため、以下のファイルは元の名前のままです"), reports.stopped);
}

// Without its journal a run cut short cannot be put right: the user decides,
// and the safe answer is the default.
bool askToRenameWithoutJournal(AppState &app, const WriteResult &failure)
{
    if (!app.ui)
        return false;
    return app.ui->askYesNoDefaultNo(
        writeFailureText(QStringLiteral("名前の変更を記録するファイルを作成できませんでした。"),
            journalPath(app.dataDir), failure,
            QStringLiteral("記録がないと、名前の変更が停電などで中断したとき、次に起動したときに元に戻せません。\n"
                           "記録なしで名前を変更しますか？")),
        QString());
}

const QString preparingText = QStringLiteral("名前の変更を準備しています");

// The writes before the first move hand the window its turns; the moves,
// which may be stopped, are a task of their own, begun before the first of
// them so that the window stays. No command starts meanwhile, nor while the
// journal's question is open.
class RunProgress {
public:
    RunProgress(AppState &app, qint64 rows)
        : m_app(app)
    {
        m_preparing.emplace(app, preparingText, rows);
    }
    void turn(qint64 done) { task().advance(done); }
    bool beforeMove(int steps, int movesDone)
    {
        if (!m_moving) {
            m_moving.emplace(m_app, QStringLiteral("ファイルの名前を変更しています"), steps, Stopping::Offered);
            m_preparing.reset();
        }
        return m_moving->advance(movesDone);
    }
    ProgressTask &task() { return m_moving ? *m_moving : *m_preparing; }

private:
    AppState &m_app;
    std::optional<ProgressTask> m_preparing;
    std::optional<ProgressTask> m_moving;
};

JournaledRun performUnderJournal(AppState &app, const RenamePlan &plan, RenameCalls &calls, RunProgress &progress)
{
    const QString path = app.dataDir.isEmpty() ? QString() : journalPath(app.dataDir);
    const int steps = plan.stepCount();
    return runJournaledPlan(
        plan, calls, path, [&app](const WriteResult &failure) { return askToRenameWithoutJournal(app, failure); },
        app.fileWrites(), [&progress, steps](int movesDone) { return progress.beforeMove(steps, movesDone); },
        [&progress, &plan] { progress.turn(plan.outcomes.size()); });
}

// What the end of a journaled run could not make sure of.
void reportJournalEnd(AppState &app, const JournaledRun &done)
{
    reportFolderFlushFailure(app, done.folderFlushError);
    if (!done.removal)
        reportWriteFailure(app,
            QStringLiteral("ファイル名の変更は終わりましたが、記録ファイルを削除できませんでした。"),
            journalPath(app.dataDir), done.removal,
            done.finishMark ? QStringLiteral(
                "記録には変更が終わったことを書き込んだので、次に起動したときに元に戻すことはありません。")
                            : QStringLiteral("次に起動したときに「中断されました」と表示されたら、「いいえ」を選ぶと名"
                                             "前はこのままになります。"));
}

// The one run of the renaming: check, plan, backup, perform, report.
RenameEnd runRenames(AppState &app, RenameCalls &calls, const QString &backupPath, bool announceBackup)
{
    // One journal at a time: a run cut short earlier is settled first. While
    // its journal stays, nothing is renamed and the caller keeps the list.
    switch (recoverLastRun(app, calls)) {
    case LastRunJournal::Settled:
    case LastRunJournal::NoDataFolder:
        break;
    case LastRunJournal::Busy:
        if (app.ui)
            app.ui->showWarning(
                QStringLiteral("ほかのウィンドウで名前の変更が進んでいるため、ファイル名を変更できません。\n"
                               "終わってから、もう一度実行してください。"),
                QString());
        return RenameEnd::Cancelled;
    case LastRunJournal::Kept:
    case LastRunJournal::Unreadable:
        return RenameEnd::Cancelled;
    }

    const ForbiddenCharsCheck checked = checkForbiddenChars(app);
    if (!checked.goOn)
        return RenameEnd::Cancelled;

    RenameList &list = app.list;
    const SmallFreesMerged merged;
    // From the plan, which looks up every file, until the rows show where
    // the files are, and their records are freed.
    std::optional<RunProgress> progress;
    progress.emplace(app, list.dataRows());
    QVector<RunRecord> records = recordsOf(list, checked.rowsNotToRename, &progress->task());
    const qsizetype rows = records.size();
    RenamePlan plan = planRecords(records, calls, &progress->task());
    progress->turn(rows);
    // Every refusal is known before the first move: the user decides whether
    // the rest goes on without them, or nothing moves at all.
    const int refused = int(std::count_if(plan.outcomes.cbegin(), plan.outcomes.cend(),
        [](const RenameOutcome &o) { return o.status == RenameStatus::Refused; }));
    if (refused > 0) {
        progress.reset();
        if (!app.renameQuestions || !app.renameQuestions->askRenameRest(refused, refusalList(records, plan)))
            return RenameEnd::Cancelled;
        progress.emplace(app, rows);
    }

    SaveData backup;
    if (!backupPath.isEmpty()) {
        backup = backupRecords(list, pathsAfterPlan(list, records, plan, progress->task()), &progress->task());
        progress->turn(rows);
        if (!writeBackup(app, calls, backupPath, backup, announceBackup, [&progress, rows] { progress->turn(rows); }))
            return RenameEnd::Cancelled;
    }

    JournaledRun done = performUnderJournal(app, plan, calls, *progress);
    if (!done.performed) {
        // Nothing moved: the backup names every file where it is.
        if (!backupPath.isEmpty())
            reportWriteFailure(app, QStringLiteral("バックアップファイルを書き直せませんでした。"), backupPath,
                writeBackupFile(app, backupPath, backupRecords(list, {})));
        return RenameEnd::Cancelled;
    }
    for (int i = 0; i < records.size(); ++i)
        records[i].outcome = std::move(done.outcomes[i]);

    // The rows now describe other files: no earlier step fits them.
    list.clearHistory();
    const RunReports reports = updateRows(list, records, plan, progress->task());
    const bool backupToCorrect = !backupPath.isEmpty() && !reports.asPlanned;
    if (backupToCorrect)
        correctBackupPaths(backup, records);
    freeInSteps(records, progress->task());
    freeInSteps(plan.outcomes, progress->task());
    freeInSteps(plan.groups, progress->task());
    freeInSteps(done.outcomes, progress->task());
    if (!backupToCorrect)
        freeInSteps(backup.records, progress->task());
    progress.reset();
    if (backupToCorrect)
        rewriteBackup(app, backupPath, backup);
    if (app.ui)
        app.ui->showStatus(renameRunText(reports.counts));
    showRunReports(app, reports);
    reportJournalEnd(app, done);
    // Rows the run was stopped before still wait for their renames.
    if (reports.stopped.isEmpty())
        app.state.renamePending = false;
    return RenameEnd::Renamed;
}

} // namespace

RenameCalls &renameCallsOf(const AppState &app)
{
    return app.renameCalls ? *app.renameCalls : systemRenameCalls();
}

QVector<RunRecord> recordsOf(const RenameList &list, const QVector<int> &rowsNotToRename, ProgressTask *task)
{
    const QSet<int> skippedRows(rowsNotToRename.begin(), rowsNotToRename.end());
    QVector<RunRecord> records;
    records.reserve(list.dataRows());
    for (int row = 1; row < list.rows(); ++row) {
        turnNow(task, row);
        if (skippedRows.contains(row))
            continue;
        // The file's real bytes: a Shift_JIS name is renamed as itself.
        const QString path = list.filePath(row);
        if (path.isEmpty())
            continue;
        const QString name = composeNewName(path, list.text(row, colAfter), list.text(row, colExt));
        if (name.isEmpty())
            continue;
        records.append({ row, { path, name }, {} });
    }
    return records;
}

RenamePlan planRecords(const QVector<RunRecord> &records, RenameCalls &calls, ProgressTask *task)
{
    QVector<RenameRequest> requests;
    requests.reserve(records.size());
    for (const RunRecord &r : std::as_const(records)) {
        turnNow(task, int(requests.size()));
        requests.append(r.request);
    }
    return planRenames(
        requests, calls, task ? PlanProgress([task](int done) { task->advance(done); }) : PlanProgress());
}

QString refusalList(const QVector<RunRecord> &records, const RenamePlan &plan)
{
    QString text;
    for (int i = 0; i < records.size(); ++i) {
        const RenameOutcome &planned = plan.outcomes.at(i);
        if (planned.status == RenameStatus::Refused)
            text += QStringLiteral("%1（%2）").arg(readablePath(records.at(i).request.source), planned.reason) + crlf;
    }
    return text;
}

const QVector<ForbiddenChar> &forbiddenChars()
{
    static const QVector<ForbiddenChar> table {
        { QLatin1Char('/'), QChar(0xFF0F) },
        { QLatin1Char('<'), QChar(0xFF1C) },
        { QLatin1Char('>'), QChar(0xFF1E) },
        { QLatin1Char('?'), QChar(0xFF1F) },
        { QLatin1Char('|'), QChar(0xFF5C) },
        { QLatin1Char('\\'), QChar(0xFFE5) },
        { QLatin1Char(','), QChar(0xFF0C) },
        { QLatin1Char(';'), QChar(0xFF1B) },
        { QLatin1Char(':'), QChar(0xFF1A) },
    };
    return table;
}

bool hasForbiddenChars(QStringView text)
{
    // One pass over the text, every new name of the list is checked.
    static const std::array<bool, 0x80> forbidden = [] {
        std::array<bool, 0x80> ascii {};
        for (const ForbiddenChar &f : forbiddenChars())
            ascii[f.character.unicode()] = true;
        return ascii;
    }();
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && forbidden[c.unicode()]; });
}

QString replaceForbiddenChars(const QString &text)
{
    QString result = text;
    for (const ForbiddenChar &f : forbiddenChars())
        result.replace(f.character, f.replacement);
    return result;
}

QString composeNewName(const QString &path, const QString &after, const QString &ext)
{
    QString name;
    composeNewNameInto(name, path, after, ext);
    return name;
}

void composeNewNameInto(QString &name, QStringView path, QStringView after, QStringView ext)
{
    name.resize(0);
    if (after.isEmpty() && ext.isEmpty())
        return;
    // "." and ".." name no file: joined to an extension they would make a
    // hidden "..txt". Kept as typed, they are refused as invalid names.
    if (after == QLatin1String(".") || after == QLatin1String("..")) {
        name.append(after);
        return;
    }
    if (!after.isEmpty() && !ext.isEmpty()) {
        name.append(after).append(QLatin1Char('.')).append(ext);
        return;
    }
    const QStringView current = path.mid(fileNameAt(path));
    const qsizetype dot = extensionDot(current);
    if (ext.isEmpty())
        name.append(after).append(dot < 0 ? QStringView() : current.mid(dot));
    else
        name.append(dot < 0 ? current : current.left(dot)).append(QLatin1Char('.')).append(ext);
}

SaveData backupRecords(const RenameList &list, const QVector<QString> &pathAfterRun, ProgressTask *task)
{
    SaveData data;
    data.count = list.rows();
    data.records.reserve(list.dataRows());
    // A backup of a full list is made before every run: the name is cut
    // where it stands, and an extension the row before had is shared.
    QString lastExt;
    for (int row = 1; row < list.rows(); ++row) {
        turnNow(task, row);
        SaveRecord record;
        record.name = fileNameOf(list.text(row, colPath));
        const int dot = int(record.name.indexOf(QLatin1Char('.')));
        if (dot >= 0) {
            const QStringView ext = QStringView(record.name).mid(dot + 1);
            if (ext != lastExt || lastExt.isNull())
                lastExt = ext.toString();
            record.ext = lastExt;
            record.name.truncate(dot);
        }
        record.path = row < pathAfterRun.size() ? pathAfterRun.at(row) : list.text(row, colPath);
        data.records.append(std::move(record));
    }
    return data;
}

ForbiddenCharsCheck checkForbiddenChars(AppState &app)
{
    RenameList &list = app.list;
    // Converted names are a change of the list like any other, kept when the
    // run then stops before a file is renamed.
    UndoStep step(list, &app.state);
    ForbiddenCharsCheck checked;
    std::optional<ForbiddenCharsAnswer> answer;
    for (int row = 1; row < list.rows(); ++row) {
        if (!hasForbiddenChars(list.textView(row, colAfter)))
            continue;
        const QString after = list.text(row, colAfter);
        if (!answer)
            answer = app.renameQuestions ? app.renameQuestions->askForbiddenChars() : ForbiddenCharsAnswer::Cancel;
        switch (*answer) {
        case ForbiddenCharsAnswer::Convert:
            list.setText(row, colAfter, replaceForbiddenChars(after));
            break;
        case ForbiddenCharsAnswer::LeaveRows:
            checked.rowsNotToRename.append(row);
            break;
        default:
            checked.goOn = false;
            return checked;
        }
    }
    return checked;
}

RenameEnd applyRenames(AppState &app)
{
    return runRenames(app, renameCallsOf(app), QString(), false);
}

RenameEnd backupAndRename(AppState &app)
{
    RenameCalls &calls = renameCallsOf(app);
    switch (app.settings.backupMode) {
    case BackupInDataFolder:
        return runRenames(app, calls, QDir(app.dataDir).filePath(QStringLiteral("Backup.vmr")), true);
    case BackupAsk: {
        if (!app.ui)
            return RenameEnd::NothingRenamed;
        if (!app.ui->askYesNo(
                QStringLiteral("現在の状態に戻せるバックアップファイルを作りますか？"), QStringLiteral("確認")))
            return runRenames(app, calls, QString(), false);
        const QString chosen = app.ui->saveFileName(QStringLiteral("vmr(Vemora Save File)|*.vmr|"),
            QStringLiteral("バックアップファイルの保存"), true, fileDialogFolder(app));
        if (chosen.isEmpty())
            return RenameEnd::NothingRenamed;
        // いいえ to replacing the file with ".vmr" appended ends the step as a
        // cancelled dialog does.
        const QString backupPath = vmrPathToWrite(*app.ui, chosen, QStringLiteral("バックアップファイルの保存"));
        if (backupPath.isEmpty())
            return RenameEnd::NothingRenamed;
        return runRenames(app, calls, backupPath, false);
    }
    default:
        return runRenames(app, calls, QString(), false);
    }
}
