// Cases of save files: 現在の状態を保存 and vmrファイルを取り込む on the main
// window's list, against the same file written and read the plain way.
#include "benchfiles.h"
#include "benchui.h"
#include "benchwindow.h"
#include "cases.h"
#include "plainsave.h"

#include "app/appstate.h"
#include "app/listoperations.h"
#include "intake/savefile.h"
#include "list/savefileformat.h"

#include <QFile>

#include <memory>

namespace {

// 現在の状態を保存 of n rows against the plain way to the same bytes: the
// records built into one text from the cells, encoded to code page 932,
// and written safely (temporary file, write, fdatasync, rename, folder
// fsync).
QVector<CaseResult> saveWrite(const BenchContext &ctx)
{
    const int n = ctx.n;
    const QString path = ctx.root + QStringLiteral("/list.vmr");
    const QString plainPath = ctx.root + QStringLiteral("/plain-list.vmr");
    AppState &app = benchApp();
    fillRows(app, sharedFilesFolder(ctx), n);
    benchQuestions().saveName = path;
    const QByteArray expected = encodeSaveData(listRecords(app.list));
    const QByteArray plainTarget = QFile::encodeName(plainPath);
    const QByteArray folder = QFile::encodeName(ctx.root);
    QString failure;

    auto check = [&](const QString &file, const QString &who) {
        QFile saved(file);
        if (!saved.open(QIODevice::ReadOnly) || saved.readAll() != expected)
            failure = QStringLiteral("%1 save file does not hold the list's records").arg(who);
    };
    auto ours = [&]() {
        Trial t;
        t.prepare = [&]() { flushFileSystemOf(ctx.root); };
        t.run = [&]() { saveListCommand(app); };
        t.tidy = [&]() { check(path, QStringLiteral("the program's")); };
        return t;
    };
    auto base = [&]() {
        Trial t;
        t.prepare = [&]() { flushFileSystemOf(ctx.root); };
        t.run = [&]() {
            const RenameList &list = app.list;
            QString text = QString::number(list.rows()) + QLatin1String("\r\n");
            for (int r = 1; r < list.rows(); ++r)
                appendPlainRecord(
                    text, list.textView(r, colAfter), list.textView(r, colExt), list.textView(r, colPath));
            const QString why = plainSafeWrite(plainTarget, folder, plainCp932(text));
            if (!why.isEmpty())
                failure = why;
        };
        t.tidy = [&]() { check(plainPath, QStringLiteral("the baseline's")); };
        return t;
    };
    const CaseResult result = compareTrials(QStringLiteral("save-write"), n, 1.0, ours, base, ctx.timing);
    QFile::remove(path);
    QFile::remove(plainPath);
    return checkedResult(result, failure);
}

// vmrファイルを取り込む of a save file of n rows into the empty list, against
// one thread's read(2) of the file, its decoding from code page 932, its
// records parsed into texts and a stat of every record's path.
QVector<CaseResult> saveRead(const BenchContext &ctx)
{
    const int n = ctx.n;
    const QString folder = sharedFilesFolder(ctx);
    const QString path = ctx.root + QStringLiteral("/read.vmr");
    AppState &app = benchApp();
    BenchUserInterface &ui = benchQuestions();
    fillRows(app, folder, n);
    if (!writeSaveData(path, listRecords(app.list)))
        return caseFailed(QStringLiteral("save-read"), QStringLiteral("cannot write the save file"));
    const QByteArray file = QFile::encodeName(path);
    QString failure;

    auto ours = [&]() {
        auto paints = std::make_shared<int>(0);
        Trial t;
        t.prepare = [&, paints]() {
            app.list.clear();
            resetList(app);
            ui.openName = path;
            ui.reports = 0;
            settleEvents();
            *paints = gridPaints();
        };
        t.run = [&]() { readListCommand(app); };
        t.tidy = [&, paints]() {
            if (app.list.dataRows() != n || ui.reports != 0
                || app.list.text(n, colPath) != folder + QLatin1Char('/') + benchFileName(n))
                failure = QStringLiteral("the list does not hold the file's rows");
            if (gridPaints() == *paints)
                failure = QStringLiteral("the grid was not painted");
        };
        return t;
    };
    auto base = [&]() {
        Trial t;
        t.run = [&]() {
            if (plainReadSave(file) != n)
                failure = QStringLiteral("the plain reader did not find every file");
        };
        return t;
    };
    const CaseResult result = compareTrials(QStringLiteral("save-read"), n, 1.0, ours, base, ctx.timing);
    QFile::remove(path);
    return checkedResult(result, failure);
}

} // namespace

QVector<BenchCase> saveCases()
{
    return {
        { QStringLiteral("save-write"), saveWrite },
        { QStringLiteral("save-read"), saveRead },
    };
}
