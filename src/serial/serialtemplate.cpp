/*
 * Finds the tags of a serial numbering template and expands them into one text for each row.
 * tagLengthAt holds the grammar, and findNextTag, NumberTag::parse and dateNeedsOf rest on it, so
 * they agree on what a tag is. expandTemplate cuts the template into pieces once and then appends
 * them row by row, taking names from a cell reader and dates from a vector that runs parallel to
 * the rows. A "<" that starts no tag stays in the output as literal text.
 */
#include "serial/serialtemplate.h"

#include "list/renamelist.h"
#include "serial/kanjinumeral.h"

#include <utility>

namespace {

// Limited to ASCII because parse subtracts '0' from the code; QChar::isDigit would also let in
// digits of other scripts, such as full-width ones.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isDateLetter(QChar c)
{
    return c == QLatin1Char('d') || c == QLatin1Char('x');
}

bool isMarker(QChar c)
{
    return c == QLatin1Char('2') || c == QLatin1Char('3') || c == QLatin1Char('k');
}

/// Length of the tag that starts with the "<" at index q, 0 when none does.
qsizetype tagLengthAt(QStringView text, qsizetype q)
{
    const qsizetype n = text.size();
    // Past the end this gives a null character, which matches none of the characters tested below,
    // so a tag cut short ends in 0 without a length check at each step.
    auto at = [&](qsizetype i) { return i < n ? text.at(i) : QChar(); };
    const QChar letter = at(q + 1);
    if (letter == QLatin1Char('s') || letter == QLatin1Char('o'))
        return at(q + 2) == QLatin1Char('>') ? 3 : 0;
    if (isDateLetter(letter)) {
        if (at(q + 2) == QLatin1Char('>'))
            return 3;
        if (at(q + 2) != QLatin1Char(':'))
            return 0;
        // The format runs to the first ">"; a "<" on the way ends the
        // search, so that looking for tags stays one pass over the text.
        for (qsizetype i = q + 3; i < n; ++i) {
            const QChar c = text.at(i);
            // "<d:>" has its ">" at q + 3, an empty format, and is no tag.
            if (c == QLatin1Char('>'))
                return i > q + 3 ? i - q + 1 : 0;
            if (c == QLatin1Char('<'))
                return 0;
        }
        return 0;
    }
    if (letter != QLatin1Char('m') && letter != QLatin1Char('n'))
        return 0;
    if (at(q + 2) == QLatin1Char('>'))
        return 3;
    // An offset needs a marker before it: "<m2+5>" is a tag, "<m+5>" is not.
    if (!isMarker(at(q + 2)))
        return 0;
    if (at(q + 3) == QLatin1Char('>'))
        return 4;
    const QChar sign = at(q + 3);
    if ((sign != QLatin1Char('+') && sign != QLatin1Char('-')) || !isAsciiDigit(at(q + 4)))
        return 0;
    // Room for one to four offset digits. In "<m2+1234>" the ">" stands at q + 8 and the length is
    // 9.
    for (qsizetype i = q + 5; i <= q + 8; ++i) {
        const QChar c = at(i);
        if (c == QLatin1Char('>'))
            return i - q + 1;
        if (!isAsciiDigit(c))
            return 0;
    }
    return 0; // five or more offset digits
}

/// A number tag taken apart once, so that its rows cost one append each.
struct NumberTag {
    bool valid = false;
    bool runningNumber = false; // "m": the list row; "n": the position in the selection
    QChar marker; // '2', '3', 'k' or null
    int offset = 0; // signed

    // Takes a whole tag, "<" and ">" included. Anything else, a date or name tag among it, comes
    // back with valid false.
    static NumberTag parse(QStringView tag)
    {
        NumberTag t;
        if (tag.size() < 3 || tag.front() != QLatin1Char('<') || tag.back() != QLatin1Char('>')
            || tagLengthAt(tag, 0) != tag.size())
            return t;
        const QChar letter = tag.at(1);
        if (letter != QLatin1Char('m') && letter != QLatin1Char('n'))
            return t;
        t.valid = true;
        t.runningNumber = letter == QLatin1Char('m');
        if (tag.size() >= 4)
            t.marker = tag.at(2);
        // The grammar check above leaves no tag of five characters, so from six on there is a sign
        // at 3 and digits from 4 to the one before ">". "<m3-12>" gives marker '3' and offset -12.
        if (tag.size() >= 6) {
            int value = 0;
            for (qsizetype i = 4; i < tag.size() - 1; ++i)
                value = value * 10 + (tag.at(i).unicode() - '0');
            t.offset = tag.at(3) == QLatin1Char('-') ? -value : value;
        }
        return t;
    }

