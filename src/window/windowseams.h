#pragma once

#include "app/appseams.h"
#include "clipboard/systemclipboard.h"
#include "intake/dropdialogs.h"
#include "window/lineeditbox.h"
#include "window/progresswindow.h"
#include "window/qtuserinterface.h"
#include "window/textwidthmeter.h"

#include <memory>

class QLabel;
class QWidget;
class RenameGrid;
class RenameQuestions;
class SerialQuestions;
struct AppState;

/// Everything behind the state's seams in the main window, one member each:
/// message boxes and file dialogs, the edit box Text1, the clipboard, the
/// progress window, the questions of drops, renaming and numbering, and the
/// list font's measures. The window keeps it for as long as its state and
/// its widgets use the seams.
class WindowSeams {
public:
    /// Questions open over window; Text1 is the edit box over grid; texts are
    /// measured in the font of fontOf.
    WindowSeams(QWidget *window, AppState &app, EditLine *text1, RenameGrid *grid, const QLabel *fontOf);
    ~WindowSeams();
    WindowSeams(const WindowSeams &) = delete;
    WindowSeams &operator=(const WindowSeams &) = delete;

    /// The seams that lead here; the real file system behind the file and
    /// rename calls.
    AppSeams seams();

private:
    /// Dots per inch of the window's screen.
    double dpiX() const;

    QWidget *m_window;
    RenameGrid *m_grid;
    const QLabel *m_fontOf;
    QtUserInterface m_ui;
    LineEditBox m_editBox;
    SystemClipboard m_clipboard;
    ProgressWindow m_progress;
    QtDropQuestions m_dropQuestions;
    std::unique_ptr<RenameQuestions> m_renameQuestions;
    std::unique_ptr<SerialQuestions> m_serialQuestions;
    // Fitting the columns measures every cell: the meter keeps that fast.
    TextWidthMeter m_meter;
};
