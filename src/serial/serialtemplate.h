#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <functional>

class RenameList;

/// A recognised tag of a serial template: its 1-based position in the text
/// searched (0 when there is none) and its text, "<" to ">" inclusive.
struct SerialTag {
    int position = 0;
    QString text;
};

/// The first recognised tag of text. Tags are "<s>", "<o>", the date tags
/// "<d>", "<x>", "<d:FORMAT>" and "<x:FORMAT>" (FORMAT one or more characters
/// other than "<" and ">"), and the number tags: "<", "m" or "n", then ">" directly, or a marker "2", "3" or "k"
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

/// Which date tags a template holds: "<d" tags read the files' modified
/// dates; "<x" tags their capture dates, and the modified date of a file
/// without one.
struct DateNeeds {
    bool modified = false; // a "<d" tag
    bool capture = false; // an "<x" tag
    bool any() const { return modified || capture; }
};
DateNeeds dateNeedsOf(const QString &templateText);

/// The dates of one row's file; invalid where it has none.
struct RowDates {
    QDateTime modified;
    QDateTime captured; // Exif DateTimeOriginal
};

/// True for a QDateTime format that a date tag may carry: not empty, no "<"
/// or ">", every quote closed, and a date or time field outside the quotes.
bool isValidDateFormat(QStringView format);
/// The first "<d:" or "<x:" of text that does not begin a date tag with a
/// valid format: its 1-based position, and its text up to its ">" (up to the
/// next "<" or the end when it has none). Position 0 when all are sound.
SerialTag findMalformedDateTag(const QString &text);

/// Reads one cell of the list: (row, column).
using CellReader = std::function<QString(int row, int col)>;

/// The template expanded for the count rows from list row top on, top row
/// first. "<s>" takes each row's colAfter text, "<o>" its colBefore text up
/// to the first "." (the whole text when it holds no "."). Reads cells only;
/// the caller writes the results, so "<s>" always sees the old texts.
QStringList expandTemplate(const QString &templateText, int top, int count, const CellReader &cells);
QStringList expandTemplate(const QString &templateText, int top, int count, const RenameList &list);
/// The same with the dates of the rows' files, dates[i] for the row top + i.
/// "<d>" and "<x>" give yyyyMMdd, "<d:FORMAT>" and "<x:FORMAT>" the QDateTime
/// format (C locale); "<x" falls back to the modified date, and a row without
/// a date gets nothing for the tag.
/// progress, when given, is told now and then how many rows are done.
QStringList expandTemplate(const QString &templateText, int top, int count, const CellReader &cells,
    const QVector<RowDates> &dates, const std::function<void(int rows)> &progress = {});
