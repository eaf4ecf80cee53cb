/*
 * Makes new texts out of old ones and keeps no state outside TextReplacer. Its constructor checks
 * a replace rule, compiles the pattern and cuts the replacement into pieces; apply() then runs
 * that prepared form over one text after another. A caller looks at problem() between the two, and
 * ruleProblemMessage words what it finds. Inserting and deleting are plain functions that clamp
 * their positions, while parseRuleNumber turns typed text into the numbers they take.
 */
#include "textedit/textrules.h"

#include <QVarLengthArray>

QString ruleProblemMessage(const RuleProblem &problem)
{
    switch (problem.code) {
    case RuleProblem::EmptySearch:
        return QStringLiteral("検索する文字を入力してください。");
    case RuleProblem::BadPattern:
        // The number goes in first: a detail holding something like "%1" could otherwise be taken
        // for a place marker by the next arg().
        return QStringLiteral("正規表現が正しくありません（%1 文字目）。\r\n%2")
            .arg(problem.position)
            .arg(problem.detail);
    case RuleProblem::MissingGroup:
        return QStringLiteral("置換後の文字列の %1 に当たるグループが正規表現にありません。").arg(problem.detail);
    }
    return QString();
}

namespace {

// The pattern that finds text as it is written. Qt's escape writes a NUL as
// backslash and "0", which a digit after it would turn into another
// character: every backslash of the escaped text stands before one
// character, so the NULs are found in pairs and written by their number.
QString plainPattern(const QString &text)
{
    const QString escaped = QRegularExpression::escape(text);
    QString pattern;
    pattern.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        // A NUL followed by "1" is escaped as "\01", which would be read as one octal character;
        // it leaves here as "\x{0}1". A real backslash followed by "0" is escaped as "\\0": its
        // two backslashes are copied as a pair, so the "0" is not mistaken for a NUL.
        if (escaped.at(i) == QLatin1Char('\\') && i + 1 < escaped.size()) {
            if (escaped.at(i + 1) == QLatin1Char('0'))
                pattern += QLatin1String("\\x{0}");
            else
                pattern += escaped.mid(i, 2);
            ++i;
            continue;
        }
        pattern += escaped.at(i);
    }
    return pattern;
}

} // namespace

TextReplacer::TextReplacer(const ReplaceRule &rule)
    : m_rule(rule)
{
    // An empty search is accepted with wholeText, where it matches the empty text alone; without
    // it, it would match at every position.
    if (rule.search.isEmpty() && !rule.wholeText) {
        m_problem = RuleProblem { RuleProblem::EmptySearch, QString(), 0 };
        return;
    }
    QString pattern = rule.regex ? rule.search : plainPattern(rule.search);
    // The group this wraps around the pattern does not capture, so \1 still means the first group
    // typed.
    if (rule.wholeText)
        pattern = QRegularExpression::anchoredPattern(pattern);
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!rule.matchCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    m_re.setPattern(pattern);
    m_re.setPatternOptions(options);
    if (!m_re.isValid()) {
        // The position is told in the pattern as typed, not in its anchored form.
        int offset = int(m_re.patternErrorOffset());
        // The added prefix is 5 characters long: an error at offset 8 of the anchored pattern is
        // at 3 in the typed one and is reported as position 4. The bounds hold an error found in
        // the added tail to the end of the typed text.
        if (rule.wholeText)
            offset = qBound(0, offset - int(QStringLiteral("\\A(?:").size()), int(rule.search.size()));
        m_problem = RuleProblem { RuleProblem::BadPattern, m_re.errorString(), offset + 1 };
        return;
    }
    m_re.optimize();
    if (!rule.regex) {
        // Without a regular expression, backslashes in the replacement are ordinary characters:
        // "\1" goes in as those two characters. An empty replacement makes a piece of size 0,
        // which deletes the match.
        m_literals = rule.replacement;
        m_pieces.append(Piece { 0, 0, m_literals.size() });
        return;
    }
    // \1 … \9 stand for the groups and \\ for one backslash; any other
    // backslash is itself.
    const QString &r = rule.replacement;
    // Adds one character, growing the last literal piece or starting a new one after a group.
    // "a\1bc" becomes literal 0..1, group 1, literal 1..3, with m_literals holding "abc".
    const auto literal = [&](QChar c) {
        if (m_pieces.isEmpty() || m_pieces.last().group != 0)
            m_pieces.append(Piece { 0, m_literals.size(), 0 });
        m_literals += c;
        ++m_pieces.last().size;
    };
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar c = r.at(i);
        // The null character past the end matches neither case below, so a trailing backslash is
        // kept as it is.
        const QChar next = i + 1 < r.size() ? r.at(i + 1) : QChar();
        if (c == QLatin1Char('\\') && next >= QLatin1Char('1') && next <= QLatin1Char('9')) {
            // Told here, before any text is touched: "(a)" with "\2" is refused.
            if (next.digitValue() > m_re.captureCount()) {
                m_problem = RuleProblem { RuleProblem::MissingGroup, r.mid(i, 2), 0 };
                return;
            }
            m_pieces.append(Piece { next.digitValue(), 0, 0 });
            ++i;
        } else if (c == QLatin1Char('\\') && next == QLatin1Char('\\')) {
            literal(next);
            ++i;
        } else {
            literal(c);
        }
    }
}

