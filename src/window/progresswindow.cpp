#include "window/progresswindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QProgressBar>
#include <QProgressDialog>

namespace {

// How often the event loop gets a turn: often enough for the window to feel
// alive, rarely enough that the turns cost nothing next to the work.
constexpr qint64 turnMs = 25;
// The most items between two reads of the clock.
constexpr int maxStride = 16;

// A window that only its キャンセル button closes, and only where stopping is
// offered: Esc and the close box would otherwise cancel a task that cannot
// stop.
class ProgressDialog : public QProgressDialog {
public:
    ProgressDialog(QWidget *parent, bool stoppable)
        : QProgressDialog(parent)
        , m_stoppable(stoppable)
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && !m_stoppable) {
            event->accept();
            return;
        }
        QProgressDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (!m_stoppable) {
            event->ignore();
            return;
        }
        QProgressDialog::closeEvent(event);
    }

private:
    bool m_stoppable;
};

} // namespace

QString progressText(const QString &what, qint64 done, qint64 total)
{
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    if (total > 0)
        return QStringLiteral("%1\n%2 / %3件").arg(what, locale.toString(qMin(done, total)), locale.toString(total));
    return QStringLiteral("%1\n%2件").arg(what, locale.toString(done));
}

ProgressWindow::ProgressWindow(QWidget *parent)
    : QObject(parent)
    , m_parent(parent)
{
}

ProgressWindow::~ProgressWindow()
{
    delete m_dialog;
}

QProgressDialog *ProgressWindow::dialog() const
{
    return m_dialog;
}

void ProgressWindow::begin(const QString &what, qint64 total, Stopping stopping)
{
    // A task that follows another of the same command keeps its window.
    if (m_depth++ == 0 || !m_clock.isValid()) {
        m_clock.start();
        m_lastTurn = 0;
        m_stopRequested = false;
    }
    // The items of another task may take longer.
    m_lastRead = m_clock.elapsed();
    m_stride = 1;
    m_sinceRead = 0;
    m_lastDone = -1;
    m_what = what;
    m_total = total;
    if (m_dialog && m_stopping != stopping) {
        delete m_dialog;
        m_stopping = stopping;
        open();
    }
    m_stopping = stopping;
    show(0);
}

bool ProgressWindow::advance(qint64 done)
{
    // A read of the clock costs as much as copying a row: while the items
    // go by within a millisecond, only every m_stride-th reads it; one item
    // that takes longer has every item read it again. A call that brings no
    // new item comes from a caller waiting on other work: it always reads.
    const bool waiting = done == m_lastDone;
    m_lastDone = done;
    if (!waiting && ++m_sinceRead < m_stride)
        return !m_stopRequested;
    m_sinceRead = 0;
    const qint64 now = m_clock.elapsed();
    m_stride = now == m_lastRead ? qMin(m_stride * 2, maxStride) : 1;
    m_lastRead = now;
    if (now - m_lastTurn < turnMs)
        return !m_stopRequested;
    m_lastTurn = now;
    if (!m_dialog && now >= m_showDelay)
        open();
    show(done);
    // Before the window is up, nothing may start another command: paint,
    // but take no input yet.
    QCoreApplication::processEvents(m_dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !m_stopRequested;
}

void ProgressWindow::end()
{
    if (m_depth > 0 && --m_depth > 0)
        return;
    delete m_dialog;
    m_clock.invalidate();
}

void ProgressWindow::open()
{
    const bool stoppable = m_stopping == Stopping::Offered;
    auto *dialog = new ProgressDialog(m_parent, stoppable);
    dialog->setObjectName(QStringLiteral("progress"));
    dialog->setWindowTitle(QStringLiteral("Vemora"));
    if (stoppable)
        dialog->setCancelButtonText(QStringLiteral("キャンセル"));
    else
        dialog->setCancelButton(nullptr);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog->setMinimumWidth(360);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QProgressDialog::canceled, this, [this] { m_stopRequested = true; });
    m_dialog = dialog;
    dialog->show();
}

void ProgressWindow::show(qint64 done)
{
    if (!m_dialog)
        return;
    const int scale = m_total > 0 ? 1000 : 0;
    m_dialog->setRange(0, scale);
    if (scale > 0)
        m_dialog->setValue(int(qMin(done, m_total) * scale / m_total));
    m_dialog->setLabelText(progressText(m_what, done, m_total));
}
