// Cases of renaming on disk: ファイル名の更新 of a listed folder against the
// least a renaming that can be undone and put right after a crash does, and
// a whole folder dropped, numbered and renamed through the window against a
// command-line mass mover's whole process.
#include "benchfiles.h"
#include "benchui.h"
#include "benchwindow.h"
#include "cases.h"
#include "plainrename.h"

#include "app/appstate.h"
#include "app/listoperations.h"
#include "intake/dropintake.h"
#include "rename/renamecommands.h"
#include "serial/serialnumbering.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program. runProcess passes it on so that the child gets
// this process's environment.
extern char **environ;

namespace {

QByteArray pathBytes(const QString &path)
{
    return QFile::encodeName(path);
}

// A file that cannot be opened gives the same empty result as an empty one; renameApplyIn takes
// either as a missing backup.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Entry i - 1 belongs to row i, so the list pairs up by index with the old names and its last
// entry is the new name of row n.
QStringList renamedFileNames(int n)
{
    QStringList names;
    names.reserve(n);
    for (int i = 1; i <= n; ++i)
        names.append(renamedName(i) + QStringLiteral(".txt"));
    return names;
}

// ファイル名の更新 (menu form, answered OK, a backup wanted and written to
// root) of n files in one folder under root, against plainRename of the same
// files, its journal in a data folder beside the program's.
QVector<CaseResult> renameApplyIn(const BenchContext &ctx, const QString &name, const QString &root, double goal)
{
    const int n = ctx.n;
    const QString folder = root + QStringLiteral("/rename");
    const QString backup = root + QStringLiteral("/backup.vmr");
    const QString plainBackup = root + QStringLiteral("/plain-backup.vmr");
    // This stays under ctx.root even when root is elsewhere: in the tmpfs case the files and the
    // backup lie in /dev/shm, the baseline's journal does not.
    const QString plainData = ctx.root + QStringLiteral("/plain-data");
    const QStringList names = benchNames(n);
    const QStringList newNames = renamedFileNames(n);
    AppState &app = benchApp();
    BenchUserInterface &ui = benchQuestions();
    // The lambdas below share these three by reference. A later failure overwrites an earlier one,
    // and the backups hold the bytes of each side's latest trial, since tidy deletes the files
    // themselves.
    QString failure;
    QByteArray oursBackup;
    QByteArray baseBackup;
    if (!QDir().mkpath(plainData))
        return caseFailed(name, QStringLiteral("cannot create %1").arg(plainData));

    auto createFolder = [&]() {
        if (!freshFolder(folder) || !createFiles(folder, names))
            failure = QStringLiteral("cannot create files");
    };
    auto ours = [&]() {
        // The count is shared by prepare and tidy, which run after this lambda has returned. They
        // therefore hold the pointer by value, while the other captures refer to variables of
        // renameApplyIn that outlive the trials.
        auto paints = std::make_shared<int>(0);
        Trial t;
        t.prepare = [&, paints]() {
            createFolder();
            QFile::remove(backup);
            fillRows(app, folder, n);
            markRenamePending(app);
            ui.saveName = backup;
            ui.reports = 0;
            flushFileSystemOf(root);
            // Events left over from filling the list are handled before the paint count is taken,
            // so that a paint caused by the setup is not credited to the command.
            settleEvents();
            *paints = gridPaints();
        };
        t.run = [&]() { applyRenamesCommand(app, false); };
        t.tidy = [&, paints]() {
            const QString last = folder + QLatin1Char('/') + newNames.last();
            // Row n is the last file, so its path shows that the list took over the new names up
            // to the end. The reports were set to 0 in prepare; a count here comes from the run.
            if (app.state.renamePending || app.list.text(n, colPath) != last || ui.reports != 0)
                failure = QStringLiteral("the renaming did not rename every file");
            const QString mismatch = folderMismatch(folder, newNames);
            if (!mismatch.isEmpty())
                failure = mismatch;
            // The bytes must be read before the file is removed below, as they are compared with
            // the baseline's once the trials are over.
            oursBackup = fileBytes(backup);
            if (oursBackup.isEmpty())
                failure = QStringLiteral("no backup file was written");
            // An unchanged count means that the command returned without showing its result, which
            // would leave the painting out of the comparison.
            if (gridPaints() == *paints)
                failure = QStringLiteral("the grid was not painted");
            removeFolder(folder);
            QFile::remove(backup);
        };
        return t;
    };

    // One job serves all baseline trials: plainRename takes it as const, and prepare creates the
    // same files again each time.
    PlainRenameJob job;
    job.folder = pathBytes(folder).toStdString();
    job.dataFolder = pathBytes(plainData).toStdString();
    job.backupPath = pathBytes(plainBackup);
    job.backupFolder = pathBytes(root);
    job.currentNames = names;
    for (int i = 0; i < n; ++i) {
        job.from.push_back(pathBytes(names.at(i)).toStdString());
        job.to.push_back(pathBytes(newNames.at(i)).toStdString());
        // The backup records the path after the move beside the name before it. Both must match
        // what the program writes, or the comparison of the two backups fails.
        job.pathsAfter.append(folder + QLatin1Char('/') + newNames.at(i));
    }
    auto base = [&]() {
        Trial t;
        t.prepare = [&]() {
            createFolder();
            QFile::remove(plainBackup);
            flushFileSystemOf(root);
        };
        t.run = [&]() {
            const QString why = plainRename(job);
            if (!why.isEmpty())
                failure = why;
        };
        t.tidy = [&]() {
            const QString mismatch = folderMismatch(folder, newNames);
            // The prefix tells this side's mismatch from the program's, as both end up in the same
            // failure text.
            if (!mismatch.isEmpty())
                failure = QStringLiteral("the baseline: ") + mismatch;
            baseBackup = fileBytes(plainBackup);
            removeFolder(folder);
            QFile::remove(plainBackup);
        };
        return t;
    };

    const CaseResult result = compareTrials(name, n, goal, ours, base, ctx.timing);
    // The baseline does the same work: its backup holds the same bytes.
    if (failure.isEmpty() && oursBackup != baseBackup)
        failure = QStringLiteral("the baseline's backup differs from the program's");
    return checkedResult(result, failure);
}

QVector<CaseResult> renameApply(const BenchContext &ctx)
{
    return renameApplyIn(ctx, QStringLiteral("rename-apply"), ctx.root, 1.15);
}

QVector<CaseResult> renameApplyTmpfs(const BenchContext &ctx)
{
    const QString name = QStringLiteral("rename-apply-tmpfs");
    if (!QFileInfo(QStringLiteral("/dev/shm")).isDir())
        return caseSkipped(name, QStringLiteral("/dev/shm is missing"));
    // The folder is deleted when shm goes out of scope, so shm has to live until renameApplyIn has
    // returned.
    QTemporaryDir shm(QStringLiteral("/dev/shm/vemora-bench-XXXXXX"));
    if (!shm.isValid())
        return caseSkipped(name, QStringLiteral("/dev/shm cannot be written"));
    return renameApplyIn(ctx, name, shm.path(), 1.3);
}

// The exit code of program run with args, or -1 when it did not run or end.
int runProcess(const QString &program, const QStringList &args)
{
    // posix_spawn does not search PATH, so program has to be a path. The arguments reach the child
    // without a shell, which keeps a "*" in them as it is.
    std::vector<QByteArray> bytes { pathBytes(program) };
    for (const QString &arg : args)
        bytes.push_back(pathBytes(arg));
    std::vector<char *> argv;
    // argv borrows the buffers in bytes, so bytes must be complete before this loop and stay
    // unchanged until the child is started.
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A child ended by a signal has no exit code and gives -1, which callers testing for 0 see as
    // a failure too.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A folder of n files dropped onto the empty list, 連番入力 of 変換後 with
// "2026_<o>" (the preview shown), then ファイル名の更新 with a backup: every file
// gets "2026_" in front of its name. Against a command-line mass mover's
// whole process giving the same files the same names. Afterwards the folder
// must hold every file under its new name and nothing else.
QVector<CaseResult> folderRename(const BenchContext &ctx)
{
    const int n = ctx.n;
    const QString folder = ctx.root + QStringLiteral("/一括");
    const QString backup = ctx.root + QStringLiteral("/folder-backup.vmr");
    const QString mover = QCoreApplication::applicationDirPath() + QStringLiteral("/vemora-bench-mover");
    const QStringList names = benchNames(n);
    QStringList newNames;
    for (const QString &name : names)
        newNames.append(QStringLiteral("2026_") + name);
    AppState &app = benchApp();
    BenchUserInterface &ui = benchQuestions();
    QString failure;
    // Checked before the trials so that a mover that was not built is reported by name, not as a
    // failed run.
    if (!QFileInfo(mover).isExecutable())
        return caseFailed(QStringLiteral("folder-rename"), QStringLiteral("%1 is missing").arg(mover));

    auto createFolder = [&]() {
        if (!freshFolder(folder) || !createFiles(folder, names))
            failure = QStringLiteral("cannot create files");
        flushFileSystemOf(ctx.root);
    };
    auto ours = [&]() {
        Trial t;
        t.prepare = [&]() {
            createFolder();
            // The list must start empty, because the drop in run fills it and tidy expects exactly
            // n rows.
            app.list.clear();
            resetList(app);
            QFile::remove(backup);
            ui.saveName = backup;
            ui.reports = 0;
            setBenchSerialTemplate(QStringLiteral("2026_<o>"));
        };
        t.run = [&]() {
            // The order matters: the drop creates the rows, the selection tells the numbering
            // which cells to fill, and the renaming takes its new names from those cells.
            dropPaths(app, { folder });
            app.list.selectBlock(1, colAfter, app.list.rows() - 1, colAfter);
            runSerialNumbering(app);
            applyRenamesCommand(app, false);
        };
        t.tidy = [&]() {
            // The template is set for this case alone; clearing it keeps it from reaching later
            // numbering.
            setBenchSerialTemplate(QString());
            if (app.list.dataRows() != n || app.state.renamePending || ui.reports != 0 || !QFile::exists(backup))
                failure = QStringLiteral("the window did not rename every file");
            const QString mismatch = folderMismatch(folder, newNames);
            if (!mismatch.isEmpty())
                failure = mismatch;
            removeFolder(folder);
            QFile::remove(backup);
        };
        return t;
    };
    auto base = [&]() {
        Trial t;
        t.prepare = createFolder;
        t.run = [&]() {
            // The pattern must give the same names as the "2026_" prefix above: for 講義資料_7.txt the
            // "*" matches 7, "#1" puts it back, and the result is 2026_講義資料_7.txt. The mover
            // passes over names that do not match and still exits with 0, so folderMismatch in
            // tidy has to catch those.
            const QStringList args
                = { folder, QStringLiteral("講義資料_*.txt"), QStringLiteral("2026_講義資料_#1.txt") };
            if (runProcess(mover, args) != 0)
                failure = QStringLiteral("the mover failed");
        };
        t.tidy = [&]() {
            const QString mismatch = folderMismatch(folder, newNames);
            if (!mismatch.isEmpty())
                failure = QStringLiteral("the mover: ") + mismatch;
            removeFolder(folder);
        };
        return t;
    };
    const CaseResult result = compareTrials(QStringLiteral("folder-rename"), n, 1.0, ours, base, ctx.timing);
    return checkedResult(result, failure);
}

} // namespace

// The names are repeated in the case functions, which put them into their results, so a change has
// to be made in both places.
QVector<BenchCase> renameCases()
{
    return {
        { QStringLiteral("rename-apply"), renameApply },
        { QStringLiteral("rename-apply-tmpfs"), renameApplyTmpfs },
        { QStringLiteral("folder-rename"), folderRename },
    };
}
