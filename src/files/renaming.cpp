#include "files/renaming.h"

#include "app/appstate.h"
#include "app/filedialogfolder.h"
#include "app/userinterface.h"
#include "files/journal.h"
#include "files/renamecalls.h"
#include "files/renameplan.h"
#include "files/renamequestions.h"
#include "files/savefile.h"
#include "list/celledit.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

const QString crlf = QStringLiteral("\r\n");

QString withVmrExtension(const QString &path)
{
    if (nameOfPath(path).contains(QLatin1String(".vmr")))
        return path;
    return path + QLatin1String(".vmr");
}

// Names the folder the backup really went to: on Linux that is rarely the
// program's own folder, and there is no Vemora.exe to point at.
QString backupAnnouncement(const QString &backupPath)
{
    const QFileInfo backup(backupPath);
    return QStringLiteral("%1に%2を作成しました。\n"
                          "ファイルの位置、名前などを変更すると正常に修復されないので注意してください。")
        .arg(QDir::toNativeSeparators(backup.absolutePath()), backup.fileName());
}

// The one run of the renaming: check, plan, backup, perform, report.
void runRenames(
    AppState &app, bool &renameCancelled, RenameCalls &calls, const QString &backupPath, bool announceBackup)
{
    commitCellEdit(app);
    // One journal at a time: a run cut short earlier is settled first.
    if (!recoverLastRun(app, calls))
        return;

    QVector<int> rowsNotToRename;
    checkForbiddenChars(app, renameCancelled, rowsNotToRename);
    if (renameCancelled)
        return;
    const QSet<int> skippedRows(rowsNotToRename.begin(), rowsNotToRename.end());

    RenameList &list = app.list;
    QVector<RenameRequest> requests;
    QVector<int> requestRows;
    for (int row = 1; row < list.rows(); ++row) {
        if (skippedRows.contains(row))
            continue;
        const QString path = list.text(row, colPath);
        if (path.isEmpty())
            continue;
        const QString name = composeNewName(path, list.text(row, colAfter), list.text(row, colExt));
        if (name.isEmpty())
            continue;
        requests.append({ path, name });
        requestRows.append(row);
    }
    const RenamePlan plan = planRenames(requests, calls);

    // Field 3 of the backup: where each file is to be after this run.
    QVector<QString> pathAfterRun(list.rows());
    for (int row = 1; row < list.rows(); ++row)
        pathAfterRun[row] = list.text(row, colPath);
    for (int i = 0; i < plan.outcomes.size(); ++i) {
        if (plan.outcomes.at(i).status == RenameStatus::Planned)
            pathAfterRun[requestRows.at(i)] = plan.outcomes.at(i).target;
    }
    SaveData backup;
    if (!backupPath.isEmpty()) {
        backup = backupRecords(list, pathAfterRun);
        // Its folder is flushed with the journal's, before the first move.
        if (!writeSaveData(backupPath, backup, FolderSync::ByCaller))
            return;
        if (announceBackup && app.ui)
            app.ui->showMessage(backupAnnouncement(backupPath), QString());
    }

    const QVector<RenameOutcome> outcomes
        = performJournaledPlan(plan, calls, app.dataDir.isEmpty() ? QString() : journalPath(app.dataDir),
            backupPath.isEmpty() ? QStringList() : QStringList { backupPath });

    QString missing;
    QString failed;
    bool asPlanned = true;
    for (int i = 0; i < outcomes.size(); ++i) {
        const RenameOutcome &o = outcomes.at(i);
        const int row = requestRows.at(i);
        const QString source = requests.at(i).source;
        if (o.status == RenameStatus::Done) {
            list.setText(row, colPath, o.finalPath);
            list.setText(row, colBefore, nameOfPath(o.finalPath));
            list.setText(row, colAfter, QString());
            list.setText(row, colExt, QString());
            continue;
        }
        if (plan.outcomes.at(i).status == RenameStatus::Planned)
            asPlanned = false;
        switch (o.status) {
        case RenameStatus::Missing:
            missing += source + crlf;
            break;
        case RenameStatus::Refused:
        case RenameStatus::Failed:
            failed += QStringLiteral("%1（%2）").arg(source, o.reason) + crlf;
            break;
        case RenameStatus::Stranded: {
            // The row follows its file and names the planned target in full,
            // so that applying again finishes the job.
            const QString target = nameOfPath(o.target);
            const int dot = target.lastIndexOf(QLatin1Char('.'));
            list.setText(row, colPath, o.finalPath);
            list.setText(row, colBefore, nameOfPath(o.finalPath));
            list.setText(row, colAfter, dot > 0 ? target.left(dot) : target);
            list.setText(row, colExt, dot > 0 ? target.mid(dot + 1) : QString());
            failed += QStringLiteral("%1（%2）").arg(source, o.reason) + crlf;
            break;
        }
        default:
            break;
        }
    }

    // The backup promised the paths of the plan; where files stayed behind, it
    // is written again so that it still finds them.
    if (!backupPath.isEmpty() && !asPlanned) {
        for (int i = 0; i < outcomes.size(); ++i)
            backup.records[requestRows.at(i) - 1].path = outcomes.at(i).finalPath;
        writeSaveData(backupPath, backup);
    }

    if (app.ui && !missing.isEmpty())
        app.ui->showFileReport(
            QStringLiteral("存在しないファイル"), QStringLiteral("以下のファイルが存在しませんでした"), missing);
    if (app.ui && !failed.isEmpty())
        app.ui->showFileReport(QStringLiteral("変更できなかったファイル"),
            QStringLiteral("以下のファイルは名前を変更できませんでした"), failed);

    app.state.renamePending = false;
}

} // namespace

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

