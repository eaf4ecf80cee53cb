#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

class RenameList;

/// A recognised tag of a serial template: its 1-based position in the text
/// searched (0 when there is none) and its text, "<" to ">" inclusive.
struct SerialTag {
    int position = 0;
    QString text;
};

/// The first recognised tag of text. Tags are "<s>", "<o>" and the number
/// tags: "<", "m" or "n", then ">" directly, or a marker "2", "3" or "k"
/// followed by ">" or by "+"/"-", one to four ASCII digits and ">". Matching
/// is case-sensitive; anything else, a lone "<" included, is literal text.
SerialTag findNextTag(const QString &text);
/// The same search in text from the 0-based index from; the result's
/// position is 1-based within text.
SerialTag findNextTag(QStringView text, qsizetype from);

/// The texts of one number tag for count rows, top row first. "m" counts
/// from the list row top, "n" from 1; the offset is applied, a value below 0
/// becomes 0, and the marker formats it ("2"/"3": at least that many digits,
/// "k": kanji numeral, 0 as the empty text). Not a number tag: count empty texts.
QStringList expandNumberTag(const QString &tag, int top, int count);

/// Reads one cell of the list: (row, column).
using CellReader = std::function<QString(int row, int col)>;

/// The template expanded for the count rows from list row top on, top row
/// first. "<s>" takes each row's colAfter text, "<o>" its colBefore text up
/// to the first "." (the whole text when it holds no "."). Reads cells only;
/// the caller writes the results, so "<s>" always sees the old texts.
QStringList expandTemplate(const QString &templateText, int top, int count, const CellReader &cells);
QStringList expandTemplate(const QString &templateText, int top, int count, const RenameList &list);
