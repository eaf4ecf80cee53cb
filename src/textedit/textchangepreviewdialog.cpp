/*
 * Shows the planned changes in a table and asks for a yes or no before a job goes on. The dialog
 * is built from the plan, centred each time it is shown, and run modally by confirmChanges(),
 * which turns its result into a bool. Nothing here applies the changes.
 */
#include "textedit/textchangepreviewdialog.h"

#include "textedit/textchangemodel.h"
#include "ui/dialoglayout.h"
#include "ui/twips.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

TextChangePreviewDialog::TextChangePreviewDialog(const TextJobPlan &plan, QWidget *parent)
    : QDialog(parent, fixedSizeDialogFlags)
{
    setObjectName(QStringLiteral("frmTextPreview"));
    setWindowTitle(QStringLiteral("確認"));
    setFont(japaneseGothicFont(9));
    setFixedSize(twipsToPx96(7200), twipsToPx96(4380));

    auto *label = new QLabel(QStringLiteral("%1 行が次のように変わります。").arg(plan.changes.size()), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(twipsRectToPx96(105, 105, 6900, 225));

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("lstChanges"));
    m_view->setGeometry(twipsRectToPx96(0, 375, 7200, 3525));
    // The view does not own a model it is given, so the model is made its child and goes with it.
    // The model keeps its own list, so it does not depend on the plan after this.
    m_view->setModel(new TextChangeModel(plan.changes, m_view));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    // Fixed heights and widths: nothing is measured over all the rows.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setColumnWidth(TextChangeModel::RowColumn, twipsToPx96(800));
    m_view->setColumnWidth(TextChangeModel::OldColumn, twipsToPx96(3000));

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(twipsRectToPx96(5085, 3990, 960, 330));
    // Enter confirms; Escape and the title bar's close button end in reject(), as キャンセル does.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    cancel->setGeometry(twipsRectToPx96(6135, 3990, 960, 330));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TextChangePreviewDialog::showEvent(QShowEvent *event)
{
    // The size is already fixed by the constructor, so the centre is worked out from the final
    // size.
    QDialog::showEvent(event);
    centreOnScreen(this, parentOrOwnScreen(this));
}

bool PreviewTextEditQuestions::confirmChanges(const TextJobPlan &plan)
{
    // exec() blocks until an answer is given, so the dialog can live on the stack and plan need
    // only last for this call.
    TextChangePreviewDialog dialog(plan, m_parent);
    return dialog.exec() == QDialog::Accepted;
}
