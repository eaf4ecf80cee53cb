// Cases of the commands that work on files: renaming, a folder drop, and
// reading and writing save files, each on the main window's state.
#include "benchfiles.h"
#include "benchui.h"
#include "benchwindow.h"
#include "cases.h"

#include "app/appstate.h"
#include "app/listoperations.h"
#include "intake/dropintake.h"
#include "intake/savefile.h"
#include "rename/renamecommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The encoded form system calls take. Used inline, the temporary array lives until the end of the
// full expression, long enough for the call that gets its constData().
QByteArray pathBytes(const QString &path)
{
    return QFile::encodeName(path);
}

// What a preparation wrote goes to disk before the timing starts, so that a
// flush of the timed command does not pay for it.
void flushFileSystemOf(const QString &folder)
{
    // syncfs needs just some handle on the file system, and flushes all of it, not the folder
    // alone. If the folder cannot be opened, the flush is left out and the case goes on.
    const int fd = ::open(pathBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::syncfs(fd);
    ::close(fd);
}

// ファイル名の更新 (menu form, answered OK, a backup wanted and written to
// root) of n files in one folder under root, against a loop of
// renameat2(RENAME_NOREPLACE) by a handle on the folder over the same names.
QVector<CaseResult> renameApplyIn(const BenchContext &ctx, const QString &name, const QString &root, double goal)
{
    const int n = ctx.n;
    const QString folder = root + QStringLiteral("/rename");
    const QString backup = root + QStringLiteral("/backup.vmr");
    const QStringList names = benchNames(n);
    AppState &app = benchApp();
    BenchUserInterface &ui = benchQuestions();
    // Both sides write to this one text, and a later failure replaces an earlier one. It is never
    // cleared, so a single bad trial is enough for checkedResult to withhold the result.
    QString failure;

    auto createFolder = [&]() {
        if (!freshFolder(folder) || !createFiles(folder, names))
            failure = QStringLiteral("cannot create files");
    };
    auto ours = [&]() {
        // Shared by prepare and tidy, which are called after this lambda has returned; a plain
        // local captured by reference would be gone by then.
        auto paints = std::make_shared<int>(0);
        Trial t;
        t.prepare = [&, paints]() {
            // A run uses up the old names, so every trial starts from newly created files.
            createFolder();
            // The backup must be absent beforehand, or the check in tidy could be met by the file
            // of an earlier trial.
            QFile::remove(backup);
            fillRows(app, folder, n);
            markRenamePending(app);
            ui.saveName = backup;
            ui.reports = 0;
            // Has to follow the creation of the files, whose writes it is meant to get out of the
            // way. The events are settled after it, so that paints owed to the preparation are
            // over before the count is taken.
            flushFileSystemOf(root);
            settleEvents();
            *paints = gridPaints();
        };
        t.run = [&]() { applyRenamesCommand(app, false); };
        t.tidy = [&, paints]() {
            // The last row stands for all of them: with n = 5460 it is 第5460回_講義.txt. The file on
            // disk and the path in the list must both have the new name, the rename must no longer
            // be pending, and no report may have been shown.
            const QString last = folder + QLatin1Char('/') + renamedName(n) + QStringLiteral(".txt");
            if (app.state.renamePending || !QFile::exists(last) || app.list.text(n, colPath) != last || ui.reports != 0)
                failure = QStringLiteral("the renaming did not rename every file");
            if (!QFile::exists(backup))
                failure = QStringLiteral("no backup file was written");
            // The count only grows, so an equal value means that nothing was painted since
            // prepare.
            if (gridPaints() == *paints)
                failure = QStringLiteral("the grid was not painted");
            removeFolder(folder);
            QFile::remove(backup);
        };
        return t;
    };

    // Both name lists are encoded here, ahead of the trials, so that the timed loop holds system
    // calls and no string conversion.
    std::vector<std::string> from;
    std::vector<std::string> to;
    for (int i = 1; i <= n; ++i) {
        // names starts at 0 while the rows start at 1: row 1 pairs names.at(0) with
        // renamedName(1).
        from.push_back(pathBytes(names.at(i - 1)).toStdString());
        to.push_back(pathBytes(renamedName(i) + QStringLiteral(".txt")).toStdString());
    }
    auto base = [&]() {
        Trial t;
        t.prepare = [&]() {
            createFolder();
            flushFileSystemOf(root);
        };
        t.run = [&]() {
            // Opened inside the timed part, so the baseline pays for it. The names are relative to
            // this handle, which spares resolving the folder's path again for each file.
            const int dir = ::open(pathBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            for (size_t i = 0; i < from.size(); ++i) {
                // RENAME_NOREPLACE makes the call fail when the new name is taken, so no file is
                // overwritten unnoticed.
                if (::renameat2(dir, from[i].c_str(), dir, to[i].c_str(), RENAME_NOREPLACE) != 0)
                    failure = QStringLiteral("renameat2 failed");
            }
            ::close(dir);
        };
        t.tidy = [&]() { removeFolder(folder); };
        return t;
    };

    const CaseResult result = compareTrials(name, n, goal, ours, base, ctx.timing);
    return checkedResult(result, failure);
}

QVector<CaseResult> renameApply(const BenchContext &ctx)
{
    // Files and backup both go under the benchmark's own root.
    return renameApplyIn(ctx, QStringLiteral("rename-apply"), ctx.root, 1.15);
}

QVector<CaseResult> renameApplyTmpfs(const BenchContext &ctx)
{
    const QString name = QStringLiteral("rename-apply-tmpfs");
    if (!QFileInfo(QStringLiteral("/dev/shm")).isDir())
        return caseSkipped(name, QStringLiteral("/dev/shm is missing"));
    // The X's are replaced to make a unique folder. The object deletes it with its contents when
    // it goes out of scope, which is after renameApplyIn has finished with it.
    QTemporaryDir shm(QStringLiteral("/dev/shm/vemora-bench-XXXXXX"));
    if (!shm.isValid())
        return caseSkipped(name, QStringLiteral("/dev/shm cannot be written"));
    // Passing the temporary folder as root puts the backup on the same file system as the files.
    return renameApplyIn(ctx, name, shm.path(), 1.3);
}

// 現在の状態を保存 of n rows against the same safe replace of the same bytes
// written with plain system calls: a temporary file in the folder, write,
// fdatasync, rename over the file, fsync of the folder.
QVector<CaseResult> saveWrite(const BenchContext &ctx)
{
    const int n = ctx.n;
    const QString path = ctx.root + QStringLiteral("/list.vmr");
    AppState &app = benchApp();
    fillRows(app, sharedFilesFolder(ctx), n);
    // The scripted file dialog answers with this path when the save command asks for one.
    benchQuestions().saveName = path;
    // Encoded once, before any timing. The same bytes are what the baseline writes and what the
    // program's file is compared with, so both sides must produce identical contents.
    const QByteArray bytes = encodeSaveData(listRecords(app.list));
    const QByteArray target = pathBytes(path);
    const QByteArray temporary = pathBytes(path + QStringLiteral(".new"));
    const QByteArray folder = pathBytes(ctx.root);
    QString failure;

    auto ours = [&]() {
        Trial t;
        t.prepare = [&]() { flushFileSystemOf(ctx.root); };
        t.run = [&]() { saveListCommand(app); };
        t.tidy = [&]() {
            QFile file(path);
            // Reads the whole file back after the timing; a file that is short, longer or
            // different in one byte fails the case.
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes)
                failure = QStringLiteral("the save file does not hold the list's records");
        };
        return t;
    };
    auto base = [&]() {
        Trial t;
        t.prepare = [&]() { flushFileSystemOf(ctx.root); };
        t.run = [&]() {
            // O_EXCL needs the temporary name to be free. The rename below moves the file away
            // each time, which frees the name for the next trial.
            const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            // The data is flushed before the rename, so that after a crash the final name does not
            // stand for a file with contents still unwritten. A short write counts as a failure
            // too.
            if (fd < 0 || ::write(fd, bytes.constData(), bytes.size()) != bytes.size() || ::fdatasync(fd) != 0)
                failure = QStringLiteral("cannot write");
            ::close(fd);
            if (::rename(temporary.constData(), target.constData()) != 0)
                failure = QStringLiteral("cannot rename");
            // The rename is an entry in the folder, so the folder itself is synced to make the
            // replacement last.
            const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::fsync(dir);
            ::close(dir);
        };
        return t;
    };
    const CaseResult result = compareTrials(QStringLiteral("save-write"), n, 1.0, ours, base, ctx.timing);
    QFile::remove(path);
    return checkedResult(result, failure);
}

// vmrファイルを取り込む of a save file of n rows into the empty list, against
// read(2) of the file and decoding it from code page 932.
QVector<CaseResult> saveRead(const BenchContext &ctx)
{
    const int n = ctx.n;
    const QString folder = sharedFilesFolder(ctx);
    const QString path = ctx.root + QStringLiteral("/read.vmr");
    AppState &app = benchApp();
    BenchUserInterface &ui = benchQuestions();
    // These rows serve only to produce the save file; prepare empties the list again before each
    // read.
    fillRows(app, folder, n);
    if (!writeSaveData(path, listRecords(app.list)))
        return caseFailed(QStringLiteral("save-read"), QStringLiteral("cannot write the save file"));
    const QByteArray file = pathBytes(path);
    QString failure;

    auto ours = [&]() {
        auto paints = std::make_shared<int>(0);
        Trial t;
        t.prepare = [&, paints]() {
            app.list.clear();
            resetList(app);
            // Completes the empty list before the events are settled, so that its repaint is not
            // taken for that of the command.
            renumberRows(app.list);
            ui.openName = path;
            ui.reports = 0;
            settleEvents();
            *paints = gridPaints();
        };
        t.run = [&]() { readListCommand(app); };
        t.tidy = [&, paints]() {
            // Checks the row count and the path in row n, which comes out right only if the file
            // was read to its end and its text decoded correctly.
            if (app.list.dataRows() != n || ui.reports != 0
                || app.list.text(n, colPath) != folder + QLatin1Char('/') + benchFileName(n))
                failure = QStringLiteral("the list does not hold the file's rows");
            if (gridPaints() == *paints)
                failure = QStringLiteral("the grid was not painted");
        };
        return t;
    };
    // Needs no prepare or tidy, since reading leaves the file as it was.
    auto base = [&]() {
        Trial t;
        t.run = [&]() {
            const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
            struct stat st;
            if (fd < 0 || ::fstat(fd, &st) != 0) {
                failure = QStringLiteral("cannot read");
                return;
            }
            // Sized from fstat and left unfilled, as read overwrites it; got is compared with the
            // size below, so a partial read does not pass.
            QByteArray bytes(st.st_size, Qt::Uninitialized);
            const ssize_t got = ::read(fd, bytes.data(), bytes.size());
            ::close(fd);
            QStringDecoder decoder("windows-31j");
            // decode returns a proxy, and turning it into a QString does the actual decoding.
            // Storing the text here keeps that work inside the timed part.
            const QString text = decoder.decode(bytes);
            // The n-th name stands near the end of the file, so finding it shows that the decoding
            // got that far.
            if (got != bytes.size() || !text.contains(benchFileName(n)))
                failure = QStringLiteral("cannot read or decode");
        };
        return t;
    };
    const CaseResult result = compareTrials(QStringLiteral("save-read"), n, 1.0, ours, base, ctx.timing);
    QFile::remove(path);
    return checkedResult(result, failure);
}

// A drop of one folder holding n files onto the empty list, against
// readdir and lstat of every entry of the same folder.
QVector<CaseResult> folderIntake(const BenchContext &ctx)
{
    const int n = ctx.n;
    const QString folder = ctx.root + QStringLiteral("/講義フォルダ");
    // Created once for all trials, because both sides only read the folder.
    if (!freshFolder(folder) || !createFiles(folder, benchNames(n)))
        return caseFailed(QStringLiteral("folder-intake"), QStringLiteral("cannot create the folder"));
    const std::string folderBytes = pathBytes(folder).toStdString();
    AppState &app = benchApp();
    BenchUserInterface &ui = benchQuestions();
    QString failure;

    auto ours = [&]() {
        auto paints = std::make_shared<int>(0);
        Trial t;
        t.prepare = [&, paints]() {
            app.list.clear();
            resetList(app);
            renumberRows(app.list);
            ui.reports = 0;
            settleEvents();
            *paints = gridPaints();
        };
        t.run = [&]() { dropPaths(app, { folder }); };
        t.tidy = [&, paints]() {
            // Row n must hold the n-th file, so the order is checked along with the count. Names
            // padded to four digits sort as text in the order of their numbers up to 9999: 0999
            // comes before 1000.
            if (app.list.dataRows() != n || app.list.text(n, colPath) != folder + QLatin1Char('/') + benchFileName(n)
                || !app.state.listHasFiles || ui.reports != 0)
                failure = QStringLiteral("the drop did not fill a row for every file");
            if (gridPaints() == *paints)
                failure = QStringLiteral("the grid was not painted");
        };
        return t;
    };
    auto base = [&]() {
        Trial t;
        t.run = [&]() {
            DIR *dir = ::opendir(folderBytes.c_str());
            int files = 0;
            // With a folder that could not be opened the loop is skipped, files stays 0, and the
            // comparison with n reports it.
            while (dir) {
                const dirent *entry = ::readdir(dir);
                if (!entry)
                    break;
                // Passes over the . and .. entries; the bench files do not begin with a dot.
                if (entry->d_name[0] == '.')
                    continue;
                const std::string path = folderBytes + '/' + entry->d_name;
                struct stat st;
                // lstat does not follow symbolic links, so a link is not counted as a regular
                // file.
                if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                    ++files;
            }
            if (dir)
                ::closedir(dir);
            if (files != n)
                failure = QStringLiteral("the walk did not find every file");
        };
        return t;
    };
    const CaseResult result = compareTrials(QStringLiteral("folder-intake"), n, 1.3, ours, base, ctx.timing);
    removeFolder(folder);
    return checkedResult(result, failure);
}

// Dropping files onto a listed half of them: size / 2 rows listed, size
// files dropped, the listed half left out (scaling; the list ends with size
// rows).
QVector<CaseResult> dropDedup(const BenchContext &ctx)
{
    const QString folder = sharedFilesFolder(ctx);
    AppState &app = benchApp();
    BenchUserInterface &ui = benchQuestions();
    QString failure;
    // Builds a trial for any size up to the number of files in the shared folder. size and paths
    // are captured by value, as the steps run after make has returned; a reference to either would
    // dangle.
    auto make = [&](int size) {
        auto paths = std::make_shared<QStringList>();
        Trial t;
        t.prepare = [&, paths, size]() {
            // For size 100 this lists files 1 to 50, and the drop then brings 1 to 100: 50 are
            // left out, 50 are added, and 100 rows remain.
            fillRows(app, folder, size / 2);
            for (int i = 1; i <= size; ++i)
                paths->append(folder + QLatin1Char('/') + benchFileName(i));
            ui.reports = 0;
        };
        t.run = [&, paths]() { dropPaths(app, *paths); };
        t.tidy = [&, paths, size]() {
            // Exactly one report is expected, for the files left out. The last dropped path must
            // be in the last row, so new files have to follow the listed ones in the order of the
            // drop.
            if (app.list.dataRows() != size || ui.reports != 1 || app.list.text(size, colPath) != paths->last())
                failure = QStringLiteral("the drop did not leave out exactly the listed files");
        };
        return t;
    };
    QVector<CaseResult> results = compareScaling(QStringLiteral("drop-dedup"), ctx.n, 1.2, make, ctx.timing);

    // The same drop at full size against what it cannot do without: looking
    // each dropped path up among the listed ones, and a stat of each new one.
    const int n = ctx.n;
    // Built outside the trial, so the baseline is not charged for putting the paths together.
    QStringList dropped;
    for (int i = 1; i <= n; ++i)
        dropped.append(folder + QLatin1Char('/') + benchFileName(i));
    auto base = [&]() {
        Trial t;
        t.run = [&]() {
            QSet<QString> listed;
            // Filling the set is part of the timed work, as the lookup cannot be done without it.
            for (int i = 0; i < n / 2; ++i)
                listed.insert(dropped.at(i));
            int added = 0;
            struct stat st;
            for (const QString &path : std::as_const(dropped)) {
                // The lookup comes first, so stat is called only for paths that are not listed.
                if (!listed.contains(path) && ::stat(pathBytes(path).constData(), &st) == 0)
                    ++added;
            }
            // Written as n - n / 2 to hold for odd n as well: 5 files give 2 listed and 3 new.
            if (added != n - n / 2)
                failure = QStringLiteral("the plain lookup did not find the new files");
        };
        return t;
    };
    results.append(compareTrials(
        QStringLiteral("drop-dedup-stat"), n, 1.3, [&] { return make(n); }, base, ctx.timing));
    // failure covers the scaling trials and the comparison with stat, so a fault in either one
    // withholds the results of both.
    if (!failure.isEmpty())
        return caseFailed(QStringLiteral("drop-dedup"), failure);
    return results;
}

} // namespace

QVector<BenchCase> fileCases()
{
    // drop-dedup gives further results under the name drop-dedup-stat, which has no entry of its
    // own here.
    return {
        { QStringLiteral("rename-apply"), renameApply },
        { QStringLiteral("rename-apply-tmpfs"), renameApplyTmpfs },
        { QStringLiteral("folder-intake"), folderIntake },
        { QStringLiteral("drop-dedup"), dropDedup },
        { QStringLiteral("save-write"), saveWrite },
        { QStringLiteral("save-read"), saveRead },
    };
}
