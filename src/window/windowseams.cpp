/*
 * Builds the objects that answer the application state's requests to the window and hands them out
 * as one AppSeams of plain pointers and callbacks. The constructor makes them around one window,
 * and seams() only points at them, so its result works only while this object, the window and the
 * grid live. Widths are measured in pixels and leave in twips, by way of dpiX().
 */
#include "window/windowseams.h"

#include "rename/renamedialogs.h"
#include "rename/renamequestions.h"
#include "serial/serialdialogs.h"
#include "serial/serialquestions.h"
#include "window/renamegrid.h"

#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <QWindow>

WindowSeams::WindowSeams(QWidget *window, AppState &app, EditLine *text1, RenameGrid *grid, const QLabel *fontOf)
    : m_window(window)
    , m_grid(grid)
    , m_fontOf(fontOf)
    , m_ui(window)
    , m_editBox(app, text1, grid)
    , m_progress(window)
    , m_dropQuestions(window)
    , m_renameQuestions(makeRenameDialogs(window))
    , m_serialQuestions(makeSerialDialogs(window))
{
}

// Defined here because the header only forward-declares the two question types, and unique_ptr
// needs them complete to delete them.
WindowSeams::~WindowSeams() = default;

double WindowSeams::dpiX() const
{
    // The resolution straight from the window's screen: the label's own
    // lookup walks up to it again each time.
    const QWindow *handle = m_window->windowHandle();
    // A widget has no window handle until its native window is made; until then the label's own
    // resolution has to do.
    if (!handle || !handle->screen())
        return m_fontOf->logicalDpiX();
    return qRound(handle->screen()->logicalDotsPerInchX());
}

AppSeams WindowSeams::seams()
{
    AppSeams s;
    s.ui = &m_ui;
    s.dropQuestions = &m_dropQuestions;
    s.renameQuestions = m_renameQuestions.get();
    s.serialQuestions = m_serialQuestions.get();
    s.clipboard = &m_clipboard;
    s.progress = &m_progress;
    s.editBox = &m_editBox;
    QWidget *window = m_window;
    s.focusedControl = [window] {
        const QWidget *w = window->focusWidget();
        return w ? w->objectName() : QString();
    };
    // The width is what the text needs in a cell, so a fitted column shows it
    // whole.
    s.measure = [this](const QString &text) {
        // At 96 dpi a text and its padding of 60 pixels together give 60 * 1440 / 96 = 900 twips.
        return qRound((m_meter.width(m_fontOf->font(), text) + RenameGrid::textPadding) * 1440.0 / dpiX());
    };
    s.measureTexts = [this](const QVector<QStringView> &texts, QVector<int> &widths) {
        // The meter appends, so entries before first are the caller's and must not be converted.
        const qsizetype first = widths.size();
        m_meter.widths(m_fontOf->font(), texts, widths);
        const double dpi = dpiX();
        for (qsizetype i = first; i < widths.size(); ++i)
            widths[i] = qRound((widths[i] + RenameGrid::textPadding) * 1440.0 / dpi);
    };
    RenameGrid *grid = m_grid;
    s.cellRect = [grid](int row, int col) { return grid->cellRectTwips(row, col); };
    return s;
}
