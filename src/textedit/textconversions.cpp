#include "textedit/textconversions.h"

#include "rename/renaming.h"

namespace {

// Full-width forms U+FF01..U+FF5E stand this far above ASCII 0x21..0x7E.
constexpr char16_t wideOffset = 0xFEE0;
// Katakana stand this far above hiragana.
constexpr char16_t kanaOffset = 0x60;

bool isNameAscii(char16_t c)
{
    if (c < 0x21 || c > 0x7E)
        return false;
    for (const ForbiddenChar &f : forbiddenChars()) {
        if (f.character == QChar(c))
            return false;
    }
    return true;
}

bool isWideNameChar(char16_t c)
{
    return c >= 0xFF01 && c <= 0xFF5E && isNameAscii(char16_t(c - wideOffset));
}

bool isHalfKana(char16_t c)
{
    return c >= 0xFF61 && c <= 0xFF9F;
}

/// Runs of characters that pass inRun are given to convert whole, the rest is kept.
template<class InRun, class Convert> QString convertRuns(const QString &text, InRun inRun, Convert convert)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        while (end < text.size() && inRun(text.at(end).unicode()))
            ++end;
        if (end > i) {
            out += convert(text.mid(i, end - i));
            i = end;
        } else {
            out += text.at(i++);
        }
    }
    return out;
}

QString normalizedKC(const QString &run)
{
    return run.normalized(QString::NormalizationForm_KC);
}

QString capitalize(const QString &text)
{
    QString lower = text.toLower();
    for (qsizetype i = 0; i < lower.size(); ++i) {
        if (lower.at(i).isLetter()) {
            const QString head = lower.mid(i, 1).toUpper();
            return lower.replace(i, 1, head);
        }
    }
    return lower;
}

QString shiftKana(const QString &text, bool toKatakana)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // ぁ..ゖ and the iteration marks ゝゞ; ヷ..ヺ have no hiragana.
        if (toKatakana && ((u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E))
            c = QChar(char16_t(u + kanaOffset));
        else if (!toKatakana && ((u >= 0x30A1 && u <= 0x30F6) || u == 0x30FD || u == 0x30FE))
            c = QChar(char16_t(u - kanaOffset));
    }
    return out;
}

} // namespace

QString textConversionCaption(TextConversion conversion)
{
    switch (conversion) {
    case TextConversion::Upper:
        return QStringLiteral("大文字に");
    case TextConversion::Lower:
        return QStringLiteral("小文字に");
    case TextConversion::Capitalize:
        return QStringLiteral("先頭だけ大文字に");
    case TextConversion::WideToNarrow:
        return QStringLiteral("全角英数字を半角に");
    case TextConversion::NarrowToWide:
        return QStringLiteral("半角英数字を全角に");
    case TextConversion::HalfKanaToFull:
        return QStringLiteral("半角カタカナを全角に");
    case TextConversion::HiraganaToKatakana:
        return QStringLiteral("ひらがなをカタカナに");
    case TextConversion::KatakanaToHiragana:
        return QStringLiteral("カタカナをひらがなに");
    }
    return QString();
}

QString convertText(const QString &text, TextConversion conversion)
{
    switch (conversion) {
    case TextConversion::Upper:
        return text.toUpper();
    case TextConversion::Lower:
        return text.toLower();
    case TextConversion::Capitalize:
        return capitalize(text);
    case TextConversion::WideToNarrow:
        // Compatibility decomposition maps exactly these forms onto ASCII.
        return convertRuns(text, isWideNameChar, normalizedKC);
    case TextConversion::NarrowToWide: {
        // Qt has no way back from ASCII; the forms are one offset away.
        QString out = text;
        for (QChar &c : out) {
            if (isNameAscii(c.unicode()))
                c = QChar(char16_t(c.unicode() + wideOffset));
        }
        return out;
    }
    case TextConversion::HalfKanaToFull:
        return convertRuns(text, isHalfKana, [](const QString &run) {
            // The composition joins ｶﾞ into ガ; a mark with nothing to join
            // stays as the spacing mark, not a combining one on its own.
            QString full = normalizedKC(run);
            full.replace(QChar(0x3099), QChar(0x309B));
            full.replace(QChar(0x309A), QChar(0x309C));
            return full;
        });
    case TextConversion::HiraganaToKatakana:
        return shiftKana(text, true);
    case TextConversion::KatakanaToHiragana:
        return shiftKana(text, false);
    }
    return text;
}
