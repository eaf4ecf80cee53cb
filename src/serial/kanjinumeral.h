#pragma once

#include <QString>

/// Positional kanji numeral of n built from 一..九 and the place words 十, 百,
/// 千, 万: 351 gives 三百五十一, 10005 gives 一万五, 120000 gives 十二万.
/// A 1 before 十, 百 and 千 is left out, but not before 万. 0 gives the empty
/// text, and so does any value outside 0..999,999.
QString toKanjiNumeral(int n);
