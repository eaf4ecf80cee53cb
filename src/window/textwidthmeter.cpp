#include "window/textwidthmeter.h"

#include <QFontMetrics>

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
    float &a = m_advances[unit];
    if (a == unknown)
        a = standsAlone(unit) ? float(m_metrics->horizontalAdvance(QChar(unit))) : needsShaping;
    return a;
}

int TextWidthMeter::width(const QFont &font, const QString &text)
{
    if (!m_font || *m_font != font) {
        m_font = font;
        m_metrics.emplace(font);
        m_advances.assign(0x10000, unknown);
    }
    // Advances are multiples of 1/64 pixel, which float and double hold
    // exactly: the sum rounds as the shaped width would.
    double sum = 0;
    const float *known = m_advances.data();
    for (QChar c : text) {
        float a = known[c.unicode()];
        if (a < 0) {
            a = advance(c.unicode());
            if (a < 0)
                return QFontMetrics(font).horizontalAdvance(text);
        }
        sum += a;
    }
    return qRound(sum);
}
