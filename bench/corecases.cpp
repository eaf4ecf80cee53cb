// Cases of the core operations: renaming, intake, save files, serial
// numbering and the clipboard, each with the scripted questions.
#include "benchfiles.h"
#include "benchui.h"
#include "cases.h"

#include "app/appstate.h"
#include "clipboard/clipboard.h"
#include "clipboard/clipboardops.h"
#include "files/dropintake.h"
#include "files/filedate.h"
#include "files/renaming.h"
#include "files/savefile.h"
#include "list/listoperations.h"
#include "serial/serialtemplate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetrics>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Gives the name without its extension, which the list keeps in colExt: number 7 becomes
// 第0007回_講義. Callers that need the file on disk append .txt themselves.
QString renamedName(int i)
{
    return QStringLiteral("第%1回_講義").arg(i, 4, 10, QLatin1Char('0'));
}

QStringList benchNames(int n)
{
    // Numbers start at 1 but list positions at 0, so the file numbered i is names.at(i - 1).
    QStringList names;
    names.reserve(n);
    for (int i = 1; i <= n; ++i)
        names.append(benchFileName(i));
    return names;
}

/// A clipboard held in memory.
class BenchClipboard : public Clipboard {
public:
    QString content;
    // Null, not empty, means no text: content.clear() leaves the clipboard without any, while an
    // empty string that is not null still counts as text.
    bool hasText() const override { return !content.isNull(); }
    QString text() const override { return content; }
    void setText(const QString &text) override { content = text; }
};

// The state a case works on: the default settings, the scripted questions
// and the main window's text measurement (so that fitting widths costs what
// it costs in the program).
struct BenchApp {
    // app points at the members next to it, so a BenchApp must not be copied or moved once built.
    // The cases keep it as a local or behind a shared_ptr, which their lambdas copy to hold it
    // alive.
    AppState app;
    BenchUserInterface ui;
    BenchClipboard clipboard;

    explicit BenchApp(const BenchContext &ctx)
    {
        app.settings = Settings::defaults();
        app.dataDir = ctx.root;
        app.ui = &ui;
        app.renameQuestions = &ui;
        app.dropQuestions = &ui;
        app.clipboard = &clipboard;
        app.measure = benchMeasure();
        app.focusedControl = [] { return QStringLiteral("grd"); };
        resetList(app);
        renumberRows(app.list);
    }
};

// n rows as a drop of the files in folder leaves them, with new names typed in.
void fillRows(AppState &app, const QString &folder, int n)
{
    RenameList &list = app.list;
    // Data runs from row 1 to row n, so n files need n + 1 rows. Every text is written again on
    // each call, which puts changed names back to their starting state.
    list.setRows(n + 1);
    const QString date = fileDateText(QDateTime(QDate(2026, 12, 21), QTime(23, 54, 37)));
    for (int i = 1; i <= n; ++i) {
        const QString name = benchFileName(i);
        list.setText(i, colBefore, name);
        list.setText(i, colAfter, renamedName(i));
        list.setText(i, colExt, QStringLiteral("txt"));
        list.setText(i, colCreated, date);
        list.setText(i, colPath, folder + QLatin1Char('/') + name);
    }
    renumberRows(list);
    markListLoaded(app);
}

