#include "window/textwidthmeter.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstring>

namespace {

constexpr float unknown = -1.0f;
constexpr float needsShaping = -2.0f;

// Characters whose width in a run is their own advance: scripts that neither
// join, reorder nor combine, and nothing that shaping would act on.
bool standsAlone(char16_t unit)
{
    const QChar c(unit);
    if (c.isSurrogate())
        return false;
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
        return false;
    default:
        break;
    }
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return false;
    }
}

} // namespace

float TextWidthMeter::advance(char16_t unit)
{
    std::unique_ptr<float[]> &page = m_pages[unit >> 8];
    if (!page) {
        page = std::make_unique<float[]>(256);
        std::fill_n(page.get(), 256, unknown);
    }
    float &a = page[unit & 0xff];
    if (a == unknown)
        a = standsAlone(unit) ? float(m_metrics->horizontalAdvance(QChar(unit))) : needsShaping;
    return a;
}

void TextWidthMeter::useFont(const QFont &font)
{
    if (!m_font || *m_font != font) {
        m_font = font;
        m_metrics.emplace(font);
        for (std::unique_ptr<float[]> &page : m_pages)
            page.reset();
    }
}

int TextWidthMeter::width(const QFont &font, const QString &text)
{
    useFont(font);
    // Advances are multiples of 1/64 pixel, which float and double hold
    // exactly: the sum rounds as the shaped width would.
    double sum = 0;
    for (QChar c : text) {
        float a = known(c.unicode());
        if (a < 0) {
            a = advance(c.unicode());
            if (a < 0)
                return QFontMetrics(font).horizontalAdvance(text);
        }
        sum += a;
    }
    return qRound(sum);
}

void TextWidthMeter::widths(const QFont &font, const QVector<QStringView> &texts, QVector<int> &widths)
{
    useFont(font);
    widths.reserve(widths.size() + texts.size());
    // Neighbouring texts of a column mostly begin alike (the folder of a
    // path, the stem of numbered names): the sum over the shared start is
    // the one the text before reached there, exactly, since every partial
    // sum of 1/64 pixels is exact.
    QStringView before;
    std::vector<double> &upTo = m_sumsUpTo;
    upTo.assign(1, 0.0);
    for (const QStringView text : texts) {
        const qsizetype n = text.size();
        const char16_t *at = text.utf16();
        const char16_t *was = before.utf16();
        const qsizetype limit = std::min(before.size(), n);
        qsizetype shared = 0;
        for (quint64 a, b; shared + 4 <= limit; shared += 4) {
            std::memcpy(&a, at + shared, sizeof a);
            std::memcpy(&b, was + shared, sizeof b);
            if (a != b)
                break;
        }
        while (shared < limit && at[shared] == was[shared])
            ++shared;
        if (upTo.size() < size_t(n) + 1)
            upTo.resize(size_t(n) + 1);
        double sum = upTo[size_t(shared)];
        before = text;
        for (qsizetype i = shared; i < n; ++i) {
            float a = known(at[i]);
            if (a < 0)
                a = advance(at[i]);
            if (a < 0) {
                sum = QFontMetrics(font).horizontalAdvance(text.toString());
                before = QStringView();
                break;
            }
            sum += a;
            upTo[size_t(i) + 1] = sum;
        }
        widths.append(qRound(sum));
    }
}
