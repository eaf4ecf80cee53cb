/*
 * Turns the outcome of a file write into Japanese warning texts and shows them through app.ui. The
 * text builders only compose strings; the report functions decide whether there is anything to
 * tell and return silently without a user interface.
 */
#include "app/writefailure.h"

#include "app/appstate.h"
#include "app/userinterface.h"
#include "io/safefile.h"

#include <QDir>

QString writeFailureText(const QString &what, const QString &path, const WriteResult &result, const QString &outcome)
{
    // Only the bracketed reason goes through arg(), so a file name that itself holds "%1" stays as
    // it is.
    QString text = what + QLatin1Char('\n') + QDir::toNativeSeparators(path) + QLatin1Char('\n')
        + QStringLiteral("（%1）").arg(result.errorText());
    if (!outcome.isEmpty())
        text += QLatin1Char('\n') + outcome;
    return text;
}

QString unflushedWriteText(const QString &what, const QString &path, const WriteResult &result, const QString &outcome)
{
    // The power-cut sentence comes first and the caller's outcome, if there is one, follows on a
    // line of its own.
    return writeFailureText(what, path, result,
        QStringLiteral("停電などがあると、書き込んだ内容が失われることがあります。")
            + (outcome.isEmpty() ? QString() : QLatin1Char('\n') + outcome));
}

void reportWriteFailure(
    AppState &app, const QString &what, const QString &path, const WriteResult &result, const QString &outcome)
{
    if (result || !app.ui)
        return;
    app.ui->showWarning(writeFailureText(what, path, result, outcome), QString());
}

void reportFolderFlushFailure(AppState &app, int error)
{
    if (error == 0 || !app.ui)
        return;
    // Wrapping the bare errno in a WriteResult gives the same reason wording as the other
    // warnings.
    app.ui->showWarning(
        QStringLiteral("ファイル名は変更しましたが、変更をディスクに確実に書き込めませんでした。\n（%1）\n"
                       "停電などがあると、変更の一部が失われることがあります。")
            .arg(WriteResult { error }.errorText()),
        QString());
}

void reportSettingsWrite(AppState &app, const WriteResult &result)
{
    // Without a user interface this falls through to reportWriteFailure, which then shows nothing
    // either.
    if (result.placedUnflushed() && app.ui) {
        app.ui->showWarning(
            unflushedWriteText(QStringLiteral("設定を保存しましたが、ディスクに確実に書き込めませんでした。"),
                app.settingsPath(), result, QString()),
            QString());
        return;
    }
    reportWriteFailure(app, QStringLiteral("設定を保存できませんでした。"), app.settingsPath(), result,
        QStringLiteral("変更した設定はこのまま使えますが、次に起動したときには元に戻ります。"));
}
