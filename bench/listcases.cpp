// Cases of the commands that work on the list itself: paste, copy, fitting
// widths and serial numbering, each on the main window's state.
#include "benchfiles.h"
#include "benchtable.h"
#include "benchwindow.h"
#include "cases.h"

#include "app/appstate.h"
#include "app/listoperations.h"
#include "clipboard/clipboardops.h"
#include "serial/serialnumbering.h"
#include "serial/serialtemplate.h"
#include "settings/settings.h"
#include "textedit/texteditquestions.h"
#include "textedit/textjob.h"
#include "textedit/textsearch.h"
#include "window/mainwindow.h"
#include "window/renamegrid.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTableView>
#include <QWidget>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A line of at most four characters, so that n of them fit in the text that
// paste reads; no split character, so that paste asks nothing.
QString pasteLine(int i)
{
    return QStringLiteral("第%1").arg(i, 3, 36, QLatin1Char('0'));
}

QString pasteText(int n)
{
    QString text;
    for (int i = 1; i <= n; ++i)
        text += pasteLine(i) + QStringLiteral("\r\n");
    return text;
}

// Paste of n lines into 変換後 of every row, from the real clipboard,
// against splitting the same text into lines, setting them as the data of a
// plain table model and one repaint of a stock QTableView over it, shown in
// a window of the main window's size where the grid is.
QVector<CaseResult> pasteLinesCase(const BenchContext &ctx)
{
    const int n = ctx.n;
    const QString text = pasteText(n);
    AppState &app = benchApp();
    QString failure;

    auto ours = [&]() {
        auto paints = std::make_shared<int>(0);
        Trial t;
        t.prepare = [&, paints]() {
            fillRows(app, sharedFilesFolder(ctx), n);
            QGuiApplication::clipboard()->setText(text);
            app.list.selectBlock(1, colAfter, n, colAfter);
            settleEvents();
            *paints = gridPaints();
        };
        t.run = [&]() { pasteIntoSelection(app); };
        t.tidy = [&, paints]() {
            if (app.list.text(n, colAfter) != pasteLine(n) || app.list.text(1, colAfter) != pasteLine(1))
                failure = QStringLiteral("the lines did not land in their rows");
            if (gridPaints() == *paints)
                failure = QStringLiteral("the grid was not painted");
        };
        return t;
    };

    fillRows(app, sharedFilesFolder(ctx), n);
    const RenameGrid &grid = *benchWindow().grid();
    QStringList captions;
    for (int c = 1; c < app.list.cols(); ++c)
        captions.append(app.list.text(0, c));
    PlainTableModel model(n, captions);
    fillFromList(model, app.list);
    QWidget window;
    window.resize(benchWindow().size());
    QTableView view(&window);
    view.setModel(&model);
    shapeLikeGrid(view, grid, app.list);
    view.setGeometry(QRect(grid.mapTo(&benchWindow(), QPoint(0, 0)), grid.size()));
    window.show();
    settleEvents();
    PaintCounter basePaints;
    view.viewport()->installEventFilter(&basePaints);
    auto base = [&]() {
        auto paints = std::make_shared<int>(0);
        Trial t;
        t.prepare = [&, paints]() {
            model.setColumnTexts(colAfter - 1, 0, QStringList(n, QString()));
            settleEvents();
            *paints = basePaints.paints;
        };
        t.run = [&]() { model.setColumnTexts(colAfter - 1, 0, text.split(QStringLiteral("\r\n"))); };
        t.tidy = [&, paints]() {
            if (basePaints.paints == *paints)
                failure = QStringLiteral("the stock table was not painted");
            if (model.data(model.index(n - 1, colAfter - 1), Qt::DisplayRole).toString() != pasteLine(n))
                failure = QStringLiteral("the stock table does not hold the lines");
        };
        return t;
    };
    const CaseResult result = compareTrials(QStringLiteral("paste-lines"), n, 1.0, ours, base, ctx.timing);
    return checkedResult(result, failure);
}

