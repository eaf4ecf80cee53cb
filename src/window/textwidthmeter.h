#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringView>
#include <QVector>

#include <array>
#include <memory>
#include <optional>
#include <vector>

/// Measures texts for fitting the list's columns, thousands at a time.
///
/// A text of characters that need no shaping (no marks, no surrogates, no
/// format characters, no script that joins or reorders) is as wide as the sum
/// of its characters' advances: the classic text width, without kerning.
/// Those advances are looked up once per character and font, which makes a
/// text cost a few nanoseconds a character instead of a full shaping run.
/// Any other text is measured whole by QFontMetrics.
class TextWidthMeter {
public:
    /// Width in pixels of text drawn in font.
    int width(const QFont &font, const QString &text);
    /// The width of each of texts, appended to widths in order.
    void widths(const QFont &font, const QVector<QStringView> &texts, QVector<int> &widths);

private:
    void useFont(const QFont &font);
    float known(char16_t unit) const
    {
        const float *page = m_pages[unit >> 8].get();
        return page ? page[unit & 0xff] : -1.0f;
    }
    float advance(char16_t unit);

    std::optional<QFont> m_font;
    std::optional<QFontMetricsF> m_metrics;
    // Advance per UTF-16 code unit (unknown, needs shaping, or the advance),
    // in pages of 256 units made as their first unit is met: a list in a few
    // scripts fills a few kilobytes where a whole table was 256 KiB.
    std::array<std::unique_ptr<float[]>, 256> m_pages;
    // The sums of the first i advances of the text widths() measured last.
    std::vector<double> m_sumsUpTo;
};
