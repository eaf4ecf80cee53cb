/*
 * Runs the text rules of the rename tool over tables of inputs and expected results: replacing,
 * inserting, deleting by position, reading numbers and converting letters or kana. Most tests are
 * a pair, where a function ending in _data fills a table and its partner runs once for each row of
 * it, fetching the columns by name. Replace rules pass through a TextReplacer, which is asked for
 * a problem before it is applied; the other rules are plain function calls. The rows share no
 * state, so they can be added or reordered freely. In the tables a backslash is doubled by C++, so
 * "\\1" is the two characters \1.
 */
#include "textedit/textconversions.h"
#include "textedit/textrules.h"

#include <QtTest>

// Both enums are column types in the tables below, where values are stored as QVariant. Qt needs
// the declaration at global scope, ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(RuleSide)
Q_DECLARE_METATYPE(TextConversion)

namespace {

// "all" for every occurrence, "R2" for the second from the right, "L1!"
// for the first from the left without falling back.
Occurrence occurrence(const QString &which)
{
    // The "all" case returns this object untouched, so those rows also rely on a default
    // Occurrence meaning every match.
    Occurrence o;
    if (which == QLatin1String("all"))
        return o;
    // For the other forms the string is taken apart by position. "L5!" gives side Left, n = 5 and
    // fallBack false; "R2" gives side Right, n = 2 and fallBack true.
    o.all = false;
    // Whatever does not begin with L counts from the right, so a mistyped side in a row is not
    // reported.
    o.side = which.startsWith(QLatin1Char('L')) ? RuleSide::Left : RuleSide::Right;
    o.fallBack = !which.endsWith(QLatin1Char('!'));
    // Reads a single character, which limits the tables to the counts 1 to 9: "R12" would be read
    // as 1. A character that is no digit gives 0, because toInt returns 0 on failure.
    o.n = which.mid(1, 1).toInt();
    return o;
}

} // namespace

