#include "clipboard/systemclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

QClipboard *systemClipboard()
{
    // No application object, no clipboard: it counts as one without text.
    return qGuiApp ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

bool SystemClipboard::hasText() const
{
    QClipboard *clipboard = systemClipboard();
    if (!clipboard)
        return false;
    const QMimeData *data = clipboard->mimeData(QClipboard::Clipboard);
    return data && data->hasText();
}

QString SystemClipboard::text() const
{
    QClipboard *clipboard = systemClipboard();
    if (!clipboard)
        return QString();
    // Lines from a text editor of this desktop end in a bare LF; the list's
    // paste reads lines ended by CR LF, as copy writes them.
    QString text = clipboard->text(QClipboard::Clipboard);
    if (!text.contains(QLatin1Char('\n')))
        return text;
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

void SystemClipboard::setText(const QString &text)
{
    if (QClipboard *clipboard = systemClipboard())
        clipboard->setText(text, QClipboard::Clipboard);
}
