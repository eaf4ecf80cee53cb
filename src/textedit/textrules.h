#pragma once

#include <QRegularExpression>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

/// The column a job of the text edit dialog reads.
enum class TextSource { Before, After, Ext };

/// A job's rule: the text it makes of the text it reads.
using TextRule = std::function<QString(const QString &)>;

/// The side a position or an occurrence is counted from; the values are the
/// indices of the 右/左 option buttons.
enum class RuleSide : int { Right = 0, Left = 1 };

/// Which occurrences of a search a replacement touches.
struct Occurrence {
    /// Every occurrence; otherwise the n-th from side.
    bool all = true;
    RuleSide side = RuleSide::Right;
    int n = 1;
    /// With fewer than n occurrences, take the last one there is (n-1, n-2, …)
    /// instead of none.
    bool fallBack = true;
};

/// What a replace (or a delete by match) looks for and puts in its place.
struct ReplaceRule {
    QString search;
    QString replacement;
    bool regex = false;
    bool matchCase = false;
    /// The search must cover the whole text.
    bool wholeText = false;
    Occurrence which;
};

/// Why a rule cannot run; the values a message needs.
struct RuleProblem {
    enum Code {
        EmptySearch,
        BadPattern, // detail: Qt's message, position: 1-based place in the pattern
        MissingGroup, // detail: the reference, such as "\3"
    };
    Code code;
    QString detail;
    int position = 0;
};
/// The message box text for a problem.
QString ruleProblemMessage(const RuleProblem &problem);

/// A replace rule made ready to run over many texts: the pattern is compiled once.
class TextReplacer {
public:
    explicit TextReplacer(const ReplaceRule &rule);
    /// Set when the rule cannot run; apply() must not be called then.
    const std::optional<RuleProblem> &problem() const { return m_problem; }
    /// The text with the chosen occurrences replaced; the text itself when
    /// nothing matches. A regular expression's replacement expands \1 … \9
    /// to the groups and \\ to one backslash.
    QString apply(const QString &text) const;

private:
    /// A part of the replacement: a group of the match, or (group 0) the
    /// characters from..from+size of m_literals.
    struct Piece {
        int group = 0;
        qsizetype from = 0;
        qsizetype size = 0;
    };
    void appendReplacement(QString &out, const QRegularExpressionMatch &match) const;

    ReplaceRule m_rule;
    QRegularExpression m_re;
    std::optional<RuleProblem> m_problem;
    // The replacement read once, not at every match.
    QString m_literals;
    QVector<Piece> m_pieces;
};

/// Inserts text after the first `position` characters counted from side; a
/// position past the end is the far end (0 is the side's own end).
QString insertText(const QString &text, RuleSide side, int position, const QString &insert);

/// Deletes count characters starting at the position-th character counted
/// from side (1-based) and going away from that side. A position past the
/// end is the last character there is; the empty text stays empty.
QString deleteText(const QString &text, RuleSide side, int position, int count);

/// A number typed into one of the dialog's boxes: digits, half- or
/// full-width, and at least min. nullopt for anything else.
std::optional<int> parseRuleNumber(const QString &text, int min);
/// The message for a refused number in the box captioned caption.
QString ruleNumberMessage(const QString &caption, int min);
