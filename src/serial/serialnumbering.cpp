/*
 * Numbers the selected rows of the list from a template the user enters. runSerialNumbering asks
 * for the template, reads file dates if its tags need them, expands one text for each row, shows
 * them for confirmation and writes them to the name or the extension column. Paths, dates, marks
 * and results run in parallel: index i belongs to row top + i. The settings carry the chosen
 * target from the template dialog to the writing step. The template checks run while the dialog is
 * open, through the callback it is given.
 */
#include "serial/serialnumbering.h"

#include "app/appstate.h"
#include "app/listoperations.h"
#include "app/progress.h"
#include "app/userinterface.h"
#include "app/writefailure.h"
#include "list/renamelist.h"
#include "serial/serialquestions.h"
#include "serial/serialtemplate.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"

#include <utility>

SerialDialogSetup serialDialogSetup(const RenameList &list, const Settings &settings)
{
    SerialDialogSetup setup;
    setup.templateText = settings.serialTemplate;
    // Tested before the starting column, so a selection ending in colAfter gives the name target
    // wherever it starts.
    if (list.colSel() == colAfter) {
        setup.nameTargetEnabled = true;
        setup.extensionTargetEnabled = false;
        setup.target = 0;
    } else if (list.col() == colExt) {
        setup.nameTargetEnabled = false;
        setup.extensionTargetEnabled = true;
        setup.target = 1;
    } else {
        setup.nameTargetEnabled = true;
        setup.extensionTargetEnabled = true;
        // A stored value other than 1 falls back to the name target.
        setup.target = settings.serialTarget == 1 ? 1 : 0;
    }
    return setup;
}

QStringList extensionUnusableLabels()
{
    return { QStringLiteral("Label3"), QStringLiteral("Label6"), QStringLiteral("Label7"), QStringLiteral("Label12") };
}

bool isValidExtensionText(const QString &text)
{
    for (QChar c : text) {
        // The range holds digits, ASCII capitals and small letters, "-", "." and also "<" and ">",
        // so that tags pass. A blank (U+0020) is below it, so "<d:yyyy MM>" is refused for an
        // extension while "<d:yyyy-MM>" passes.
        if (c.unicode() < 0x2A || c.unicode() > 0x7B)
            return false;
    }
    return true;
}

SerialTemplateCheck checkSerialTemplate(const QString &text, int target)
{
    // Comes first because it holds for both targets; the checks below concern an extension only.
    if (findMalformedDateTag(text).position > 0)
        return SerialTemplateCheck::DateTagMalformed;
    if (target == 0)
        return SerialTemplateCheck::Accepted;
    // The characters of these tags would pass the range check, so they are looked for by name.
    // "<mk" and "<nk" are left open to catch offsets as well, such as "<mk+5>".
    for (const char *tag : { "<mk", "<nk", "<s>", "<o>" }) {
        if (text.contains(QLatin1String(tag)))
            return SerialTemplateCheck::ExtensionTagNotAllowed;
    }
    if (!isValidExtensionText(text))
        return SerialTemplateCheck::ExtensionCharacterNotAllowed;
    return SerialTemplateCheck::Accepted;
}

QString serialTemplateMessage(SerialTemplateCheck check, const QString &text)
{
    switch (check) {
    case SerialTemplateCheck::Accepted:
        break;
    case SerialTemplateCheck::DateTagMalformed:
        // The text is searched again so that the message can quote the first faulty tag.
        return QStringLiteral("日付の変数の書式が正しくありません：%1\r\n"
                              "書式は「>」で閉じ、yyyy MM dd HH mm ss などの項目を入れてください。"
                              "（例：<d:yyyy-MM-dd_HHmm>）")
            .arg(findMalformedDateTag(text).text);
    case SerialTemplateCheck::ExtensionTagNotAllowed:
        return QStringLiteral(
            "入力先が拡張子の時　変数 <mk> <nk> <o> <s> は使えません。\r\n文字列から削除してください");
    case SerialTemplateCheck::ExtensionCharacterNotAllowed:
        return QStringLiteral("拡張子に使用できない文字が含まれています。");
    }
    return QString();
}

bool acceptSerialTemplate(UserInterface *ui, const QString &text, int target)
{
    const SerialTemplateCheck check = checkSerialTemplate(text, target);
    if (check == SerialTemplateCheck::Accepted)
        return true;
    // Without a ui the template is still refused, just without a message.
    if (ui)
        ui->showMessage(serialTemplateMessage(check, text), QStringLiteral("Vemora"));
    return false;
}

QStringList serialPreviewLines(const QStringList &results, const QVector<DateMark> &marks)
{
    // The copy is shallow: assigning to a marked line detaches the list, while unmarked lines go
    // on sharing their text with results.
    QStringList lines = results;
    for (qsizetype i = 0; i < results.size() && i < marks.size(); ++i) {
        if (marks.at(i) != DateMark::None)
            lines[i] = results.at(i) + QStringLiteral("　　") + dateMarkText(marks.at(i));
    }
    return lines;
}