// Plan and perform n renames through backupAndRename with the default
// settings (the user is asked for a backup and says yes), against a plain
// loop of renameat2(RENAME_NOREPLACE) over the same names.
std::optional<CaseResult> renameApply(const BenchContext &ctx)
{
    const int n = ctx.n;
    const QString folder = ctx.root + QStringLiteral("/rename");
    const QStringList names = benchNames(n);
    // Shared by all trials of both sides and read once after compareTrials. Empty means that every
    // check passed; a later failure overwrites an earlier one, so the message names the last thing
    // that went wrong.
    QString failure;

    auto ours = [&]() {
        // A new BenchApp for each Trial, so no state of an earlier renaming carries over. The
        // lambdas copy what they need because they run after ours has returned; only failure is
        // taken by reference.
        auto bench = std::make_shared<BenchApp>(ctx);
        Trial t;
        t.prepare = [=, &failure]() {
            if (!freshFolder(folder) || !createFiles(folder, names))
                failure = QStringLiteral("cannot create files");
            bench->ui.saveName = ctx.root + QStringLiteral("/backup.vmr");
            fillRows(bench->app, folder, n);
            // The new names were put straight into the list, so the pending state has to be marked
            // separately.
            markRenamePending(bench->app);
        };
        t.run = [=]() {
            bool cancelled = false;
            backupAndRename(bench->app, cancelled);
        };
        t.tidy = [=, &failure]() {
            // The last row stands for the others: with n = 5460 the file 第5460回_講義.txt must be on
            // disk, the row's path must have followed it, and no report may have been shown.
            const QString last = folder + QLatin1Char('/') + renamedName(n) + QStringLiteral(".txt");
            if (bench->app.state.renamePending || !QFile::exists(last) || bench->app.list.text(n, colPath) != last
                || bench->ui.reports != 0)
                failure = QStringLiteral("the renaming did not rename every file");
            if (!QFile::exists(bench->ui.saveName))
                failure = QStringLiteral("no backup file was written");
            // The backup goes as well, so that the next trial's check proves a new one was
            // written.
            QFile::remove(bench->ui.saveName);
            removeFolder(folder);
        };
        return t;
    };

    auto base = [&]() {
        // Made anew by each call of base, since prepare appends to them. Encoding the names there
        // keeps the conversion out of the timed loop, which is left with the system calls alone.
        auto from = std::make_shared<std::vector<std::string>>();
        auto to = std::make_shared<std::vector<std::string>>();
        Trial t;
        t.prepare = [=, &failure]() {
            if (!freshFolder(folder) || !createFiles(folder, names))
                failure = QStringLiteral("cannot create files");
            for (int i = 1; i <= n; ++i) {
                from->push_back(QFile::encodeName(folder + QLatin1Char('/') + names.at(i - 1)).toStdString());
                to->push_back(QFile::encodeName(folder + QLatin1Char('/') + renamedName(i) + QStringLiteral(".txt"))
                                  .toStdString());
            }
        };
        t.run = [=, &failure]() {
            for (size_t i = 0; i < from->size(); ++i) {
                // RENAME_NOREPLACE makes the call fail when the target exists instead of
                // overwriting it. A failure does not stop the loop; it is recorded and the whole
                // case is then rejected.
                if (::renameat2(AT_FDCWD, (*from)[i].c_str(), AT_FDCWD, (*to)[i].c_str(), RENAME_NOREPLACE) != 0)
                    failure = QStringLiteral("renameat2 failed");
            }
        };
        t.tidy = [=]() { removeFolder(folder); };
        return t;
    };

    const CaseResult result = compareTrials(QStringLiteral("rename-apply"), n, 1.3, ours, base, ctx.timing);
    if (!failure.isEmpty())
        return caseFailed(result.name, failure);
    return result;
}

// 現在の状態を保存 of n rows against writing the same bytes with one QFile write.
std::optional<CaseResult> saveWrite(const BenchContext &ctx)
{
    const int n = ctx.n;
    const QString path = ctx.root + QStringLiteral("/list.vmr");
    auto bench = std::make_shared<BenchApp>(ctx);
    fillRows(bench->app, sharedFilesFolder(ctx), n);
    bench->ui.saveName = path;
    // The expected bytes are made once from the same list and serve twice: base writes them, and
    // tidy compares the command's file with them. The list must therefore stay unchanged while the
    // trials run.
    const QByteArray bytes = encodeSaveData(listRecords(bench->app.list));
    QString failure;

    auto ours = [&]() {
        Trial t;
        // Each trial creates the file from nothing; otherwise later trials would time an
        // overwrite.
        t.prepare = [&]() { QFile::remove(path); };
        t.run = [&]() { saveListCommand(bench->app); };
        t.tidy = [&]() {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes)
                failure = QStringLiteral("the save file does not hold the list's records");
        };
        return t;
    };
    auto base = [&]() {
        Trial t;
        t.prepare = [&]() { QFile::remove(path); };
        t.run = [&]() {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                failure = QStringLiteral("cannot write");
        };
        return t;
    };
    const CaseResult result = compareTrials(QStringLiteral("save-write"), n, 2.0, ours, base, ctx.timing);
    QFile::remove(path);
    if (!failure.isEmpty())
        return caseFailed(result.name, failure);
    return result;
}

