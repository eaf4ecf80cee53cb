/*
 * Shows a modal report: a label, a list of lines and a button that closes it. showReportWindow()
 * builds the window, fills it and blocks until it is closed. The children are placed by arithmetic
 * from the window's size, so layOut() has to run again after each resize.
 */
#include "ui/reportwindow.h"

#include "ui/dialoglayout.h"
#include "ui/linelistview.h"
#include "ui/twips.h"

#include <QLabel>
#include <QPushButton>

namespace {

// These forms drop the part pixel.
constexpr int twips(int value)
{
    return twipsToPx96(value, PxRounding::TowardZero);
}

constexpr int minimisedHeight = twips(360);

} // namespace

ReportWindow::ReportWindow(QWidget *parent)
    : QDialog(parent)
    , m_label(new QLabel(this))
    , m_text(new LineListView(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("重複ファイル"));
    setSizeGripEnabled(true);
    setModal(true);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setText(QStringLiteral("以下のファイルが重複していました"));
    m_text->setObjectName(QStringLiteral("Text1"));
    m_ok->setObjectName(QStringLiteral("Command1"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    // Wide enough for the longest label, the one naming the list's limit.
    resize(twips(7500), twips(4800));
    // A hidden window gets its resize event only when it is shown, so the first layout is done
    // directly.
    layOut();
}

void ReportWindow::setReport(const QString &title, const QString &label, const QString &text)
{
    setWindowTitle(title);
    m_label->setText(label);
    m_text->setText(text);
}

// The button, Escape and the close box all end up here, so the list is emptied however the window
// is closed.
void ReportWindow::done(int result)
{
    // The next report starts from an empty text.
    m_text->clear();
    QDialog::done(result);
}

void ReportWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layOut();
}

void ReportWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the first show alone; a later show keeps the window's position.
    if (m_placed)
        return;
    m_placed = true;
    centreOverParent(this);
}

void ReportWindow::layOut()
{
    if (height() == minimisedHeight)
        return;
    const int margin = twips(60);
    m_label->setGeometry(margin, twips(120), width() - 2 * margin, twips(240));
    // At the opening size of 500 by 320 pixels the list starts at 28 and is 248 high, so the
    // button runs from 286 to 311. The qMax calls keep a very small window from giving the list a
    // negative size.
    m_text->setGeometry(margin, twips(420), qMax(0, width() - twips(120)), qMax(0, height() - twips(1080)));
    const int buttonWidth = twips(1200);
    const int buttonHeight = twips(375);
    m_ok->setGeometry(
        (width() - buttonWidth) / 2, m_text->geometry().bottom() + 1 + twips(150), buttonWidth, buttonHeight);
}

void showReportWindow(QWidget *parent, const QString &title, const QString &label, const QString &text)
{
    ReportWindow window(parent);
    window.setReport(title, label, text);
    window.exec();
}
