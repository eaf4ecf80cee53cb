#pragma once

#include <QString>
#include <QStringList>

class QFontMetrics;

/// Japanese text broken into lines between phrases only, never inside one,
/// so that no line holds a lone syllable and its full stop. Each sentence (a
/// phrase ending in "。") starts a line of its own. Lines are joined by "\n";
/// a phrase wider than width gets a line to itself.
QString wrapAtPhrases(const QStringList &phrases, const QFontMetrics &metrics, int width);
