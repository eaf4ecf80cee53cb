/*
 * Puts the program's questions, notices and file choices on screen as modal dialogs over one
 * parent widget, the only state kept here. Questions and notices all pass through ask(), which
 * blocks until the box closes and hands back the button; the callers narrow that to an Answer or a
 * bool. Both file dialogs take their filter through qtFilter().
 */
#include "window/qtuserinterface.h"

#include "io/nativepath.h"
#include "ui/reportwindow.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QUrl>

namespace {

QString boxTitle(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("Vemora") : title;
}

// exec() runs an event loop of its own, so timers and queued calls still fire before this returns.
QMessageBox::StandardButton ask(QWidget *parent, QMessageBox::Icon icon, const QString &text, const QString &title,
    QMessageBox::StandardButtons buttons, const QString &details = QString(),
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, boxTitle(title), text, buttons, parent);
    // Plain text keeps a file name holding < or & from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDetailedText(details);
    // Esc and the close box then count as the default button too: in askYesNoDefaultNo()
    // dismissing the box means No.
    if (defaultButton != QMessageBox::NoButton) {
        box.setDefaultButton(defaultButton);
        box.setEscapeButton(defaultButton);
    }
    return QMessageBox::StandardButton(box.exec());
}

Answer answerOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Whatever is neither Yes nor No, such as a dismissed box, ends as Cancel.
    default:
        return Answer::Cancel;
    }
}

} // namespace

QtUserInterface::QtUserInterface(QWidget *parent)
    : m_parent(parent)
{
}

Answer QtUserInterface::askYesNoCancel(const QString &text, const QString &title)
{
    return answerOf(
        ask(m_parent, QMessageBox::NoIcon, text, title, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
}

Answer QtUserInterface::askYesNoCancelWithDetails(const QString &text, const QString &title, const QString &details)
{
    return answerOf(ask(
        m_parent, QMessageBox::NoIcon, text, title, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, details));
}

bool QtUserInterface::askYesNo(const QString &text, const QString &title)
{
    return ask(m_parent, QMessageBox::NoIcon, text, title, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool QtUserInterface::askYesNoDefaultNo(const QString &text, const QString &title)
{
    return ask(m_parent, QMessageBox::Warning, text, title, QMessageBox::Yes | QMessageBox::No, QString(),
               QMessageBox::No)
        == QMessageBox::Yes;
}

bool QtUserInterface::askOkCancel(const QString &text, const QString &title)
{
    return ask(m_parent, QMessageBox::NoIcon, text, title, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void QtUserInterface::showMessage(const QString &text, const QString &title)
{
    ask(m_parent, QMessageBox::NoIcon, text, title, QMessageBox::Ok);
}

void QtUserInterface::showWarning(const QString &text, const QString &title)
{
    ask(m_parent, QMessageBox::Warning, text, title, QMessageBox::Ok);
}

// Takes the parts two by two. "a|*.a;*.b|" splits into "a", "*.a;*.b" and a last empty part; i = 0
// gives "a (*.a *.b)", and i = 2 fails the i + 1 < 3 test, so the leftover is dropped.
QString QtUserInterface::qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString desc = parts.at(i);
        // Doubled bars at the end, as in "a|*.a||", leave a pair of empty parts, which would show
        // as a blank filter.
        if (desc.isEmpty() && parts.at(i + 1).isEmpty())
            continue;
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Both values go into one arg() call, so a %2 inside the description is not filled in.
        out << QStringLiteral("%1 (%2)").arg(desc, patterns.simplified());
    }
    return out.join(QStringLiteral(";;"));
}

QString QtUserInterface::openFileName(const QString &filter, const QString &title, const QString &folder)
{
    // By URL: a desktop's own dialog may hand over a name that is not UTF-8.
    const QUrl start = folder.isEmpty() ? QUrl() : QUrl::fromLocalFile(folder);
    return pathFromFileUrl(QFileDialog::getOpenFileUrl(m_parent, title, start, qtFilter(filter)));
}

QString QtUserInterface::saveFileName(
    const QString &filter, const QString &title, bool confirmOverwrite, const QString &folder)
{
    QFileDialog::Options options;
    if (!confirmOverwrite)
        options |= QFileDialog::DontConfirmOverwrite;
    return QFileDialog::getSaveFileName(m_parent, title, folder, qtFilter(filter), nullptr, options);
}

void QtUserInterface::showStatus(const QString &text)
{
    // With any other parent, or none, the text is dropped.
    if (auto *window = qobject_cast<QMainWindow *>(m_parent))
        window->statusBar()->showMessage(text);
}

void QtUserInterface::showFileReport(const QString &title, const QString &label, const QString &text)
{
    showReportWindow(m_parent, title, label, text);
}

void QtUserInterface::showFolder(const QString &folder)
{
    // fromLocalFile() keeps a # or % in the folder's name as part of the path.
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
