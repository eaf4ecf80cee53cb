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
    const QChar *in = text.constData();
    const qsizetype size = text.size();
    qsizetype bare = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (in[i] == QLatin1Char('\n') && (i == 0 || in[i - 1] != QLatin1Char('\r')))
            ++bare;
    }
    if (bare == 0)
        return text;
    // One pass into a text of the final size: a million lines are pasted.
    QString lines(size + bare, Qt::Uninitialized);
    QChar *out = lines.data();
    for (qsizetype i = 0; i < size; ++i) {
        if (in[i] == QLatin1Char('\n') && (i == 0 || in[i - 1] != QLatin1Char('\r')))
            *out++ = QLatin1Char('\r');
        *out++ = in[i];
    }
    return lines;
}

void SystemClipboard::setText(const QString &text)
{
    if (QClipboard *clipboard = systemClipboard())
        clipboard->setText(text, QClipboard::Clipboard);
}
