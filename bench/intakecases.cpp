// Cases of files entering the list: a folder dropped onto the empty list,
// and files dropped onto a list that holds half of them.
#include "benchfiles.h"
#include "benchui.h"
#include "benchwindow.h"
#include "cases.h"

#include "app/appstate.h"
#include "app/listoperations.h"
#include "intake/dropintake.h"

#include <QFile>
#include <QSet>

#include <memory>
#include <string>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// A drop of one folder holding n files onto the empty list, against one
// thread's readdir of that folder, a stat of every entry and a hash of the
// listed paths that each file found joins.
QVector<CaseResult> folderIntake(const BenchContext &ctx)
{
    const int n = ctx.n;
    const QString folder = ctx.root + QStringLiteral("/講義フォルダ");
    if (!freshFolder(folder) || !createFiles(folder, benchNames(n)))
        return caseFailed(QStringLiteral("folder-intake"), QStringLiteral("cannot create the folder"));
    const std::string folderBytes = QFile::encodeName(folder).toStdString();
    AppState &app = benchApp();
    BenchUserInterface &ui = benchQuestions();
    QString failure;

    auto ours = [&]() {
        auto paints = std::make_shared<int>(0);
        Trial t;
        t.prepare = [&, paints]() {
            app.list.clear();
            resetList(app);
            ui.reports = 0;
            settleEvents();
            *paints = gridPaints();
        };
        t.run = [&]() { dropPaths(app, { folder }); };
        t.tidy = [&, paints]() {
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
            QSet<QString> listed;
            DIR *dir = ::opendir(folderBytes.c_str());
            while (dir) {
                const dirent *entry = ::readdir(dir);
                if (!entry)
                    break;
                if (entry->d_name[0] == '.')
                    continue;
                const std::string path = folderBytes + '/' + entry->d_name;
                struct stat st;
                if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                    listed.insert(QFile::decodeName(QByteArray::fromStdString(path)));
            }
            if (dir)
                ::closedir(dir);
            if (listed.size() != n)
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
    auto make = [&](int size) {
        auto paths = std::make_shared<QStringList>();
        Trial t;
        t.prepare = [&, paths, size]() {
            fillRows(app, folder, size / 2);
            for (int i = 1; i <= size; ++i)
                paths->append(folder + QLatin1Char('/') + benchFileName(i));
            ui.reports = 0;
        };
        t.run = [&, paths]() { dropPaths(app, *paths); };
        t.tidy = [&, paths, size]() {
            if (app.list.dataRows() != size || ui.reports != 1 || app.list.text(size, colPath) != paths->last())
                failure = QStringLiteral("the drop did not leave out exactly the listed files");
        };
        return t;
    };
    QVector<CaseResult> results = compareScaling(QStringLiteral("drop-dedup"), ctx.n, 1.2, make, ctx.timing);

    // The same drop at full size against one thread's hash of the listed
    // paths, each dropped path looked up in it, and a stat of each new one,
    // which then joins the hash.
    const int n = ctx.n;
    QStringList dropped;
    for (int i = 1; i <= n; ++i)
        dropped.append(folder + QLatin1Char('/') + benchFileName(i));
    auto base = [&]() {
        Trial t;
        t.run = [&]() {
            QSet<QString> listed;
            for (int i = 0; i < n / 2; ++i)
                listed.insert(dropped.at(i));
            int added = 0;
            struct stat st;
            for (const QString &path : std::as_const(dropped)) {
                if (listed.contains(path) || ::stat(QFile::encodeName(path).constData(), &st) != 0)
                    continue;
                listed.insert(path);
                ++added;
            }
            if (added != n - n / 2)
                failure = QStringLiteral("the plain lookup did not find the new files");
        };
        return t;
    };
    results.append(compareTrials(
        QStringLiteral("drop-dedup-stat"), n, 1.3, [&] { return make(n); }, base, ctx.timing));
    if (!failure.isEmpty())
        return caseFailed(QStringLiteral("drop-dedup"), failure);
    return results;
}

} // namespace

QVector<BenchCase> intakeCases()
{
    return {
        { QStringLiteral("folder-intake"), folderIntake },
        { QStringLiteral("drop-dedup"), dropDedup },
    };
}