// Qt Test finds the tests through the private slots and pairs a table with its test by name, so
// replace_data and replace have to be renamed together. A test runs once per table row, and a
// failed row does not stop the rows after it.
class TestTextRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The values of a row are matched to the columns by order and must have the exact column type.
    // String literals are the exception, as Qt Test turns them into QString. The three booleans
    // are regex, matchCase and whole, in that order.
    void replace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain, every occurrence") << "a-b-c"
                                                 << "-"
                                                 << "_" << false << false << false << "all"
                                                 << "a_b_c";
        // With matchCase off the three spellings count as the same text, and the replacement goes
        // in as typed, without taking over the case of what it replaces.
        QTest::newRow("plain, case off finds both spellings") << "Img img IMG"
                                                              << "img"
                                                              << "x" << false << false << false << "all"
                                                              << "x x x";
        QTest::newRow("plain, case on finds only the same spelling") << "Img img IMG"
                                                                     << "img"
                                                                     << "x" << false << true << false << "all"
                                                                     << "Img x IMG";
        // Read as a pattern, the dot would match each character and leave nothing. Only the two
        // real dots may go, and the parentheses have to survive as well.
        QTest::newRow("plain: pattern characters are plain text") << "a.b.c(1)"
                                                                  << "."
                                                                  << "" << false << false << false << "all"
                                                                  << "abc(1)";
        QTest::newRow("plain: a NUL before a digit is a NUL, not a number")
            << QStringLiteral("x\u00002\u0002y") << QStringLiteral("\u00002") << "-" << false << true << false << "all"
            << QStringLiteral("x-\u0002y");
        // The search is a backslash, a NUL and the digit 1. The tail of the text is a backslash
        // followed by the ordinary digits 0 and 1, so it looks alike when written as an escape but
        // must stay.
        QTest::newRow("plain: a backslash before a NUL and a digit")
            << QStringLiteral("\\\u00001\\01") << QStringLiteral("\\\u00001") << "-" << false << true << false << "all"
            << QStringLiteral("-\\01");
        // Group references belong to regex rules. Here \1 is put in as two characters, giving \1b.
        QTest::newRow("plain: a backslash reference is plain text") << "ab"
                                                                    << "a"
                                                                    << "\\1" << false << false << false << "all"
                                                                    << "\\1b";
        // The text has underscores at offsets 1, 3 and 5. Counting from the right starts at 5, so
        // R1 changes the one before d.
        QTest::newRow("1st from the right") << "a_b_c_d"
                                            << "_"
                                            << "-" << false << false << false << "R1"
                                            << "a_b_c-d";
        QTest::newRow("2nd from the right") << "a_b_c_d"
                                            << "_"
                                            << "-" << false << false << false << "R2"
                                            << "a_b-c_d";
        // With three matches, the second from the left and the second from the right are the same
        // underscore, at offset 3. This row and the one before it therefore expect the same
        // result.
        QTest::newRow("2nd from the left") << "a_b_c_d"
                                           << "_"
                                           << "-" << false << false << false << "L2"
                                           << "a_b-c_d";
        QTest::newRow("1st from the left") << "a_b_c_d"
                                           << "_"
                                           << "-" << false << false << false << "L1"
                                           << "a-b_c_d";
        // There are three matches and the fifth is wanted. Falling back takes the match farthest
        // from the side where counting starts, which from the left is the last one.
        QTest::newRow("5th from the left falls back to the last") << "a_b_c_d"
                                                                  << "_"
                                                                  << "-" << false << false << false << "L5"
                                                                  << "a_b_c-d";
        // Counted from the right, the farthest match is the first underscore, at offset 1.
        QTest::newRow("5th from the right falls back to the first") << "a_b_c_d"
                                                                    << "_"
                                                                    << "-" << false << false << false << "R5"
                                                                    << "a-b_c_d";
        // The exclamation mark clears fallBack, so a count past the last match changes nothing
        // instead of taking the nearest one.
        QTest::newRow("5th from the left without falling back: unchanged") << "a_b_c_d"
                                                                           << "_"
                                                                           << "-" << false << false << false << "L5!"
                                                                           << "a_b_c_d";
        // Of the seven underscores, the third from the right is the fifth from the left, between e
        // and f. With this many matches a mix-up of the two sides would show.
        QTest::newRow("3rd from the right of many") << "a_b_c_d_e_f_g_h"
                                                    << "_"
                                                    << "-" << false << false << false << "R3"
                                                    << "a_b_c_d_e-f_g_h";
        QTest::newRow("5th from the right without falling back: unchanged") << "a_b_c_d"
                                                                            << "_"
                                                                            << "-" << false << false << false << "R5!"
                                                                            << "a_b_c_d";
        QTest::newRow("no match: unchanged") << "abc"
                                             << "x"
                                             << "y" << false << false << false << "all"
                                             << "abc";
        // Whole-text mode compares the complete text with the search, and matchCase still decides
        // whether ABC equals abc. The next row is the same rule with matchCase on.
        QTest::newRow("whole text, equal but for case, case off") << "ABC"
                                                                  << "abc"
                                                                  << "x" << false << false << true << "all"
                                                                  << "x";
        QTest::newRow("whole text, equal but for case, case on") << "ABC"
                                                                 << "abc"
                                                                 << "x" << false << true << true << "all"
                                                                 << "ABC";
        // The search occurs inside the text, but whole-text mode must not replace a part.
        QTest::newRow("whole text, a part only: unchanged") << "abcd"
                                                            << "abc"
                                                            << "x" << false << false << true << "all"
                                                            << "abcd";
        QTest::newRow("whole text, empty search fills an empty text") << ""
                                                                      << ""
                                                                      << "new" << false << false << true << "all"
                                                                      << "new";

        // Groups are numbered from the left: 2024 is \1, 11 is \2 and 03 is \3. Reversing them
        // gives 03.11.2024.
        QTest::newRow("regex with captures swapped") << "2024-11-03"
                                                     << "(\\d+)-(\\d+)-(\\d+)"
                                                     << "\\3.\\2.\\1" << true << false << false << "all"
                                                     << "03.11.2024";
        // The matches are a1, b22 and c333. The references have to be filled from the match being
        // replaced, so the results are 1a, 22b and 333c; reusing the groups of the first match
        // would repeat 1a.
        QTest::newRow("regex, every match, group kept") << "a1b22c333"
                                                        << "([a-z])(\\d+)"
                                                        << "\\2\\1" << true << false << false << "all"
                                                        << "1a22b333c";
        // Picks the last match, x3, and its own group, 3. The matches before it are copied
        // unchanged.
        QTest::newRow("regex, 1st match from the right") << "x1x2x3"
                                                         << "x(\\d)"
                                                         << "[\\1]" << true << false << false << "R1"
                                                         << "x1x2[3]";
        QTest::newRow("regex, 2nd match from the left") << "x1x2x3"
                                                        << "x(\\d)"
                                                        << "[\\1]" << true << false << false << "L2"
                                                        << "x1[2]x3";
        QTest::newRow("regex, case off") << "ABC"
                                         << "b"
                                         << "-" << true << false << false << "all"
                                         << "A-C";
        QTest::newRow("regex, case on") << "ABC"
                                        << "b"
                                        << "-" << true << true << false << "all"
                                        << "ABC";
        // The match has no length, so nothing is removed and the replacement is inserted at offset
        // 0, once.
        QTest::newRow("regex, an empty match at the start") << "name"
                                                            << "^"
                                                            << "new_" << true << false << false << "all"
                                                            << "new_name";
        // x* finds no x but matches emptily at the offsets 0, 1, 2 and 3. Four insertions result,
        // with the letters kept between them, so the search has to move on after a match of length
        // zero.
        QTest::newRow("regex, empty matches between the letters") << "abc"
                                                                  << "x*"
                                                                  << "-" << true << false << false << "all"
                                                                  << "-a-b-c-";
        // Of those four empty matches the first from the right is at offset 3, behind the last
        // letter.
        QTest::newRow("regex, an empty match from the right: the end") << "abc"
                                                                       << "x*"
                                                                       << "-" << true << false << false << "R1"
                                                                       << "abc-";
        // The replacement as the rule sees it is \\\1. The first two backslashes give one, and the
        // remaining \1 gives the group a, so the text becomes \ab.
        QTest::newRow("regex, a double backslash is one backslash") << "ab"
                                                                    << "(a)"
                                                                    << "\\\\\\1" << true << false << false << "all"
                                                                    << "\\ab";
        // The replacement is \\1. The pair of backslashes is used up first, which leaves the 1 as
        // an ordinary digit and not as a reference.
        QTest::newRow("regex, a double backslash before a digit: a backslash and the digit")
            << "ab"
            << "(a)"
            << "\\\\1" << true << false << false << "all"
            << "\\1b";
        QTest::newRow("regex, a backslash before a letter and at the end stays")
            << "ab"
            << "(a)"
            << "\\n\\1\\" << true << false << false << "all"
            << "\\na\\b";
        // The matches are x1, y2 and z3. The second has the groups y and 2, and the replacement
        // puts them between angle brackets in reverse order.
        QTest::newRow("regex, literals and groups around each other, nth match")
            << "x1-y2-z3"
            << "([a-z])(\\d)"
            << "<\\2\\1>" << true << false << false << "L2"
            << "x1-<2y>-z3";
        QTest::newRow("regex, whole text anchored") << "img001"
                                                    << "img(\\d+)"
                                                    << "photo\\1" << true << false << true << "all"
                                                    << "photo001";
        // The pattern does match from offset 3 on, but whole-text mode wants it to cover the text
        // from start to end.
        QTest::newRow("regex, whole text does not match a part") << "my img001"
                                                                 << "img(\\d+)"
                                                                 << "photo\\1" << true << false << true << "all"
                                                                 << "my img001";
        // The wide parentheses are ordinary characters in a pattern and match themselves; the
        // narrow pair inside them makes the group. The group holds the wide digit, which is
        // written back as it was.
        QTest::newRow("regex, kanji and kana") << "写真（１）"
                                               << "（(.)）"
                                               << "_\\1" << true << false << false << "all"
                                               << "写真_１";
    }

    // Turns a table row into a ReplaceRule, has TextReplacer prepare it and compares what apply
    // returns with the expected text.
    void replace()
    {
        QFETCH(QString, text);
        ReplaceRule rule;
        QFETCH(QString, search);
        QFETCH(QString, replacement);
        QFETCH(QString, which);
        rule.search = search;
        rule.replacement = replacement;
        QFETCH(bool, regex);
        QFETCH(bool, matchCase);
        QFETCH(bool, whole);
        rule.regex = regex;
        rule.matchCase = matchCase;
        rule.wholeText = whole;
        rule.which = occurrence(which);
        const TextReplacer replacer(rule);
        // A failed QVERIFY leaves the function, so apply runs only on a rule that was accepted.
        QVERIFY(!replacer.problem());
        // QTEST fetches the expected column itself, which is why there is no QFETCH for it.
        QTEST(replacer.apply(text), "expected");
    }

    // Rules that TextReplacer has to turn down. The code is stored as int, which saves declaring
    // its enum to Qt. Positions count from 1; the rows whose problem has no place in the pattern
    // expect 0.
    void refusedRules_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("detail");
        QTest::newRow("empty plain search") << ""
                                            << "x" << false << false << int(RuleProblem::EmptySearch) << 0 << "";
        QTest::newRow("empty pattern") << ""
                                       << "x" << true << false << int(RuleProblem::EmptySearch) << 0 << "";
        // The pattern has four characters and the missing parenthesis is noticed behind the last
        // one, at place 5. The detail is the regex library's own wording, so the row depends on
        // that text staying the same.
        QTest::newRow("unclosed group") << "ab(c"
                                        << "" << true << false << int(RuleProblem::BadPattern) << 5
                                        << "missing closing parenthesis";
        // Whole-text mode must not shift the reported place: it is 5 here as in the row before,
        // even if the pattern is wrapped in something else before it is compiled.
        QTest::newRow("unclosed group, whole text: the place in the pattern as typed")
            << "ab(c"
            << "" << true << true << int(RuleProblem::BadPattern) << 5 << "missing closing parenthesis";
        QTest::newRow("nothing to repeat") << "*a"
                                           << "" << true << false << int(RuleProblem::BadPattern) << 1
                                           << "quantifier does not follow a repeatable item";
        // The pattern has two groups, so \1 is good and \3 is not. The detail names the offending
        // reference, not the whole replacement.
        QTest::newRow("a reference past the groups")
            << "(a)(b)"
            << "\\1\\3" << true << false << int(RuleProblem::MissingGroup) << 0 << "\\3";
    }

    void refusedRules()
    {
        ReplaceRule rule;
        QFETCH(QString, search);
        QFETCH(QString, replacement);
        QFETCH(bool, regex);
        QFETCH(bool, whole);
        rule.search = search;
        rule.replacement = replacement;
        rule.regex = regex;
        rule.wholeText = whole;
        const TextReplacer replacer(rule);
        // Has to come before the lines below, which dereference the problem. On failure QVERIFY
        // returns and they are not reached.
        QVERIFY(replacer.problem());
        QTEST(int(replacer.problem()->code), "code");
        QTEST(replacer.problem()->position, "position");
        QTEST(replacer.problem()->detail, "detail");
        // The message carries Qt's words and the place.
        const QString message = ruleProblemMessage(*replacer.problem());
        QVERIFY(message.contains(replacer.problem()->detail));
        // A bad pattern is the one kind here that has a place to show, so the wording with the
        // character number is asked of that kind alone.
        if (replacer.problem()->code == RuleProblem::BadPattern)
            QVERIFY(message.contains(QStringLiteral("%1 文字目").arg(replacer.problem()->position)));
    }

    // The position is the number of characters between the chosen side and the insertion. In abc,
    // 1 from the left is offset 1, and 1 from the right is offset 3 - 1 = 2.
    void insert_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<RuleSide>("side");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("expected");
        QTest::newRow("after the 1st from the left") << "abc" << RuleSide::Left << 1 << "a+bc";
        QTest::newRow("0 from the left: in front") << "abc" << RuleSide::Left << 0 << "+abc";
        QTest::newRow("1st from the right") << "abc" << RuleSide::Right << 1 << "ab+c";
        QTest::newRow("0 from the right: at the end") << "abc" << RuleSide::Right << 0 << "abc+";
        // A position beyond the text stops at the far end: 9 from the left becomes offset 3, and
        // in the next row 9 from the right becomes offset 0.
        QTest::newRow("past the end from the left: at the end") << "abc" << RuleSide::Left << 9 << "abc+";
        QTest::newRow("past the end from the right: in front") << "abc" << RuleSide::Right << 9 << "+abc";
        // The border case: 3 is still a valid position in abc and gives the same result as
        // anything larger.
        QTest::newRow("the length from the left") << "abc" << RuleSide::Left << 3 << "abc+";
        QTest::newRow("into an empty text") << "" << RuleSide::Right << 4 << "+";
    }

    void insert()
    {
        QFETCH(QString, text);
        QFETCH(RuleSide, side);
        QFETCH(int, position);
        QTEST(insertText(text, side, position, QStringLiteral("+")), "expected");
    }

    // Here positions name a character and count from 1, unlike insertion, where 0 is the edge. The
    // deletion starts at that character and runs away from the side it was counted from.
    void deleteByPosition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<RuleSide>("side");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1st from the left") << "abcdef" << RuleSide::Left << 1 << 1 << "bcdef";
        QTest::newRow("two from the 2nd from the left") << "abcdef" << RuleSide::Left << 2 << 2 << "adef";
        QTest::newRow("1st from the right") << "abcdef" << RuleSide::Right << 1 << 1 << "abcde";
        // The second from the right is e. Deleting leftwards takes e and d, which leaves abcf;
        // deleting rightwards would have taken e and f.
        QTest::newRow("two from the 2nd from the right, leftwards") << "abcdef" << RuleSide::Right << 2 << 2 << "abcf";
        QTest::newRow("more than there are, from the left") << "abcdef" << RuleSide::Left << 5 << 9 << "abcd";
        // The fifth from the right is b, and only b and a lie in the direction of the deletion.
        // The count of 9 is cut down to those two.
        QTest::newRow("more than there are, from the right") << "abcdef" << RuleSide::Right << 5 << 9 << "cdef";
        // The position is cut down to the last character before the count is applied, so c goes.
        // From the right, in the next row, it is cut down to the first character and a goes.
        QTest::newRow("position past the end from the left: the last character")
            << "abc" << RuleSide::Left << 9 << 1 << "ab";
        QTest::newRow("position past the end from the right: the first character")
            << "abc" << RuleSide::Right << 9 << 1 << "bc";
        QTest::newRow("empty text") << "" << RuleSide::Left << 1 << 1 << "";
    }

    void deleteByPosition()
    {
        QFETCH(QString, text);
        QFETCH(RuleSide, side);
        QFETCH(int, position);
        QFETCH(int, count);
        QTEST(deleteText(text, side, position, count), "expected");
    }

    // The least value allowed is 0 or 1 in these rows, so -1 is free to stand for a refused text
    // in the expected column.
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("expected"); // -1: refused
        QTest::newRow("1") << "1" << 1 << 1;
        QTest::newRow("spaces around") << " 12 " << 1 << 12;
        QTest::newRow("full-width digits") << "１２" << 1 << 12;
        QTest::newRow("0 where 0 is allowed") << "0" << 0 << 0;
        // The digit is readable, but it lies below the given minimum, which is refused and not
        // raised to 1.
        QTest::newRow("0 where 1 is the least") << "0" << 1 << -1;
        QTest::newRow("negative") << "-1" << 0 << -1;
        QTest::newRow("letters") << "1a" << 0 << -1;
        QTest::newRow("empty") << "" << 0 << -1;
        // The number is above 2147483647, the largest 32-bit int. It has to be refused, not
        // wrapped around or cut down.
        QTest::newRow("too large") << "99999999999" << 0 << -1;
    }

    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(int, min);
        QTEST(parseRuleNumber(text, min).value_or(-1), "expected");
    }

    void conversions_data()
    {
        QTest::addColumn<TextConversion>("conversion");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const auto up = TextConversion::Upper;
        const auto low = TextConversion::Lower;
        const auto cap = TextConversion::Capitalize;
        const auto narrow = TextConversion::WideToNarrow;
        const auto wide = TextConversion::NarrowToWide;
        const auto kana = TextConversion::HalfKanaToFull;
        const auto kata = TextConversion::HiraganaToKatakana;
        const auto hira = TextConversion::KatakanaToHiragana;
        QTest::newRow("upper") << up << "img_0001 写真"
                               << "IMG_0001 写真";
        QTest::newRow("upper, full-width letters too") << up << "ａｂｃ"
                                                       << "ＡＢＣ";
        QTest::newRow("lower") << low << "IMG_0001.JPG"
                               << "img_0001.jpg";
        // The text counts as one unit: the first letter is raised and everything after it is
        // lowered, including the W of the second word.
        QTest::newRow("capitalize") << cap << "hELLO wORLD"
                                    << "Hello world";
        // The conversion does not look for the first letter that has a case. Digits and kanji come
        // first, so the P is lowered with the rest.
        QTest::newRow("capitalize after digits and kanji") << cap << "01_写真_PHOTO"
                                                           << "01_写真_photo";
        QTest::newRow("capitalize, no letter") << cap << "123"
                                               << "123";
        QTest::newRow("wide to narrow: letters, digits, allowed symbols") << narrow << "ＡＢＣ１２３＿－（）．！"
                                                                          << "ABC123_-().!";
        // The narrow forms of these symbols are not allowed in Windows file names. They stay wide
        // while the letters around them change.
        QTest::newRow("wide to narrow: forbidden symbols stay wide") << narrow << "ａ／ｂ：ｃ？"
                                                                     << "a／b：c？";
        // Narrowing leaves half-width kana and the ideographic space alone; the wide 1 at the end
        // is the one character that changes.
        QTest::newRow("wide to narrow: kana and the wide space stay") << narrow << "ｶﾞ　カナ１"
                                                                      << "ｶﾞ　カナ1";
        QTest::newRow("narrow to wide") << wide << "Abc123_-()."
                                        << "Ａｂｃ１２３＿－（）．";
        QTest::newRow("narrow to wide: forbidden symbols and space stay") << wide << "a/b c:d"
                                                                          << "ａ/ｂ ｃ:ｄ";
        // In half-width text a voiced mark is a character of its own. The 11 characters here
        // become 6, so the conversion has to look ahead by one and cannot go character by
        // character.
        QTest::newRow("half kana, voiced marks joined") << kana << "ｶﾞｷﾞｸﾞ ﾊﾟﾋﾟ"
                                                        << "ガギグ パピ";
        QTest::newRow("half kana, long mark and punctuation") << kana << "ｺｰﾋｰ｡｢ｱ｣､･"
                                                              << "コーヒー。「ア」、・";
        // ア has no voiced form, so the mark cannot be joined. It is kept as a separate full-width
        // mark and not dropped.
        QTest::newRow("half kana, a mark with nothing to join stays a spacing mark") << kana << "ｱﾞx"
                                                                                     << "ア゛x";
        QTest::newRow("half kana, other characters stay") << kana << "ABC１ｶ"
                                                          << "ABC１カ";
        QTest::newRow("hiragana to katakana") << kata << "ひらがな・ゔぁ・ゝ・ABC"
                                              << "ヒラガナ・ヴァ・ヽ・ABC";
        // The small ヵ and ヶ have hiragana forms and change. ヷ has none and the long mark is shared
        // by both scripts, so these stay.
        QTest::newRow("katakana to hiragana") << hira << "カタカナー・ヴ・ヵヶ・ヷ"
                                              << "かたかなー・ゔ・ゕゖ・ヷ";
    }

    void conversions()
    {
        QFETCH(TextConversion, conversion);
        QFETCH(QString, text);
        QTEST(convertText(text, conversion), "expected");
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTextRules)
#include "tst_textrules.moc"
