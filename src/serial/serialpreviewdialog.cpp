/*
 * Shows the generated texts in a list view and lets the user accept or refuse them. The
 * constructor builds the fixed layout, the caller fills the box with setLines or setText before
 * exec(), and the two buttons end the dialog through accept and reject.
 */
#include "serial/serialpreviewdialog.h"

#include "ui/dialoglayout.h"
#include "ui/linelistview.h"
#include "ui/twips.h"

#include <QLabel>
#include <QPushButton>

#include <utility>

SerialPreviewDialog::SerialPreviewDialog(QWidget *parent)
    : QDialog(parent, fixedSizeDialogFlags)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("確認"));
    setFont(japaneseGothicFont(9));
    // Positions below are in twips: the box ends at 315 + 3585 = 3900, which leaves 90 above the
    // buttons at 3990.
    setFixedSize(twipsToPx96(5055), twipsToPx96(4380));

    auto *label = new QLabel(QStringLiteral("Preview"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(twipsRectToPx96(105, 105, 3795, 225));

    m_box = new LineListView(this);
    m_box->setObjectName(QStringLiteral("Text1"));
    m_box->setGeometry(twipsRectToPx96(0, 315, 5055, 3585));

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(twipsRectToPx96(2940, 3990, 960, 330));
    auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    cancel->setGeometry(twipsRectToPx96(3990, 3990, 960, 330));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SerialPreviewDialog::setText(const QString &text)
{
    m_box->setText(text);
}

void SerialPreviewDialog::setLines(QStringList lines)
{
    // The list came by value, so it can be handed on without another copy.
    m_box->setLines(std::move(lines));
}

QString SerialPreviewDialog::text() const
{
    QString text;
    // The last line gets its CR LF too: "a" and "b" give "a", CR LF, "b", CR LF. No lines give the
    // empty text.
    for (const QString &line : m_box->lines())
        text += line + QLatin1String("\r\n");
    return text;
}

void SerialPreviewDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOverParent(this);
}
