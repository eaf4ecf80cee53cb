/*
 * Shows a finished review in a modal dialog: a summary above a read-only table with one line per
 * entry. The review is moved into the table model, which from then on is the single holder of the
 * data; the summary label and the view both draw on it. The view asks the model for text, colours
 * and alignment cell by cell, so nothing is copied into widgets for each row.
 */
#include "rename/renamereviewwindow.h"

#include "ui/dialoglayout.h"

#include <QColor>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace {

// An invalid colour means "leave the row as the view paints it". The model tests isValid() for
// both background and text, so a new mark without a colour here is shown plain.
QColor markColor(ReviewMark mark)
{
    switch (mark) {
    case ReviewMark::Clash:
    case ReviewMark::InvalidName:
    case ReviewMark::Refused:
        return QColor(255, 200, 200);
    case ReviewMark::Missing:
        return QColor(255, 236, 179);
    case ReviewMark::Unchanged:
        return QColor(224, 224, 224);
    case ReviewMark::Renamed:
        break;
    }
    return QColor();
}

} // namespace

RenameReviewModel::RenameReviewModel(RenameReview review, QObject *parent)
    : QAbstractTableModel(parent)
    , m_review(std::move(review))
{
}

int RenameReviewModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children, so the answer must be
    // 0 there; the column count follows the same rule.
    return parent.isValid() ? 0 : int(m_review.entries.size());
}

int RenameReviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RenameReviewModel::data(const QModelIndex &index, int role) const
{
    // Only the row is checked against the entries. An unknown column falls out of the inner switch
    // and ends as an empty value.
    if (!index.isValid() || index.row() >= m_review.entries.size())
        return QVariant();
    const ReviewEntry &e = m_review.entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case RowColumn:
            return e.row;
        case CurrentColumn:
            return e.currentName;
        case FinalColumn:
            return e.finalName;
        case MarkColumn:
            return reviewMarkText(e.mark);
        case ReasonColumn:
            return e.reason;
        }
        break;
    case Qt::ToolTipRole:
        // The view does not wrap words, so a long reason can be cut off in its cell; the tooltip
        // gives it whole from any column of the row.
        return e.reason.isEmpty() ? QVariant() : QVariant(e.reason);
    case Qt::BackgroundRole: {
        const QColor color = markColor(e.mark);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case Qt::ForegroundRole:
        // The fills are pale, so the text on them is set to black; under a dark palette light text
        // would be hard to read. Unfilled rows keep the palette's own text colour.
        return markColor(e.mark).isValid() ? QVariant(QColor(Qt::black)) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == RowColumn ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        break;
    }
    return QVariant();
}

QVariant RenameReviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case RowColumn:
        return QStringLiteral("行");
    case CurrentColumn:
        return QStringLiteral("変換前");
    case FinalColumn:
        return QStringLiteral("変更後");
    case MarkColumn:
        return QStringLiteral("状態");
    case ReasonColumn:
        return QStringLiteral("理由");
    }
    return QVariant();
}

RenameReviewWindow::RenameReviewWindow(RenameReview review, QWidget *parent)
    : QDialog(parent)
    , m_summary(new QLabel(this))
    , m_view(new QTableView(this))
{
    setObjectName(QStringLiteral("RenameReview"));
    setWindowTitle(QStringLiteral("変更内容の確認"));
    setSizeGripEnabled(true);
    setModal(true);
    // The review is moved from here, so the summary below has to be read back through the model
    // and not from the parameter.
    m_model = new RenameReviewModel(std::move(review), this);

    m_summary->setObjectName(QStringLiteral("Label1"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setText(reviewSummary(m_model->review()));

    m_view->setObjectName(QStringLiteral("grdReview"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    // Fixed sizes: measuring to the contents would read every row.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    QHeaderView *header = m_view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Widths are counted in full-width characters of the view's font, so they grow with it. The
    // four set columns take 5 + 16 + 16 + 6 = 43 of the window's 62, which leaves about 19 for the
    // reason, less the frame and any scroll bar.
    const int em = m_view->fontMetrics().horizontalAdvance(QStringLiteral("あ"));
    const int widths[] = { 5 * em, 16 * em, 16 * em, 6 * em };
    // Stops before the reason column, whose width comes from stretching the last section.
    for (int c = 0; c < 4; ++c)
        m_view->setColumnWidth(c, widths[c]);
    header->setStretchLastSection(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Command1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_view, 1);
    layout->addWidget(buttons);
    resize(62 * em, 30 * em);
}

void RenameReviewWindow::showEvent(QShowEvent *event)
{
    // A show event can come again, for instance after the window was hidden. Centring only at the
    // first one keeps the place the user has since moved it to.
    if (!m_placed) {
        m_placed = true;
        centreOnScreen(this, parentOrOwnScreen(this));
    }
    QDialog::showEvent(event);
}

void showRenameReview(QWidget *parent, RenameReview review)
{
    // exec() returns only once the dialog is closed, so the window can live on the stack. Its
    // result is dropped, as closing it decides nothing.
    RenameReviewWindow window(std::move(review), parent);
    window.exec();
}
