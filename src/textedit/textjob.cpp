/*
 * Works out and then writes one text edit over a range of list rows. planTextJob takes a text from
 * each row through jobSourceText, runs the rule on it and collects the cells that would change,
 * writing nothing; applyTextJob writes such a plan inside one UndoStep. A plan names its cells by
 * row number, so the list must keep its rows between the two calls.
 */
#include "textedit/textjob.h"

#include "app/appstate.h"
#include "app/celledit.h"
#include "app/listoperations.h"
#include "app/progress.h"
#include "app/userinterface.h"
#include "io/pathnames.h"

QString currentBaseName(const RenameList &list, int row)
{
    const QStringView name = list.textView(row, colBefore);
    const qsizetype dot = extensionDot(name);
    // The dot belongs to neither part: in "a.txt" it is at 1, so left(1) gives "a" here and mid(2)
    // gives "txt" in currentExtension.
    return (dot < 0 ? name : name.left(dot)).toString();
}

QString currentExtension(const RenameList &list, int row)
{
    const QStringView name = list.textView(row, colBefore);
    const qsizetype dot = extensionDot(name);
    return dot < 0 ? QString() : name.mid(dot + 1).toString();
}

QString jobSourceText(const RenameList &list, int row, TextSource source, OutputColumn output)
{
    switch (source) {
    case TextSource::Before:
        return output == OutputColumn::Ext ? currentExtension(list, row) : currentBaseName(list, row);
    case TextSource::After: {
        const QString text = list.text(row, colAfter);
        return text.isEmpty() ? currentBaseName(list, row) : text;
    }
    case TextSource::Ext: {
        const QString text = list.text(row, colExt);
        return text.isEmpty() ? currentExtension(list, row) : text;
    }
    }
    return QString();
}

TextJobPlan planTextJob(const RenameList &list, TextSource source, OutputColumn output, int first, int last,
    const TextRule &rule, ProgressTask *task)
{
    TextJobPlan plan;
    const bool toExt = output == OutputColumn::Ext;
    plan.column = toExt ? colExt : colAfter;
    // Row 0 takes no part, and a range that ends up reversed, such as 1..0 in a list of one row,
    // gives an empty plan.
    first = qMax(first, 1);
    last = qMin(last, list.rows() - 1);
    // Where the job reads the very part an empty output cell stands for, that
    // cell means the text read, which the result already differs from.
    const bool readsMeant = source == TextSource::Before || (source == TextSource::Ext) == toExt;
    // Most jobs change most rows: room for every row is made once.
    plan.changes.reserve(qMax(last - first + 1, 0));
    for (int row = first; row <= last; ++row) {
        if (task)
            task->advance(row - first + 1);
        if (list.textView(row, colBefore).isEmpty())
            continue; // no file in this row
        const QString read = jobSourceText(list, row, source, output);
        QString result = rule(read);
        // A rule that leaves its text alone writes nothing, even into another column: reading "a"
        // and getting "a" does not replace an output cell holding "b".
        if (result == read)
            continue;
        // The flag is set before the comparison with the cell, so a plan may have no changes and
        // still report an emptied extension, as when the cell was empty already.
        if (toExt && !isValidExtension(result)) {
            result.clear();
            plan.extensionsEmptied = true;
        }
        const QStringView cell = list.textView(row, plan.column);
        if (result == cell)
            continue;
        // Reading 拡張子 for the output 変換後 takes the second branch: for "a.txt" with both cells
        // empty, a rule turning "txt" into "a" changes nothing.
        QString meant;
        if (cell.isEmpty() && readsMeant) {
            meant = read;
        } else if (cell.isEmpty()) {
            // An empty cell already means the current name's part.
            meant = toExt ? currentExtension(list, row) : currentBaseName(list, row);
            if (result == meant)
                continue;
        } else {
            meant = list.text(row, plan.column);
        }
        plan.changes.append(TextChange { row, std::move(meant), std::move(result) });
    }
    return plan;
}

void applyTextJob(AppState &app, TextJobPlan plan)
{
    if (!plan.changes.isEmpty()) {
        UndoStep step(app.list, &app.state);
        {
            // Both locals end with this block, batch first, so they are gone before the rename is
            // marked pending and before the warning box can open.
            ProgressTask task(app, QStringLiteral("変更を書き込んでいます"), plan.changes.size());
            const RenameList::Batch batch(app.list);
            app.list.expectCells(plan.changes.size());
            // In parts, with the window's turns between them; the new texts
            // move into the cells.
            constexpr qsizetype part = 8192;
            for (qsizetype at = 0; at < plan.changes.size(); at += part) {
                // 20000 changes go out in three parts, ending at 8192, 16384 and 20000.
                const qsizetype end = qMin(plan.changes.size(), at + part);
                QVector<RowText> texts;
                texts.reserve(end - at);
                for (qsizetype i = at; i < end; ++i)
                    texts.append(RowText { plan.changes[i].row, std::move(plan.changes[i].newText) });
                app.list.setColumnTexts(plan.column, std::move(texts));
                task.advance(end);
            }
            if (app.settings.fitColumnsAfterEdit)
                fitColumnWidths(app, &task);
        }
        markRenamePending(app);
    }
    if (plan.extensionsEmptied && app.ui)
        app.ui->showWarning(QString::fromUtf8(invalidExtensionWarning), QStringLiteral("Vemora"));
}