    void appendValue(QString &out, int value) const
    {
        // A negative offset can lead below zero. Such rows show 0, padded as the marker asks, or
        // nothing with 'k', since toKanjiNumeral(0) is empty.
        if (value < 0)
            value = 0;
        if (marker == QLatin1Char('k')) {
            out.append(toKanjiNumeral(value));
            return;
        }
        char digits[16];
        int len = 0;
        int v = value;
        do {
            // Filled from the end backwards, lowest digit first. An int has at most ten digits, so
            // 16 places are enough; the do loop makes 0 yield one digit.
            digits[sizeof digits - 1 - len++] = char('0' + v % 10);
            v /= 10;
        } while (v > 0);
        // A minimum width: 7 gives "07" with '2' and "007" with '3', while 1234 keeps its four
        // digits with either.
        const int width = marker == QLatin1Char('2') ? 2 : marker == QLatin1Char('3') ? 3 : 1;
        for (int i = len; i < width; ++i)
            out.append(QLatin1Char('0'));
        out.append(QLatin1String(digits + sizeof digits - len, len));
    }

    // For top 5, i 0 and offset 10, an "m" tag gives 15 and an "n" tag gives 11.
    int value(int top, int i) const { return (runningNumber ? top + i : i + 1) + offset; }
};

// The first dot counts, not the last: "a.tar.gz" gives "a", and a name that begins with a dot
// gives the empty text.
QString textBeforeFirstDot(const QString &name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // A name without "." keeps all of it: it is the whole name.
    return dot < 0 ? name : name.left(dot);
}

/// The QDateTime format of a date tag: yyyyMMdd for "<d>" and "<x>".
QString dateTagFormat(const QString &tag)
{
    if (tag.size() == 3)
        return QStringLiteral("yyyyMMdd");
    // Drops the three characters "<d:" and the closing ">": "<d:HHmm>" has 8, so 4 are taken from
    // index 3, "HHmm".
    return tag.mid(3, tag.size() - 4);
}

} // namespace

DateNeeds dateNeedsOf(const QString &templateText)
{
    DateNeeds needs;
    const QStringView text(templateText);
    // Positions count from 1, with 0 for no tag. The search goes on behind the tag just found: at
    // position - 1 plus its length.
    for (SerialTag tag = findNextTag(text, 0); tag.position > 0;
         tag = findNextTag(text, tag.position - 1 + tag.text.size())) {
        if (tag.text.at(1) == QLatin1Char('d'))
            needs.modified = true;
        else if (tag.text.at(1) == QLatin1Char('x'))
            needs.capture = true;
    }
    return needs;
}

// Asks for at least one date or time letter outside quotes and for closed quotes. "yyyy'年'"
// passes; "'dd'" fails because its letters are all quoted, and "yyyy'" because the quote stays
// open.
bool isValidDateFormat(QStringView format)
{
    if (format.isEmpty() || format.contains(QLatin1Char('<')) || format.contains(QLatin1Char('>')))
        return false;
    bool quoted = false;
    bool field = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted; // '' inside or outside quotes is a quote character: it toggles twice
        else if (!quoted && QStringView(u"dMyhHmsz").contains(c))
            field = true;
    }
    return !quoted && field;
}

// Finds the date tags that tagLengthAt passes over, and also those it accepts whose format has no
// usable field. The position counts from 1; 0 means that none was found.
SerialTag findMalformedDateTag(const QString &text)
{
    const QStringView view(text);
    qsizetype q = 0;
    while ((q = view.indexOf(QLatin1Char('<'), q)) >= 0) {
        if (q + 2 < view.size() && isDateLetter(view.at(q + 1)) && view.at(q + 2) == QLatin1Char(':')) {
            // A format is closed when its ">" comes before the next "<". In "<d:yy<s>" the "<" at
            // 5 comes before the ">" at 7, so "<d:yy" is returned as the faulty tag.
            const qsizetype close = view.indexOf(QLatin1Char('>'), q + 3);
            const qsizetype next = view.indexOf(QLatin1Char('<'), q + 1);
            const bool closed = close >= 0 && (next < 0 || next > close);
            if (!closed)
                return { int(q + 1), view.mid(q, next < 0 ? view.size() - q : next - q).toString() };
            if (!isValidDateFormat(view.mid(q + 3, close - q - 3)))
                return { int(q + 1), view.mid(q, close - q + 1).toString() };
        }
        ++q;
    }
    return {};
}

SerialTag findNextTag(QStringView text, qsizetype from)
{
    qsizetype q = from;
    while ((q = text.indexOf(QLatin1Char('<'), q)) >= 0) {
        const qsizetype len = tagLengthAt(text, q);
        // The position is q + 1, so a tag at the very start still differs from the 0 of an empty
        // result. In "<<s>" the first "<" fails and the tag is found at position 2.
        if (len > 0)
            return { int(q + 1), text.mid(q, len).toString() };
        ++q;
    }
    return {};
}

