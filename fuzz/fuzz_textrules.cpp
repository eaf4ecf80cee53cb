// Any search, pattern, replacement and text through the text edit dialog's
// rules: a refused rule is never run, a plain case-sensitive replace of every
// occurrence gives what QString::replace gives, inserting and deleting change
// the length by what they say, and each pair of opposite conversions agrees
// with the one-way conversion.
#include "textedit/textconversions.h"
#include "textedit/textrules.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    const int number = data[1] % 8;
    // The search, the replacement and the text, split at the first two U+0001.
    const QStringList parts
        = QString::fromUtf8(reinterpret_cast<const char *>(data) + 2, int(size) - 2).split(QChar(1));
    const QString search = parts.value(0);
    const QString replacement = parts.value(1);
    const QString text = parts.value(2);

    ReplaceRule rule;
    rule.search = search;
    rule.replacement = replacement;
    rule.regex = flags & 1;
    rule.matchCase = flags & 2;
    rule.wholeText = flags & 4;
    rule.which.all = flags & 8;
    rule.which.side = flags & 16 ? RuleSide::Left : RuleSide::Right;
    rule.which.fallBack = flags & 32;
    rule.which.n = 1 + number;
    const TextReplacer replacer(rule);
    if (!replacer.problem()) {
        const QString result = replacer.apply(text);
        if (!rule.regex && rule.matchCase && !rule.wholeText && rule.which.all)
            check(result == QString(text).replace(search, replacement));
        if (!rule.which.all && rule.which.fallBack == false && !rule.regex && rule.matchCase && !rule.wholeText
            && text.count(search) < rule.which.n)
            check(result == text);
    } else if (replacer.problem()->code == RuleProblem::BadPattern) {
        check(rule.regex);
        check(replacer.problem()->position >= 1 && replacer.problem()->position <= search.size() + 1);
    }

    const RuleSide side = flags & 64 ? RuleSide::Left : RuleSide::Right;
    check(insertText(text, side, number * 3, search).size() == text.size() + search.size());
    const QString shorter = deleteText(text, side, number + 1, number);
    check(shorter.size() <= text.size() && shorter.size() >= text.size() - number);
    if (!text.isEmpty() && number > 0)
        check(shorter.size() < text.size());

    using C = TextConversion;
    check(convertText(convertText(text, C::NarrowToWide), C::WideToNarrow) == convertText(text, C::WideToNarrow));
    check(convertText(convertText(text, C::HiraganaToKatakana), C::KatakanaToHiragana)
        == convertText(text, C::KatakanaToHiragana));
    for (QChar c : convertText(text, C::HalfKanaToFull))
        check(c.unicode() < 0xFF61 || c.unicode() > 0xFF9F);
    for (C c : { C::Upper, C::Lower, C::Capitalize })
        (void)convertText(text, c);
    return 0;
}
