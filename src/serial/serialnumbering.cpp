#include "serial/serialnumbering.h"

#include "app/appstate.h"
#include "app/listoperations.h"
#include "app/userinterface.h"
#include "app/writefailure.h"
#include "list/renamelist.h"
#include "serial/serialquestions.h"
#include "serial/serialtemplate.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"

SerialDialogSetup serialDialogSetup(const RenameList &list, const Settings &settings)
{
    SerialDialogSetup setup;
    setup.templateText = settings.serialTemplate;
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
        if (c.unicode() < 0x2A || c.unicode() > 0x7B)
            return false;
    }
    return true;
}

SerialTemplateCheck checkSerialTemplate(const QString &text, int target)
{
    if (target == 0)
        return SerialTemplateCheck::Accepted;
    for (const char *tag : { "<mk", "<nk", "<s>", "<o>" }) {
        if (text.contains(QLatin1String(tag)))
            return SerialTemplateCheck::ExtensionTagNotAllowed;
    }
    if (!isValidExtensionText(text))
        return SerialTemplateCheck::ExtensionCharacterNotAllowed;
    return SerialTemplateCheck::Accepted;
}

QString serialTemplateMessage(SerialTemplateCheck check)
{
    switch (check) {
    case SerialTemplateCheck::Accepted:
        break;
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
    if (ui)
        ui->showMessage(serialTemplateMessage(check), QStringLiteral("Vemora"));
    return false;
}

QString serialPreviewText(const QStringList &results)
{
    qsizetype size = 0;
    for (const QString &r : results)
        size += r.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString &r : results) {
        text.append(r);
        text.append(QLatin1String("\r\n"));
    }
    return text;
}

QString askSerialTemplate(AppState &app)
{
    if (!app.serialQuestions)
        return QString();
    loadSettings(app.settings, app.settingsPath(), true);
    const SerialDialogSetup setup = serialDialogSetup(app.list, app.settings);
    UserInterface *ui = app.ui;
    const SerialDialogOutcome outcome = app.serialQuestions->askTemplate(
        setup, [ui](const QString &text, int target) { return acceptSerialTemplate(ui, text, target); });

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
    const int bottom = qMin(list.selBottom(), list.rows() - 1);
    if (bottom < top)
        return;
    const int count = bottom - top + 1;

    const QString templateText = askSerialTemplate(app);
    if (templateText.isEmpty())
        return;

    const QStringList results = expandTemplate(templateText, top, count, list);
    UndoStep step(list, &app.state);
    if (app.serialQuestions->confirmPreview(serialPreviewText(results))) {
        const int column = colAfter + (app.settings.serialTarget == 1 ? 1 : 0);
        const RenameList::Batch batch(list);
        for (int i = 0; i < count; ++i)
            list.setText(top + i, column, results.at(i));
    }
    markRenamePending(app);
}