// Copy of n rows of 変換前, 変換後 and 拡張子 to the real clipboard, against
// joining the same cells into one text.
QVector<CaseResult> copyBlock(const BenchContext &ctx)
{
    const int n = ctx.n;
    AppState &app = benchApp();
    fillRows(app, sharedFilesFolder(ctx), n);
    auto join = [&]() {
        QString text;
        for (int r = 1; r <= n; ++r) {
            if (r > 1)
                text += QLatin1String("\r\n");
            text += app.list.text(r, colBefore);
            text += QLatin1Char(',');
            text += app.list.text(r, colAfter);
            text += QLatin1Char('.');
            text += app.list.text(r, colExt);
        }
        return text;
    };
    const QString expected = join();
    QString failure;

    auto ours = [&]() {
        Trial t;
        t.prepare = [&]() {
            // Text from before, as a user copying again has: the copy does
            // not switch the paste commands on.
            QGuiApplication::clipboard()->setText(QStringLiteral("前の文字列"));
            app.list.selectBlock(1, colBefore, n, colExt);
        };
        t.run = [&]() { copySelection(app); };
        t.tidy = [&]() {
            if (QGuiApplication::clipboard()->text() != expected)
                failure = QStringLiteral("the clipboard does not hold the block");
        };
        return t;
    };
    auto base = [&]() {
        Trial t;
        t.run = [&]() {
            if (join().size() != expected.size())
                failure = QStringLiteral("the cells changed");
        };
        return t;
    };
    const CaseResult result = compareTrials(QStringLiteral("copy-block"), n, 1.5, ours, base, ctx.timing);
    return checkedResult(result, failure);
}

// Fitting the widths of n rows (from the default widths), repaint included,
// against a loop summing each text's per-character advances, looked up in a
// table filled beforehand.
QVector<CaseResult> fitWidths(const BenchContext &ctx)
{
    const int n = ctx.n;
    AppState &app = benchApp();
    app.list.clear();
    resetList(app);
    QVector<int> resetWidths;
    for (int c = 0; c < app.list.cols(); ++c)
        resetWidths.append(app.list.colWidth(c));
    fillRows(app, sharedFilesFolder(ctx), n);
    static const int fitted[] = { colBefore, colAfter, colExt, colPath };
    const QFontMetricsF metrics(benchWindow().grid()->font());
    std::vector<float> advances(0x10000, 0);
    for (int c : fitted) {
        for (int r = 1; r <= n; ++r) {
            for (QChar ch : app.list.text(r, c))
                advances[ch.unicode()] = float(metrics.horizontalAdvance(ch));
        }
    }
    int widest = 0;

    auto ours = [&]() {
        Trial t;
        t.prepare = [&]() {
            for (int c = 0; c < app.list.cols(); ++c)
                app.list.setColWidth(c, resetWidths.at(c));
        };
        t.run = [&]() { fitColumnWidths(app); };
        return t;
    };
    auto base = [&]() {
        Trial t;
        t.run = [&]() {
            for (int c : fitted) {
                int w = 0;
                for (int r = 1; r <= n; ++r) {
                    float sum = 0;
                    for (QChar ch : app.list.text(r, c))
                        sum += advances[ch.unicode()];
                    w = std::max(w, int(std::ceil(sum)));
                }
                widest = std::max(widest, w);
            }
        };
        return t;
    };
    const CaseResult result = compareTrials(QStringLiteral("fit-widths"), n, 1.3, ours, base, ctx.timing);
    if (widest <= 0 || app.list.colWidth(colPath) <= 1500)
        return caseFailed(result.name, QStringLiteral("no width was fitted"));
    return { result };
}

// 連番入力 over 変換後 of every row with the default template, its preview
// dialog shown and painted: the cost per row at n rows against the cost per
// row at 5,460 rows (at a quarter of n for lists up to that size), so that a
// cost growing with the rows alone gives 1.
QVector<CaseResult> serialCommand(const BenchContext &ctx)
{
    const int n = ctx.n;
    const int reference = n > 5460 ? 5460 : qMax(1, n / 4);
    AppState &app = benchApp();
    const QString templateText = Settings::defaults().serialTemplate;
    QString failure;

    auto make = [&](int rows) {
        auto paints = std::make_shared<int>(0);
        auto last = std::make_shared<QString>();
        Trial t;
        t.prepare = [&, paints, last, rows]() {
            fillRows(app, sharedFilesFolder(ctx), rows);
            *last = expandTemplate(templateText, 1, rows, app.list).last();
            setBenchSerialTemplate(templateText);
            app.list.selectBlock(1, colAfter, rows, colAfter);
            settleEvents();
            *paints = previewPaints();
        };
        t.run = [&]() { runSerialNumbering(app); };
        t.tidy = [&, paints, last, rows]() {
            setBenchSerialTemplate(QString());
            if (app.list.text(rows, colAfter) != *last)
                failure = QStringLiteral("the numbers were not written");
            if (previewPaints() == *paints)
                failure = QStringLiteral("the preview was not painted");
        };
        return t;
    };
    const Rounds rounds
        = alternateTrials([&] { return make(n); }, [&] { return make(reference); }, ctx.timing, double(n) / reference);
    const CaseResult result = summarize(QStringLiteral("serial-command"), n, 1.1, rounds);
    return checkedResult(result, failure);
}

