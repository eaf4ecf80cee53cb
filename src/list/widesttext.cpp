#include "list/widesttext.h"

namespace {

// Texts handed to the measure at once: enough that a call costs nothing next
// to its texts, few enough that the views stay small.
constexpr qsizetype measureChunk = 16384;

} // namespace

void WidestText::note(std::vector<QString> &texts, const QString &text, int rows)
{
    if (m_all || text.isEmpty())
        return;
    // Past an eighth of the rows, measuring the column anew costs little
    // more than the changes would, and keeps no copy of them: a drop of a
    // million files keeps no million texts twice.
    if (qsizetype(m_came.size() + m_went.size()) >= qsizetype(rows) / 8 + 64) {
        measureAll();
        return;
    }
    texts.push_back(text);
}

void WidestText::came(const QString &text, int rows)
{
    note(m_came, text, rows);
}

void WidestText::went(const QString &text, int rows)
{
    note(m_went, text, rows);
}

void WidestText::measureAll()
{
    m_all = true;
    m_came = {};
    m_went = {};
}

void WidestText::clear()
{
    m_all = false;
    m_widest = 0;
    m_atWidest = 0;
    m_came = {};
    m_went = {};
}

void WidestText::add(int width)
{
    if (width > m_widest) {
        m_widest = width;
        m_atWidest = 1;
    } else if (width == m_widest) {
        ++m_atWidest;
    }
}

void WidestText::measureTexts(const TextWidths &measure, const std::vector<QString> &texts, bool came)
{
    QVector<QStringView> views;
    QVector<int> widths;
    for (size_t at = 0; at < texts.size() && !m_all; at += size_t(measureChunk)) {
        const size_t end = std::min(texts.size(), at + size_t(measureChunk));
        views.clear();
        widths.clear();
        for (size_t i = at; i < end; ++i)
            views.append(texts[i]);
        measure(views, widths);
        for (const int w : std::as_const(widths)) {
            if (came) {
                add(w);
            } else if (w == m_widest) {
                --m_atWidest;
            } else if (w > m_widest) {
                // Wider than anything counted: the counts no longer fit the
                // texts, so they are counted again.
                m_all = true;
            }
        }
    }
}

int WidestText::width(const TextWidths &measure, qint64 sample, const ColumnTexts &all)
{
    if (sample != m_sample) {
        m_sample = sample;
        m_all = true;
    }
    if (!m_all) {
        // What came first, so that every text that went is among those counted.
        measureTexts(measure, m_came, true);
        measureTexts(measure, m_went, false);
        // The widest texts all went: only the whole column tells the next.
        if (m_atWidest <= 0 && m_widest > 0)
            m_all = true;
    }
    m_came = {};
    m_went = {};
    if (!m_all)
        return m_widest;
    m_all = false;
    m_widest = 0;
    m_atWidest = 0;
    QVector<QStringView> views;
    QVector<int> widths;
    const auto measureViews = [&] {
        widths.clear();
        measure(views, widths);
        for (const int w : std::as_const(widths))
            add(w);
        views.clear();
    };
    all([&](QStringView text) {
        views.append(text);
        if (views.size() >= measureChunk)
            measureViews();
    });
    if (!views.isEmpty())
        measureViews();
    return m_widest;
}
