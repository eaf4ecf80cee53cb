#pragma once

#include <QString>
#include <QStringView>
#include <QVector>

#include <functional>
#include <vector>

/// Widths in twips of texts drawn in the list's font: widths gets one for
/// each of texts, in order.
using TextWidths = std::function<void(const QVector<QStringView> &texts, QVector<int> &widths)>;
/// Hands every non-empty text of a column to the given function.
using ColumnTexts = std::function<void(const std::function<void(QStringView)> &)>;

/// The widest text of one column, kept between fits of the columns: its
/// width, how many texts have that width, and the texts that came and went
/// since the widths were last fitted. A fit then measures only what changed;
/// it measures the whole column again only when every text at the widest
/// width went, when the changes outnumber an eighth of the rows (measuring
/// them would cost about as much), when the font's widths changed, or when
/// the table was replaced as a whole.
class WidestText {
public:
    /// A text entered or left the column's data rows; rows is the list's row
    /// count. Empty texts are never measured.
    void came(const QString &text, int rows);
    void went(const QString &text, int rows);
    /// The column's texts changed as a whole.
    void measureAll();
    /// The column holds no text any more.
    void clear();
    /// False while the next fit measures the whole column anyway: no text
    /// that comes or goes needs telling.
    bool keepsChanges() const { return !m_all; }

    /// The width the column's widest text needs, brought up to date. sample
    /// is the width of a fixed text in the same font: when it differs from
    /// the one of the last fit, the font changed and every text is measured
    /// again. all gives the column's texts for a whole measure.
    int width(const TextWidths &measure, qint64 sample, const ColumnTexts &all);

private:
    void note(std::vector<QString> &texts, const QString &text, int rows);
    void add(int width);
    void measureTexts(const TextWidths &measure, const std::vector<QString> &texts, bool came);

    int m_widest = 0;
    qsizetype m_atWidest = 0;
    bool m_all = false;
    qint64 m_sample = -1;
    std::vector<QString> m_came;
    std::vector<QString> m_went;
};
