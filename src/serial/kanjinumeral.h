#pragma once

#include <QString>

/// Positional kanji numeral of n built from 一..九 and the place words 十, 百,
/// 千, 万, 億: 351 gives 三百五十一, 10005 gives 一万五, 120000 gives 十二万,
/// 1000000 gives 百万, 1010000 百一万. A 1 before 十, 百 and 千 is left out,
/// but not before 万 and 億. 0 and any value below it give the empty text.
QString toKanjiNumeral(int n);
