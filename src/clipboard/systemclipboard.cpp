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
    const QString text = clipboard->text(QClipboard::Clipboard);
    if (!text.contains(QLatin1Char('\n')))
        return text;
    QString lines;
    lines.reserve(text.size() + text.count(QLatin1Char('\n')));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n') && (i == 0 || text.at(i - 1) != QLatin1Char('\r')))
            lines += QLatin1Char('\r');
        lines += text.at(i);
    }
    return lines;
}

void SystemClipboard::setText(const QString &text)
{
    if (QClipboard *clipboard = systemClipboard())
        clipboard->setText(text, QClipboard::Clipboard);
}
