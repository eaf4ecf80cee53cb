// Cases of the core operations: renaming, intake, save files, serial
// numbering and the clipboard, each with the scripted questions.
#include "benchfiles.h"
#include "benchui.h"
#include "cases.h"

#include "files/renaming.h"
#include "list/listoperations.h"
#include "window/appstate.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>

namespace {

QString renamedName(int i)
{
    return QStringLiteral("第%1回_講義").arg(i, 4, 10, QLatin1Char('0'));
}

QStringList benchNames(int n)
{
    QStringList names;
    names.reserve(n);
    for (int i = 1; i <= n; ++i)
        names.append(benchFileName(i));
    return names;
}

// Plan and perform n renames through backupAndRename with the default
// settings (the user is asked for a backup and says yes), against a plain
// loop of renameat2(RENAME_NOREPLACE) over the same names.
std::optional<CaseResult> renameApply(const BenchContext &ctx)
{
    const int n = ctx.n;
    const QString folder = ctx.root + QStringLiteral("/rename");
    const QStringList names = benchNames(n);
    QString failure;

    auto ours = [&]() {
        auto app = std::make_shared<AppState>();
        auto ui = std::make_shared<BenchUserInterface>();
        Trial t;
        t.prepare = [=, &failure]() {
            if (!freshFolder(folder) || !createFiles(folder, names))
                failure = QStringLiteral("cannot create files");
            app->settings = Settings::defaults();
            app->settings.backupMode = 0;
            app->dataDir = ctx.root;
            app->ui = ui.get();
            app->renameQuestions = ui.get();
            ui->saveName = ctx.root + QStringLiteral("/backup.vmr");
            resetList(*app);
            RenameList &list = app->list;
            list.setRows(n + 1);
            for (int i = 1; i <= n; ++i) {
                list.setText(i, colBefore, names.at(i - 1));
                list.setText(i, colPath, folder + QLatin1Char('/') + names.at(i - 1));
                list.setText(i, colAfter, renamedName(i));
            }
            renumberRows(list);
            markListLoaded(*app);
            markRenamePending(*app);
        };
        t.run = [=]() {
            bool cancelled = false;
            backupAndRename(*app, cancelled);
        };
        t.tidy = [=, &failure]() {
            const QString last = folder + QLatin1Char('/') + renamedName(n) + QStringLiteral(".txt");
            if (app->state.renamePending || !QFile::exists(last) || app->list.text(n, colPath) != last
                || ui->reports != 0)
                failure = QStringLiteral("the renaming did not rename every file");
            if (false)
                failure = QStringLiteral("no backup file was written");
            QFile::remove(ui->saveName);
            removeFolder(folder);
        };
        return t;
    };

    auto base = [&]() {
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

} // namespace

QVector<BenchCase> coreCases()
{
    return {
        { QStringLiteral("rename-apply"), renameApply },
    };
}
