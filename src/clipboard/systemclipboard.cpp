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
    return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}

void SystemClipboard::setText(const QString &text)
{
    if (QClipboard *clipboard = systemClipboard())
        clipboard->setText(text, QClipboard::Clipboard);
}