// vmrファイルを取り込む of a save file of n rows into an empty list, against
// reading the file's bytes and an lstat of every path in it.
std::optional<CaseResult> saveRead(const BenchContext &ctx)
{
    const int n = ctx.n;
    const QString folder = sharedFilesFolder(ctx);
    const QString path = ctx.root + QStringLiteral("/read.vmr");
    {
        // This BenchApp only supplies the records and is gone before the trials, which start with
        // an empty list of their own.
        BenchApp filled(ctx);
        fillRows(filled.app, folder, n);
        if (!writeSaveData(path, listRecords(filled.app.list)))
            return caseFailed(QStringLiteral("save-read"), QStringLiteral("cannot write the save file"));
    }
    std::vector<std::string> paths;
    for (int i = 1; i <= n; ++i)
        paths.push_back(QFile::encodeName(folder + QLatin1Char('/') + benchFileName(i)).toStdString());
    QString failure;

    auto ours = [&]() {
        auto bench = std::make_shared<BenchApp>(ctx);
        bench->ui.openName = path;
        Trial t;
        t.run = [=]() { readListCommand(bench->app); };
        t.tidy = [=, &failure]() {
            if (bench->app.list.dataRows() != n || bench->ui.reports != 0
                || bench->app.list.text(n, colPath) != folder + QLatin1Char('/') + benchFileName(n))
                failure = QStringLiteral("the list does not hold the file's rows");
        };
        return t;
    };
    auto base = [&]() {
        Trial t;
        t.run = [&]() {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || file.readAll().isEmpty())
                failure = QStringLiteral("cannot read");
            struct stat st;
            for (const std::string &p : paths) {
                if (::lstat(p.c_str(), &st) != 0)
                    failure = QStringLiteral("a file is missing");
            }
        };
        return t;
    };
    const CaseResult result = compareTrials(QStringLiteral("save-read"), n, 2.0, ours, base, ctx.timing);
    QFile::remove(path);
    if (!failure.isEmpty())
        return caseFailed(result.name, failure);
    return result;
}

// expandTemplate of a template with three tags over n rows (scaling).
std::optional<CaseResult> serialExpand(const BenchContext &ctx)
{
    const QString templateText = QStringLiteral("<o>_第<nk+350>回「<s>」");
    auto bench = std::make_shared<BenchApp>(ctx);
    // The list is filled once with all n rows. make then expands rows 1 to rows of it, which needs
    // rows to be at most n.
    fillRows(bench->app, sharedFilesFolder(ctx), ctx.n);
    QString failure;
    auto make = [&](int rows) {
        Trial t;
        t.run = [=, &failure]() {
            const QStringList results = expandTemplate(templateText, 1, rows, bench->app.list);
            // The size is compared first, so last() is not reached on an empty result. At 5460
            // rows the last string has to end in 第5460回_講義」, the row's new name put in place of
            // <s>.
            if (results.size() != rows || !results.last().endsWith(renamedName(rows) + QStringLiteral("」")))
                failure = QStringLiteral("the expansion is wrong");
        };
        return t;
    };
    const CaseResult result = compareScaling(QStringLiteral("serial-expand"), ctx.n, 1.2, make, ctx.timing);
    if (!failure.isEmpty())
        return caseFailed(result.name, failure);
    return result;
}

