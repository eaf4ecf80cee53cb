#include "app/listoperations.h"

#include "app/appstate.h"
#include "app/progress.h"
#include "list/renamelist.h"

#include <cmath>

void resetList(AppState &app)
{
    RenameList &list = app.list;
    const RenameList::Batch batch(list);
    static const char *const headers[] = { "変換前", "変換後", "拡張子", "作成日時", "ファイルパス" };
    for (int c = 1; c <= 5; ++c)
        list.setText(0, c, QString::fromUtf8(headers[c - 1]));
    static const int widths[] = { 300, 1800, 1800, 675, 1500, 1500 };
    for (int c = 0; c < RenameList::Cols; ++c)
        list.setColWidth(c, widths[c]);
    list.setRows(21);
    // No block of the old list stays highlighted over the empty one.
    list.selectBlock(1, colBefore, 1, colBefore);
    app.state.renamePending = false;
    app.saveFile.clear();
    app.changedSinceSaveFile = false;
    app.state.listHasFiles = false;
    app.commands.history().renameOffered = false;
    app.commands.history().toolbarSelection.reset();
    refreshCommands(app);
}

void renumberRows(RenameList &)
{
    // The numbers are drawn from the rows themselves; nothing to rewrite.
}

void markListLoaded(AppState &app)
{
    app.state.listHasFiles = true;
    refreshCommands(app);
}

void markRenamePending(AppState &app)
{
    if (app.state.renamePending || !app.state.listHasFiles)
        return;
    app.state.renamePending = true;
    app.commands.history().renameOffered = true;
    refreshCommands(app);
}

int numberColumnWidth(int lastRow)
{
    // 300 up to two digits, then one step of 100 for each digit more.
    int width = 300;
    for (int digits = 100; lastRow >= digits && width < 800; digits *= 10)
        width += 100;
    return width;
}

void fitColumnWidths(RenameList &list, const TextMeasure &measure, const TextWidths &widths)
{
    const TextWidths measureTexts = widths ? widths : [&measure](const QVector<QStringView> &texts, QVector<int> &out) {
        for (const QStringView t : texts)
            out.append(measure ? measure(t.toString()) : 0);
    };
    // 1700 twips hold the date in the Gothic the list was designed for; a
    // wider font gets the width that the longest date form needs, so no digit
    // is cut. Every date has that form: one sample measures them all.
    const QString dateSample = QStringLiteral("2000/12/28 20:58:58");
    const int dateSampleWidth = measure ? measure(dateSample) : 0;
    // The widths kept from the last fit hold while the font measures these
    // as it did then.
    const int kanaSampleWidth = measure ? measure(QStringLiteral("漢字かなカナ")) : 0;
    const qint64 sample = (qint64(dateSampleWidth) << 32) | quint32(kanaSampleWidth);
    const RenameList::Batch batch(list);
    for (int c = 0; c < RenameList::Cols; ++c) {
        if (!RenameList::fitsToTexts(c))
            continue;
        const int tw = list.widestTextWidth(c, measureTexts, sample);
        int w = list.colWidth(c);
        if (tw > w)
            w = qMin(tw, 32767);
        list.setColWidth(c, w);
    }
    list.setColWidth(colCreated, qMax(1700, dateSampleWidth));
    list.setColWidth(colNumber, numberColumnWidth(list.dataRows()));
}

void fitColumnWidths(AppState &app, ProgressTask *task)
{
    if (!task || !app.measureTexts) {
        fitColumnWidths(app.list, app.measure, app.measureTexts);
        return;
    }
    // Texts are measured a few thousand at a time: the window gets its turn
    // in between.
    const TextWidths &measureTexts = app.measureTexts;
    fitColumnWidths(app.list, app.measure, [&](const QVector<QStringView> &texts, QVector<int> &widths) {
        measureTexts(texts, widths);
        task->advance(task->done());
    });
}
