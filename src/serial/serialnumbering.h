#pragma once

#include "serial/rowdates.h"

#include <QString>
#include <QStringList>
#include <QVector>

class RenameList;
class UserInterface;
struct AppState;
struct Settings;
struct SerialDialogSetup;

/// 連番入力: template dialog, expansion, preview, write. Numbers the data rows
/// between the upper and the lower edge of the selection, whichever way it
/// was made; the header row is never written. The rows are marked changed
/// (markRenamePending) whether the preview was confirmed or not.
void runSerialNumbering(AppState &app);

/// Shows the template dialog: re-reads config.cfg first, writes line 4 when
/// it closes whichever way, and sets Settings.serialTarget to the final
/// target. The confirmed template, or the empty text.
QString askSerialTemplate(AppState &app);

/// The dialog's opening values from the selection and the settings: a
/// selection ending in 変換後 allows only that target, one starting in 拡張子
/// only that one, any other lets the user choose from the last choice.
SerialDialogSetup serialDialogSetup(const RenameList &list, const Settings &settings);

/// The objectNames of the tag captions that cannot serve an extension
/// (<s>, <mk>, <nk>, <o>); they are shown disabled while target is 1.
QStringList extensionUnusableLabels();

/// True when every character of text may stand in an extension template:
/// U+002A "*" to U+007B "{". The empty text is valid.
bool isValidExtensionText(const QString &text);

/// Result of the OK check of the template dialog.
enum class SerialTemplateCheck {
    Accepted,
    DateTagMalformed, // "<d:" or "<x:" unclosed, or with an empty or unusable format (either target)
    ExtensionTagNotAllowed, // <mk, <nk, <s> or <o> with the target 拡張子
    ExtensionCharacterNotAllowed, // a character isValidExtensionText refuses
};
SerialTemplateCheck checkSerialTemplate(const QString &text, int target);
/// The message box text for a refused check of text; empty for Accepted.
QString serialTemplateMessage(SerialTemplateCheck check, const QString &text = QString());
/// The OK of the template dialog: true to close; otherwise shows the
/// message (OK only, title "Vemora") through ui and gives false.
bool acceptSerialTemplate(UserInterface *ui, const QString &text, int target);

/// The preview's lines: each result, each row whose date tags lacked their
/// date marked after it (marks[i] for results[i]; missing marks are None).
/// Unmarked lines share their result's text.
QStringList serialPreviewLines(const QStringList &results, const QVector<DateMark> &marks);
/// The words a marked preview row ends with; empty for None.
QString dateMarkText(DateMark mark);