// Pasting n lines into n rows, name and extension (scaling). The lines are
// short so that n of them fit in the text that paste reads.
std::optional<CaseResult> pasteLinesCase(const BenchContext &ctx)
{
    auto line = [](int i) {
        static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        const char text[] = { digits[(i / 36) % 36], digits[i % 36], '.', digits[(i / 7) % 36] };
        return QString::fromLatin1(text, 4);
    };
    QString failure;
    auto make = [&](int rows) {
        auto bench = std::make_shared<BenchApp>(ctx);
        Trial t;
        t.prepare = [=, &ctx]() {
            // Refilling puts the old names back, so that lines pasted by an earlier trial cannot
            // satisfy the check.
            fillRows(bench->app, sharedFilesFolder(ctx), rows);
            QString text;
            for (int i = 1; i <= rows; ++i)
                text += line(i) + QStringLiteral("\r\n");
            bench->clipboard.content = text;
            // The selection spans two columns so that each line is split at its dot: 2s goes into
            // colAfter and e into colExt.
            bench->app.list.selectBlock(1, colAfter, rows, colExt);
        };
        t.run = [=]() { pasteIntoSelection(bench->app); };
        t.tidy = [=, &failure]() {
            const QString last = line(rows);
            if (bench->app.list.text(rows, colAfter) != last.left(2)
                || bench->app.list.text(rows, colExt) != last.mid(3))
                failure = QStringLiteral("the lines did not land in their rows");
        };
        return t;
    };
    // Four characters and a line break of two make 6 per line, so 5460 lines take 32760
    // characters. Checked before any trial runs, since a longer text would not be read to its end.
    if (ctx.n * 6 > maxPasteLinesText)
        return caseFailed(QStringLiteral("paste-lines"), QStringLiteral("n lines do not fit in a paste"));
    const CaseResult result = compareScaling(QStringLiteral("paste-lines"), ctx.n, 1.2, make, ctx.timing);
    if (!failure.isEmpty())
        return caseFailed(result.name, failure);
    return result;
}

// Copying n rows of three columns (変換前, 変換後, 拡張子) (scaling).
std::optional<CaseResult> copyBlock(const BenchContext &ctx)
{
    auto bench = std::make_shared<BenchApp>(ctx);
    fillRows(bench->app, sharedFilesFolder(ctx), ctx.n);
    QString failure;
    auto make = [&](int rows) {
        Trial t;
        t.prepare = [=]() {
            // clear() leaves no text behind, so the check cannot pass on what an earlier trial
            // copied.
            bench->clipboard.content.clear();
            bench->app.list.selectBlock(1, colBefore, rows, colExt);
        };
        t.run = [=]() { copySelection(bench->app); };
        t.tidy = [=, &failure]() {
            // Name and extension are expected joined by a dot, with nothing after the last row:
            // 5460 rows end in 第5460回_講義.txt.
            if (!bench->clipboard.content.endsWith(renamedName(rows) + QStringLiteral(".txt")))
                failure = QStringLiteral("the clipboard does not hold the block");
        };
        return t;
    };
    const CaseResult result = compareScaling(QStringLiteral("copy-block"), ctx.n, 1.2, make, ctx.timing);
    if (!failure.isEmpty())
        return caseFailed(result.name, failure);
    return result;
}

// Recursive readdir plus lstat of every entry: the plain walk of a tree.
int walkTree(const std::string &folder)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int files = 0;
    while (dirent *entry = ::readdir(dir)) {
        // Skips exactly . and .., which would otherwise recurse without end; other names with a
        // leading dot are kept.
        if (entry->d_name[0] == '.' && (!entry->d_name[1] || (entry->d_name[1] == '.' && !entry->d_name[2])))
            continue;
        const std::string path = folder + '/' + entry->d_name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            files += walkTree(path);
        else
            ++files;
    }
    ::closedir(dir);
    return files;
}

