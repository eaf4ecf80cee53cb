#pragma once

#include <QString>

/// The conversions of the 変換 page; the values are the option buttons' indices.
enum class TextConversion : int {
    Upper = 0, // 大文字に
    Lower = 1, // 小文字に
    Capitalize = 2, // 先頭だけ大文字に: the first letter upper case, the others lower
    WideToNarrow = 3, // 全角英数字を半角に
    NarrowToWide = 4, // 半角英数字を全角に
    HalfKanaToFull = 5, // 半角カタカナを全角に, voiced marks joined (ｶﾞ → ガ)
    HiraganaToKatakana = 6,
    KatakanaToHiragana = 7,
};
constexpr int textConversionCount = 8;

/// The caption of a conversion's option button.
QString textConversionCaption(TextConversion conversion);

/// The text converted. The width conversions touch letters, digits and the
/// ASCII symbols that names may hold; the characters a name may not hold
/// keep their full-width forms.
QString convertText(const QString &text, TextConversion conversion);