// The template engine alone over size rows (scaling).
QVector<CaseResult> serialExpand(const BenchContext &ctx)
{
    AppState &app = benchApp();
    fillRows(app, sharedFilesFolder(ctx), ctx.n);
    const QString templateText = QStringLiteral("<o>_第<nk+350>回「<s>」");
    QString failure;
    auto make = [&](int rows) {
        Trial t;
        t.run = [&, rows]() {
            const QStringList results = expandTemplate(templateText, 1, rows, app.list);
            if (results.size() != rows || !results.last().endsWith(renamedName(rows) + QStringLiteral("」")))
                failure = QStringLiteral("the expansion is wrong");
        };
        return t;
    };
    const QVector<CaseResult> results = compareScaling(QStringLiteral("serial-expand"), ctx.n, 1.1, make, ctx.timing);
    if (!failure.isEmpty())
        return caseFailed(QStringLiteral("serial-expand"), failure);
    return results;
}

// 全て置換 of a regular expression with a group over 変換前 of every row into
// 変換後, the preview answered at once, against the same replace over the names
// in a plain vector.
QVector<CaseResult> textEditReplace(const BenchContext &ctx)
{
    const int n = ctx.n;
    AppState &app = benchApp();
    fillRows(app, sharedFilesFolder(ctx), n);
    QVector<QString> names;
    names.reserve(n);
    for (int r = 1; r <= n; ++r)
        names.append(currentBaseName(app.list, r));
    const QString pattern = QStringLiteral("_(\\d+)");
    const QString replacement = QStringLiteral("_No\\1");
    const QString expected = QString(names.last()).replace(QRegularExpression(pattern), replacement);
    struct Accept : TextEditQuestions {
        bool confirmChanges(const TextJobPlan &) override { return true; }
    } accept;
    QString failure;

    auto ours = [&]() {
        Trial t;
        t.prepare = [&]() { fillRows(app, sharedFilesFolder(ctx), n); };
        t.run = [&]() {
            TextSearch search(app);
            search.setQuestions(&accept);
            search.selectColumn(SearchColumn::Before);
            search.selectRows(SearchRows::All);
            search.setRegex(true);
            search.setSearchText(pattern);
            search.setReplacement(replacement);
            search.replaceAll();
        };
        t.tidy = [&]() {
            if (app.list.text(n, colAfter) != expected)
                failure = QStringLiteral("the names were not replaced");
        };
        return t;
    };
    auto base = [&]() {
        Trial t;
        t.run = [&]() {
            const QRegularExpression re(pattern);
            QVector<QString> out;
            out.reserve(n);
            for (const QString &name : names)
                out.append(QString(name).replace(re, replacement));
            if (out.last() != expected)
                failure = QStringLiteral("the baseline is wrong");
        };
        return t;
    };
    const CaseResult result = compareTrials(QStringLiteral("textedit-replace"), n, 1.5, ours, base, ctx.timing);
    return checkedResult(result, failure);
}

} // namespace

QVector<BenchCase> listCases()
{
    return {
        { QStringLiteral("serial-command"), serialCommand },
        { QStringLiteral("serial-expand"), serialExpand },
        { QStringLiteral("paste-lines"), pasteLinesCase },
        { QStringLiteral("copy-block"), copyBlock },
        { QStringLiteral("fit-widths"), fitWidths },
        { QStringLiteral("textedit-replace"), textEditReplace },
    };
}