QString dateMarkText(DateMark mark)
{
    switch (mark) {
    case DateMark::None:
        break;
    case DateMark::ModifiedForCapture:
        return QStringLiteral("※撮影日時なし（更新日時）");
    case DateMark::NoDate:
        return QStringLiteral("※日付を読めません");
    }
    return QString();
}

QString askSerialTemplate(AppState &app)
{
    if (!app.serialQuestions)
        return QString();
    // Must come before serialDialogSetup, which takes the template and the last target from these
    // settings.
    loadSettings(app.settings, app.settingsPath(), true);
    const SerialDialogSetup setup = serialDialogSetup(app.list, app.settings);
    UserInterface *ui = app.ui;
    const SerialDialogOutcome outcome = app.serialQuestions->askTemplate(
        setup, [ui](const QString &text, int target) { return acceptSerialTemplate(ui, text, target); });

    // Stored for a cancelled dialog too. runSerialNumbering later picks the column to write from
    // this value, so it is reduced to 0 or 1 here.
    app.settings.serialTarget = outcome.target == 1 ? 1 : 0;
    // The template itself is taken from the file at the next opening. A file
    // that cannot be written leaves the old line 4; the command goes on.
    reportSettingsWrite(app,
        saveSettings(
            app.settings, app.settingsPath(), true, app.settings.serialTarget, outcome.boxText, app.fileWrites()));
    return outcome.confirmedTemplate;
}

void runSerialNumbering(AppState &app)
{
    RenameList &list = app.list;
    // Rows between the selection's edges, whichever way it was extended; the
    // header row is never numbered.
    const int top = qMax(1, list.selTop());
    // With three rows including the header, edges 0 and 4 become 1 and 2, so two rows are
    // numbered. A selection of the header alone gives bottom 0 below top 1 and ends here.
    const int bottom = qMin(list.selBottom(), list.rows() - 1);
    if (bottom < top)
        return;
    const int count = bottom - top + 1;

    // Empty for a cancelled dialog and for an empty template; both leave without marking the rows.
    const QString templateText = askSerialTemplate(app);
    if (templateText.isEmpty())
        return;

    // The dates come from the files, which may take long (many photos, a
    // slow disk): they are read before anything is shown, with progress.
    const DateNeeds needs = dateNeedsOf(templateText);
    QVector<RowDates> dates;
    QVector<DateMark> marks;
    if (needs.any()) {
        QStringList paths;
        paths.reserve(count);
        // A row without a path still gets an entry, an empty one, which keeps the index in step
        // with the rows.
        for (int i = 0; i < count; ++i)
            paths.append(list.textView(top + i, colPath).isEmpty() ? QString() : list.filePath(top + i));
        std::optional<QVector<RowDates>> read;
        {
            ProgressTask task(app, QStringLiteral("ファイルの日付を読んでいます"), count, Stopping::Offered);
            // advance() gives the answer that lets the reading go on or stops it.
            read = readRowDates(paths, needs, [&task](int done, int) { return task.advance(done); });
        }
        if (!read) {
            markRenamePending(app);
            return;
        }
        dates = *read;
        marks.reserve(count);
        for (const RowDates &d : std::as_const(dates))
            marks.append(dateMarkOf(d, needs));
    }

    // Without date tags, dates and marks stay empty; the expansion and the preview accept that.
    QStringList results;
    QStringList preview;
    {
        // A million rows take a while to number: the window keeps painting.
        ProgressTask numbering(app, QStringLiteral("連番を作成しています"), count);
        // All texts are made before the first one is written, so "<s>" reads the names as they
        // were before this command.
        results = expandTemplate(
            templateText, top, count, [&list](int row, int col) { return list.text(row, col); }, dates,
            [&numbering](int rows) { numbering.advance(rows); });
        preview = serialPreviewLines(results, marks);
    }
    // Lives to the end of the function and so spans the whole write below.
    UndoStep step(list, &app.state);
    if (app.serialQuestions->confirmPreview(preview)) {
        // The extension is written to the column next to colAfter.
        const int column = colAfter + (app.settings.serialTarget == 1 ? 1 : 0);
        ProgressTask writing(app, QStringLiteral("連番を書き込んでいます"), count);
        // Ends with this block, before the rows are marked below.
        const RenameList::Batch batch(list);
        for (int i = 0; i < count; ++i) {
            // Progress is told at rows 0, 4096, 8192 and so on, to keep its cost out of most
            // writes.
            if (i % 4096 == 0)
                writing.advance(i);
            list.setText(top + i, column, results.at(i));
        }
    }
    markRenamePending(app);
}
