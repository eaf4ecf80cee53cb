// Cases that need the widgets: text measurement and painting the grid.
#include "benchfiles.h"
#include "cases.h"

#include "app/appstate.h"
#include "list/listoperations.h"
#include "window/mainwindow.h"
#include "window/renamegrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>

#include <memory>

namespace {

std::unique_ptr<MainWindow> window;

void fillWindowRows(AppState &app, const QString &folder, int n)
{
    RenameList &list = app.list;
    list.setRows(n + 1);
    for (int i = 1; i <= n; ++i) {
        const QString name = benchFileName(i);
        list.setText(i, colBefore, name);
        list.setText(i, colAfter, QStringLiteral("第%1回_講義").arg(i, 4, 10, QLatin1Char('0')));
        list.setText(i, colExt, QStringLiteral("txt"));
        list.setText(i, colCreated, QStringLiteral("2026/12/21 23:54:37"));
        list.setText(i, colPath, folder + QLatin1Char('/') + name);
    }
    renumberRows(list);
    markListLoaded(app);
}

// fitColumnWidths of the main window on n filled rows, against measuring the
// same texts in the list's font with one QFontMetrics in a loop.
std::optional<CaseResult> fitWidths(const BenchContext &ctx)
{
    MainWindow &w = benchWindow();
    AppState &app = w.app();
    fillWindowRows(app, sharedFilesFolder(ctx), ctx.n);
    const QFont font = w.grid()->font();
    static const int fitted[] = { colBefore, colAfter, colExt, colPath };
    int widest = 0;

    auto ours = [&]() {
        Trial t;
        t.prepare = [&]() { resetList(app), fillWindowRows(app, sharedFilesFolder(ctx), ctx.n); };
        t.run = [&]() { fitColumnWidths(app); };
        return t;
    };
    auto base = [&]() {
        Trial t;
        t.run = [&]() {
            const QFontMetrics metrics(font);
            for (int c : fitted) {
                int w = 0;
                for (int r = 1; r < app.list.rows(); ++r)
                    w = qMax(w, metrics.horizontalAdvance(app.list.text(r, c)));
                widest = qMax(widest, w);
            }
        };
        return t;
    };
    const CaseResult result = compareTrials(QStringLiteral("fit-widths"), ctx.n, 1.3, ours, base, ctx.timing);
    if (widest <= 0 || app.list.colWidth(colPath) <= 1500)
        return caseFailed(result.name, QStringLiteral("no width was fitted"));
    return result;
}

// Paints the main window's grid page by page from the first to the last of
// n rows on the offscreen platform (scaling).
std::optional<CaseResult> gridScroll(const BenchContext &ctx)
{
    MainWindow &w = benchWindow();
    AppState &app = w.app();
    RenameGrid *grid = w.grid();
    int pages = 0;

    auto make = [&](int rows) {
        Trial t;
        t.prepare = [&, rows]() {
            resetList(app);
            fillWindowRows(app, sharedFilesFolder(ctx), rows);
            fitColumnWidths(app);
            QCoreApplication::processEvents();
            grid->verticalScrollBar()->setValue(0);
            grid->viewport()->repaint();
        };
        t.run = [&]() {
            QScrollBar *bar = grid->verticalScrollBar();
            pages = 0;
            for (int value = 0;; value += qMax(1, bar->pageStep())) {
                bar->setValue(value);
                grid->viewport()->repaint();
                ++pages;
                if (value >= bar->maximum())
                    break;
            }
        };
        return t;
    };
    const CaseResult result = compareScaling(QStringLiteral("grid-scroll"), ctx.n, 1.2, make, ctx.timing);
    if (pages < 10)
        return caseFailed(result.name, QStringLiteral("the grid did not scroll"));
    return result;
}

} // namespace

MainWindow &benchWindow()
{
    if (!window) {
        // Shown, as the program's window always is: a hidden one answers
        // questions about its screen on a slower path.
        window = std::make_unique<MainWindow>();
        window->show();
        QCoreApplication::processEvents();
    }
    return *window;
}

void releaseBenchWindow()
{
    window.reset();
}

TextMeasure benchMeasure()
{
    return benchWindow().app().measure;
}

QVector<BenchCase> widgetCases()
{
    return {
        { QStringLiteral("fit-widths"), fitWidths },
        { QStringLiteral("grid-scroll"), gridScroll },
    };
}