bool hasForbiddenChars(const QString &text)
{
    // One pass over the text, every new name of the list is checked.
    const QVector<ForbiddenChar> &table = forbiddenChars();
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            continue;
        for (const ForbiddenChar &f : table) {
            if (c == f.character)
                return true;
        }
    }
    return false;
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
    if (after.isEmpty() && ext.isEmpty())
        return QString();
    // "." and ".." name no file: joined to an extension they would make a
    // hidden "..txt". Kept as typed, they are refused as invalid names.
    if (after == QLatin1String(".") || after == QLatin1String(".."))
        return after;
    if (!after.isEmpty() && !ext.isEmpty())
        return after + QLatin1Char('.') + ext;
    const QString current = nameOfPath(path);
    const int dot = current.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > 0;
    if (ext.isEmpty())
        return hasExtension ? after + current.mid(dot) : after;
    return (hasExtension ? current.left(dot) : current) + QLatin1Char('.') + ext;
}

QString composeNewPath(const QString &path, const QString &after, const QString &ext)
{
    const QString name = composeNewName(path, after, ext);
    return name.isEmpty() ? QString() : folderOfPath(path) + name;
}

SaveData backupRecords(const RenameList &list, const QVector<QString> &pathAfterRun)
{
    SaveData data;
    data.count = list.rows();
    data.records.reserve(list.dataRows());
    // A backup of a full list is made before every run: the name is cut
    // where it stands, and an extension the row before had is shared.
    QString lastExt;
    for (int row = 1; row < list.rows(); ++row) {
        SaveRecord record;
        record.name = nameOfPath(list.text(row, colPath));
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

void checkForbiddenChars(AppState &app, bool &renameCancelled, QVector<int> &rowsNotToRename)
{
    RenameList &list = app.list;
    std::optional<ForbiddenCharsAnswer> answer;
    for (int row = 1; row < list.rows(); ++row) {
        const QString after = list.text(row, colAfter);
        if (!hasForbiddenChars(after))
            continue;
        if (!answer)
            answer = app.renameQuestions ? app.renameQuestions->askForbiddenChars() : ForbiddenCharsAnswer::Cancel;
        switch (*answer) {
        case ForbiddenCharsAnswer::Convert:
            list.setText(row, colAfter, replaceForbiddenChars(after));
            break;
        case ForbiddenCharsAnswer::LeaveRows:
            rowsNotToRename.append(row);
            break;
        default:
            renameCancelled = true;
            return;
        }
    }
}

void applyRenames(AppState &app, bool &renameCancelled)
{
    applyRenames(app, renameCancelled, systemRenameCalls());
}

void applyRenames(AppState &app, bool &renameCancelled, RenameCalls &calls)
{
    runRenames(app, renameCancelled, calls, QString(), false);
}

void backupAndRename(AppState &app, bool &renameCancelled)
{
    backupAndRename(app, renameCancelled, systemRenameCalls());
}

void backupAndRename(AppState &app, bool &renameCancelled, RenameCalls &calls)
{
    switch (app.settings.backupMode) {
    case BackupInDataFolder:
        runRenames(app, renameCancelled, calls, QDir(app.dataDir).filePath(QStringLiteral("Backup.vmr")), true);
        return;
    case BackupAsk: {
        if (!app.ui)
            return;
        if (!app.ui->askYesNo(
                QStringLiteral("現在の状態に戻せるバックアップファイルを作りますか？"), QStringLiteral("確認"))) {
            runRenames(app, renameCancelled, calls, QString(), false);
            return;
        }
        const QString chosen = app.ui->saveFileName(QStringLiteral("vmr(Vemora Save File)|*.vmr|"),
            QStringLiteral("バックアップファイルの保存"), true, fileDialogFolder(app));
        if (chosen.isEmpty())
            return;
        const QString backupPath = withVmrExtension(chosen);
        // The dialog asked about the name without the extension; the backup
        // must not replace another file unasked. いいえ ends the step as a
        // cancelled dialog does.
        if (backupPath != chosen && QFileInfo::exists(backupPath)
            && !app.ui->askYesNo(QStringLiteral("%1 は既に存在します。\n上書きしますか？").arg(nameOfPath(backupPath)),
                QStringLiteral("バックアップファイルの保存")))
            return;
        runRenames(app, renameCancelled, calls, backupPath, false);
        return;
    }
    default:
        runRenames(app, renameCancelled, calls, QString(), false);
        return;
    }
}