// A drop of one folder (all levels) holding n files in four subfolders, up
// to the filled rows, against the plain walk of the same tree.
std::optional<CaseResult> folderIntake(const BenchContext &ctx)
{
    const int n = ctx.n;
    const QString tree = ctx.root + QStringLiteral("/講義フォルダ");
    const int parts = 4;
    for (int p = 0; p < parts; ++p) {
        QStringList names;
        // Integer division shares out the remainder without gaps or overlaps: 10 files give 1-2,
        // 3-5, 6-7 and 8-10, and 5460 files give 1365 per folder.
        for (int i = p * n / parts + 1; i <= (p + 1) * n / parts; ++i)
            names.append(benchFileName(i));
        const QString folder = tree + QStringLiteral("/第%1章").arg(p + 1);
        if (!freshFolder(folder) || !createFiles(folder, names))
            return caseFailed(QStringLiteral("folder-intake"), QStringLiteral("cannot create the tree"));
    }
    const std::string treeBytes = QFile::encodeName(tree).toStdString();
    QString failure;

    auto ours = [&]() {
        auto bench = std::make_shared<BenchApp>(ctx);
        Trial t;
        t.run = [=]() { dropPaths(bench->app, { tree }); };
        t.tidy = [=, &failure]() {
            // The scripted answer to the depth question is all levels, so files in the subfolders
            // count. The check needs folders and files listed in number order: row 5460 is
            // 第4章/講義資料_5460.txt.
            const QString last = tree + QStringLiteral("/第%1章/").arg(parts) + benchFileName(n);
            if (bench->app.list.dataRows() != n || bench->app.list.text(n, colPath) != last
                || !bench->app.state.listHasFiles || bench->ui.reports != 0)
                failure = QStringLiteral("the drop did not fill a row for every file");
        };
        return t;
    };
    auto base = [&]() {
        Trial t;
        t.run = [&]() {
            if (walkTree(treeBytes) != n)
                failure = QStringLiteral("the walk did not find every file");
        };
        return t;
    };
    const CaseResult result = compareTrials(QStringLiteral("folder-intake"), n, 2.0, ours, base, ctx.timing);
    removeFolder(tree);
    if (!failure.isEmpty())
        return caseFailed(result.name, failure);
    return result;
}

// Dropping m files onto a list that holds m others, half of the dropped ones
// being listed already (scaling). m is two thirds of the list's capacity so
// that the list ends full.
std::optional<CaseResult> dropDedup(const BenchContext &ctx)
{
    // With n = 5460, m is 3640: rows 1 to 3640 are listed and files 1821 to 5460 dropped. The
    // first 1820 of those are listed already, and the other 1820 bring the list to 5460. No file
    // above n is asked for, as the shared folder holds only n.
    const int n = ctx.n * 2 / 3;
    const QString folder = sharedFilesFolder(ctx);
    QString failure;
    auto make = [&](int m) {
        auto bench = std::make_shared<BenchApp>(ctx);
        auto paths = std::make_shared<QStringList>();
        Trial t;
        t.prepare = [=]() {
            fillRows(bench->app, folder, m);
            for (int i = m / 2 + 1; i <= m / 2 + m; ++i)
                paths->append(folder + QLatin1Char('/') + benchFileName(i));
        };
        t.run = [=]() { dropPaths(bench->app, *paths); };
        t.tidy = [=, &failure]() {
            // Leaving files out is expected to show one report for the whole drop, not one per
            // file.
            if (bench->app.list.dataRows() != m + m / 2 || bench->ui.reports != 1
                || bench->app.list.text(m + m / 2, colPath) != paths->last())
                failure = QStringLiteral("the drop did not leave out exactly the listed files");
        };
        return t;
    };
    const CaseResult result = compareScaling(QStringLiteral("drop-dedup"), n, 1.2, make, ctx.timing);
    if (!failure.isEmpty())
        return caseFailed(result.name, failure);
    return result;
}

} // namespace

QVector<BenchCase> coreCases()
{
    // Each name stands here and again in the case's own result, so a change has to be made in both
    // places.
    return {
        { QStringLiteral("rename-apply"), renameApply },
        { QStringLiteral("folder-intake"), folderIntake },
        { QStringLiteral("drop-dedup"), dropDedup },
        { QStringLiteral("save-write"), saveWrite },
        { QStringLiteral("save-read"), saveRead },
        { QStringLiteral("serial-expand"), serialExpand },
        { QStringLiteral("paste-lines"), pasteLinesCase },
        { QStringLiteral("copy-block"), copyBlock },
    };
}