void TextReplacer::appendReplacement(QString &out, const QRegularExpressionMatch &match) const
{
    // A group that took no part in the match gives an empty view and so adds nothing.
    for (const Piece &piece : m_pieces) {
        if (piece.group > 0)
            out += match.capturedView(piece.group);
        else
            out += QStringView(m_literals).mid(piece.from, piece.size);
    }
}

QString TextReplacer::apply(const QString &text) const
{
    Q_ASSERT(!m_problem);
    QRegularExpressionMatchIterator it = m_re.globalMatch(text);
    if (!it.hasNext())
        return text;

    QString out;
    out.reserve(text.size() + m_literals.size());
    if (m_rule.which.all) {
        // Built on the way: most texts hold one match or none.
        qsizetype done = 0;
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out += QStringView(text).mid(done, m.capturedStart() - done);
            appendReplacement(out, m);
            done = m.capturedEnd();
        }
        out += QStringView(text).mid(done);
        return out;
    }

    // Only the matches the choice can fall on are kept: from the left the
    // latest, up to the n-th; from the right the last n, in a ring.
    const qsizetype n = qMax(m_rule.which.n, 1);
    const bool fromLeft = m_rule.which.side == RuleSide::Left;
    QVarLengthArray<QRegularExpressionMatch, 4> kept;
    qsizetype count = 0;
    // From the right with n = 2 and five matches, the slots used are 0, 1, 0, 1, 0, which leaves
    // matches 3 and 4. The index is then 5 - 2 = 3, found in slot 3 % 2 = 1. From the left, slot 0
    // is overwritten until the n-th match is in it or the matches run out.
    while (it.hasNext() && !(fromLeft && count == n)) {
        const qsizetype slot = fromLeft ? 0 : count % n;
        if (slot < kept.size())
            kept[slot] = it.next();
        else
            kept.append(it.next());
        ++count;
    }
    qsizetype index;
    // There is at least one match here, so falling back always has one to take: the last from the
    // left, or the first in the text when counting from the right.
    if (n <= count)
        index = fromLeft ? n - 1 : count - n;
    else if (m_rule.which.fallBack)
        index = fromLeft ? count - 1 : 0;
    else
        return text;
    const QRegularExpressionMatch &m = kept.at(fromLeft ? 0 : index % n);
    out += QStringView(text).first(m.capturedStart());
    appendReplacement(out, m);
    out += QStringView(text).mid(m.capturedEnd());
    return out;
}

QString insertText(const QString &text, RuleSide side, int position, const QString &insert)
{
    const qsizetype p = qBound(qsizetype(0), qsizetype(position), text.size());
    // Counted from the right, position 1 in "abcd" inserts at 3, before the "d"; position 9 is cut
    // to 4 and inserts at the very front.
    const qsizetype at = side == RuleSide::Left ? p : text.size() - p;
    QString out = text;
    out.insert(at, insert);
    return out;
}

QString deleteText(const QString &text, RuleSide side, int position, int count)
{
    // The empty text has to leave first, as the bounds of the position below would be 1 and 0, the
    // wrong way round.
    if (text.isEmpty() || count <= 0)
        return text;
    const qsizetype p = qBound(qsizetype(1), qsizetype(position), text.size());
    QString out = text;
    if (side == RuleSide::Left) {
        out.remove(p - 1, count);
    } else {
        // For "abcdef" from the right at position 2 with count 3, end is 5 and start is 2: "cde"
        // goes and "abf" stays. A count of 9 stops at the front and leaves "f".
        const qsizetype end = text.size() - p + 1;
        const qsizetype start = qMax<qsizetype>(0, end - count);
        out.remove(start, end - start);
    }
    return out;
}

std::optional<int> parseRuleNumber(const QString &text, int min)
{
    // Full-width digits typed with the input method on count as well.
    const QString digits = text.trimmed().normalized(QString::NormalizationForm_KC);
    if (digits.isEmpty())
        return std::nullopt;
    // Signs are refused here because toInt would take them: "+5" is no rule number.
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    // Digits alone can still be too large for an int; such a number is refused like one below min.
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (!ok || value < min)
        return std::nullopt;
    return value;
}

QString ruleNumberMessage(const QString &caption, int min)
{
    return QStringLiteral("「%1」には %2 以上の数を入力してください。").arg(caption).arg(min);
}
