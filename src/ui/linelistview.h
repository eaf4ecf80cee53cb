#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QSize>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <functional>

/// Lines of text as rows of a list model: a view asks only for the rows it
/// paints, so a report of 100,000 paths opens at once.
class LineListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setLines(QStringList lines, QSize rowSize);
    const QStringList &lines() const { return m_lines; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QStringList m_lines;
    QSize m_rowSize;
};

/// A read-only list of lines with both scroll bars, in place of a text box.
/// Every row is as wide as the widest line, so the horizontal bar reaches the
/// end of the longest one; Ctrl+C copies the selected lines.
class LineListView : public QListView {
    Q_OBJECT
public:
    explicit LineListView(QWidget *parent = nullptr);

    /// Width in pixels of the widest of texts in font.
    using WidestMeasure = std::function<int(const QFont &font, const QVector<QStringView> &texts)>;
    /// How every view measures its lines while owner lives; without one each
    /// line is shaped whole, which takes seconds for 100,000 lines.
    static void setWidestMeasure(WidestMeasure measure, QObject *owner);

    /// Lines each followed by CR LF; a last line without one counts too.
    void setText(const QString &text);
    /// The lines as they are, without a copy of their texts.
    void setLines(QStringList lines);
    void clear();
    /// The lines, each followed by a line feed.
    QString toPlainText() const;
    const QStringList &lines() const { return m_model->lines(); }
    int lineCount() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    LineListModel *m_model;
};