SerialTag findNextTag(const QString &text)
{
    return findNextTag(QStringView(text), 0);
}

QStringList expandNumberTag(const QString &tag, int top, int count)
{
    QStringList out;
    if (count <= 0)
        return out;
    out.reserve(count);
    const NumberTag t = NumberTag::parse(tag);
    for (int i = 0; i < count; ++i) {
        QString s;
        // A tag that is no number tag still yields count texts, all empty.
        if (t.valid)
            t.appendValue(s, t.value(top, i));
        out.append(s);
    }
    return out;
}

QStringList expandTemplate(const QString &templateText, int top, int count, const CellReader &cells)
{
    // Without dates the date tags expand to nothing.
    return expandTemplate(templateText, top, count, cells, QVector<RowDates>());
}

namespace {

/// One piece of a template: literal text or a tag taken apart once.
struct TemplatePiece {
    enum class Kind { Literal, After, Before, Date, Number };
    Kind kind = Kind::Literal;
    // A view into the template, not a copy: the text given to templatePieces must outlive the
    // pieces.
    QStringView literal;
    NumberTag number;
    QString dateFormat;
    // Set for "<x" tags: the capture date is preferred, the modified date is the fallback.
    bool capture = false;
};

QVector<TemplatePiece> templatePieces(QStringView tmpl)
{
    QVector<TemplatePiece> pieces;
    qsizetype pos = 0;
    for (;;) {
        const SerialTag tag = findNextTag(tmpl, pos);
        // "a<s>b" gives the literal "a", the tag and the literal "b". On the last round no tag is
        // found, end is the template's size, and the rest becomes a literal before the loop ends.
        const qsizetype end = tag.position == 0 ? tmpl.size() : tag.position - 1;
        if (end > pos) {
            TemplatePiece literal;
            literal.literal = tmpl.mid(pos, end - pos);
            pieces.append(literal);
        }
        if (tag.position == 0)
            break;
        TemplatePiece piece;
        if (tag.text == QLatin1String("<s>")) {
            piece.kind = TemplatePiece::Kind::After;
        } else if (tag.text == QLatin1String("<o>")) {
            piece.kind = TemplatePiece::Kind::Before;
        } else if (isDateLetter(tag.text.at(1))) {
            piece.kind = TemplatePiece::Kind::Date;
            piece.capture = tag.text.at(1) == QLatin1Char('x');
            piece.dateFormat = dateTagFormat(tag.text);
        } else {
            // findNextTag returns "s", "o", date and number tags, so what is left here parses as a
            // number tag.
            piece.kind = TemplatePiece::Kind::Number;
            piece.number = NumberTag::parse(tag.text);
        }
        pieces.append(piece);
        pos = end + tag.text.size();
    }
    return pieces;
}

} // namespace

QStringList expandTemplate(const QString &templateText, int top, int count, const CellReader &cells,
    const QVector<RowDates> &dates, const std::function<void(int rows)> &progress)
{
    QStringList results;
    if (count <= 0)
        return results;
    const QVector<TemplatePiece> pieces = templatePieces(templateText);
    // Row by row, each text whole before the next: a list of 100,000 texts
    // is walked once, not once for every piece of the template.
    results.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Called before rows 0, 4096, 8192 and so on, with the rows already done; there is no
        // closing call with count.
        if (progress && i % 4096 == 0)
            progress(i);
        QString r;
        r.reserve(templateText.size() + 16);
        for (const TemplatePiece &piece : pieces) {
            switch (piece.kind) {
            case TemplatePiece::Kind::Literal:
                r.append(piece.literal);
                break;
            case TemplatePiece::Kind::After:
                r.append(cells(top + i, colAfter));
                break;
            case TemplatePiece::Kind::Before:
                r.append(textBeforeFirstDot(cells(top + i, colBefore)));
                break;
            case TemplatePiece::Kind::Date:
                // dates may be empty or shorter than count; a row beyond its end gets no date
                // text.
                if (i < dates.size()) {
                    const RowDates &d = dates.at(i);
                    // The same fallback that dateMarkOf reports as ModifiedForCapture, so the two
                    // must change together. With neither date valid the tag adds nothing.
                    const QDateTime &date = piece.capture && d.captured.isValid() ? d.captured : d.modified;
                    if (date.isValid())
                        r.append(date.toString(piece.dateFormat));
                }
                break;
            case TemplatePiece::Kind::Number:
                piece.number.appendValue(r, piece.number.value(top, i));
                break;
            }
        }
        results.append(std::move(r));
    }
    return results;
}

QStringList expandTemplate(const QString &templateText, int top, int count, const RenameList &list)
{
    return expandTemplate(templateText, top, count, [&list](int row, int col) { return list.text(row, col); });
}
