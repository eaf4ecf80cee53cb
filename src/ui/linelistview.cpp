/*
 * Shows a long text as list rows that share one size. The text is split into lines, the widest is
 * measured, and the lines go to the model together with the row size. The measuring function is
 * shared by all views and tied to an owner object; once that owner is gone, plain font metrics
 * take over.
 */
#include "ui/linelistview.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace {

struct InstalledMeasure {
    LineListView::WidestMeasure measure;
    QPointer<QObject> owner;
};

InstalledMeasure &installedMeasure()
{
    static InstalledMeasure installed;
    return installed;
}

const LineListView::WidestMeasure &widestMeasure()
{
    InstalledMeasure &installed = installedMeasure();
    // Fonts are not measured once their application is gone.
    if (!installed.owner)
        installed.measure = nullptr;
    return installed.measure;
}

} // namespace

void LineListModel::setLines(QStringList lines, QSize rowSize)
{
    beginResetModel();
    m_lines = std::move(lines);
    m_rowSize = rowSize;
    endResetModel();
}

int LineListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant LineListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_lines.at(index.row());
    if (role == Qt::SizeHintRole && m_rowSize.isValid())
        return m_rowSize;
    return {};
}

LineListView::LineListView(QWidget *parent)
    : QListView(parent)
    , m_model(new LineListModel(this))
{
    setModel(m_model);
    // One row size for all: the view lays out no row it does not paint.
    setUniformItemSizes(true);
    // The view still places every row once; a million of them are placed in
    // batches between the window's turns.
    setLayoutMode(QListView::Batched);
    // 100,000 rows take four batches, since three cover 98,304.
    setBatchSize(32768);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette grey = palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    setPalette(grey);
}

void LineListView::setWidestMeasure(WidestMeasure measure, QObject *owner)
{
    InstalledMeasure &installed = installedMeasure();
    installed.measure = std::move(measure);
    installed.owner = owner;
    // Qt clears the QPointers to an object before it emits destroyed, so if this owner is still
    // the installed one, now.owner is already null here. The null test is therefore what releases
    // the measure, along with whatever it captured.
    QObject::connect(owner, &QObject::destroyed, [owner] {
        InstalledMeasure &now = installedMeasure();
        // A later owner's measure stays.
        if (now.owner == owner || !now.owner)
            now.measure = nullptr;
    });
}

void LineListView::setText(const QString &text)
{
    QStringList lines = text.split(QLatin1String("\r\n"));
    // Splitting "a", CR LF, "b", CR LF gives a, b and an empty piece; dropping that piece leaves
    // two rows. An empty text gives a single empty piece and so no rows. Only one piece is
    // dropped, so blank lines before the final break stay as rows.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    setLines(std::move(lines));
}

void LineListView::setLines(QStringList lines)
{
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    if (const WidestMeasure &measure = widestMeasure()) {
        QVector<QStringView> views;
        views.reserve(lines.size());
        for (const QString &line : std::as_const(lines))
            views.append(line);
        // The views point into the strings of lines, so the measuring has to come before the list
        // is moved into the model.
        widest = measure(font(), views);
    } else {
        for (const QString &line : std::as_const(lines))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    // Room for the delegate's text margins on both sides.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    // With a focus frame margin of 2 pixels, margin is 6 and the row is 12 pixels wider than the
    // widest text.
    m_model->setLines(std::move(lines), QSize(widest + 2 * margin, metrics.height() + 2));
}

void LineListView::clear()
{
    m_model->setLines({}, QSize());
}

QString LineListView::toPlainText() const
{
    QString text;
    for (const QString &line : m_model->lines())
        text += line + QLatin1Char('\n');
    return text;
}

int LineListView::lineCount() const
{
    return int(m_model->lines().size());
}

void LineListView::keyPressEvent(QKeyEvent *event)
{
    if (!event->matches(QKeySequence::Copy)) {
        QListView::keyPressEvent(event);
        return;
    }
    QModelIndexList picked = selectionModel()->selectedRows();
    // The selection model lists rows by selection range, not by position; sorting makes the copied
    // text follow the order on screen.
    std::sort(
        picked.begin(), picked.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QString text;
    for (const QModelIndex &index : std::as_const(picked))
        text += m_model->lines().at(index.row()) + QLatin1String("\r\n");
    QApplication::clipboard()->setText(text);
}
