// Painting the grid: one page at a time while scrolling through the list.
#include "benchtable.h"
#include "benchwindow.h"
#include "cases.h"

#include "app/appstate.h"
#include "window/mainwindow.h"
#include "window/renamegrid.h"

#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Scrolls bar from top to bottom a page at a time, each page painted
// through the event loop; the number of pages shown.
int scrollThrough(QScrollBar *bar)
{
    int pages = 0;
    for (int value = 0;; value += qMax(1, bar->pageStep())) {
        bar->setValue(value);
        settleEvents();
        ++pages;
        if (value >= bar->maximum())
            break;
    }
    return pages;
}

// The main window's grid over n rows against a QTableView of the same size,
// font, row height and column widths over a QStandardItemModel holding the
// same texts; each scrolled page by page, the time per page.
QVector<CaseResult> gridScroll(const BenchContext &ctx)
{
    const int n = ctx.n;
    AppState &app = benchApp();
    RenameGrid *grid = benchWindow().grid();
    fillRows(app, sharedFilesFolder(ctx), n);
    settleEvents();

    QStandardItemModel model(n, app.list.cols() - 1);
    for (int c = 1; c < app.list.cols(); ++c)
        model.setHorizontalHeaderItem(c - 1, new QStandardItem(app.list.text(0, c)));
    for (int r = 1; r <= n; ++r) {
        for (int c = 1; c < app.list.cols(); ++c)
            model.setItem(r - 1, c - 1, new QStandardItem(app.list.text(r, c)));
    }
    QTableView table;
    table.setModel(&model);
    shapeLikeGrid(table, *grid, app.list);
    table.resize(grid->size());
    table.show();
    settleEvents();

    int oursPages = 0;
    int basePages = 0;
    auto ours = [&]() {
        Trial t;
        t.prepare = [&]() { grid->verticalScrollBar()->setValue(0); };
        t.run = [&]() { oursPages = scrollThrough(grid->verticalScrollBar()); };
        return t;
    };
    auto base = [&]() {
        Trial t;
        t.prepare = [&]() { table.verticalScrollBar()->setValue(0); };
        t.run = [&]() { basePages = scrollThrough(table.verticalScrollBar()); };
        return t;
    };
    Rounds rounds = alternateTrials(ours, base, ctx.timing);
    if (oursPages < 2 || basePages < 2)
        return caseFailed(QStringLiteral("grid-scroll"), QStringLiteral("the grid did not scroll"));
    for (double &ms : rounds.ours)
        ms /= oursPages;
    for (double &ms : rounds.base)
        ms /= basePages;
    return { summarize(QStringLiteral("grid-scroll"), n, 1.0, rounds) };
}

} // namespace

QVector<BenchCase> gridCases()
{
    return {
        { QStringLiteral("grid-scroll"), gridScroll },
    };
}
