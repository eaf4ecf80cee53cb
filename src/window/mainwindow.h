#pragma once

#include "app/appstate.h"
#include "app/commandtable.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class EditLine;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolBar;
class RenameGrid;
class WindowSeams;

/// The program's only top-level window (Form1).
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    AppState &app() { return m_app; }
    RenameGrid *grid() const { return m_grid; }
    QAction *action(CommandId command) const { return m_actions[std::size_t(command)]; }

    /// The list's font: "ＭＳ Ｐゴシック" 9 pt where installed, otherwise a
    /// Japanese Gothic font at 9 pt.
    static QFont listFont();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createWidgets();
    std::function<void()> commandRun(CommandId command);
    void createActions();
    /// Menus, context menu and toolbar, filled from the command table.
    void createMenus();
    void connectApp();
    void layoutClient();
    void quit();
    /// The status bar's counts and the title follow the list once per turn
    /// of the event loop, however many cells a command changed.
    void scheduleStateDisplay();
    void showListState();
    /// Wide enough for every column at its width after a reset.
    QSize firstStartSize() const;

    // Members go in the reverse of this order: the widgets of the client area
    // first, while the seams and the state they use are still there, then
    // the seams, then the state.
    AppState m_app;
    std::unique_ptr<WindowSeams> m_seams;
    std::unique_ptr<QWidget> m_client;
    QToolBar *m_toolbar = nullptr;
    QFrame *m_line1 = nullptr;
    QFrame *m_line2 = nullptr;
    RenameGrid *m_grid = nullptr;
    EditLine *m_text1 = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_listCounts = nullptr;
    bool m_stateDisplayScheduled = false;
    QMenu *m_rightclick = nullptr;
    QMenu *m_headerMenu = nullptr;
    std::array<QAction *, commandCount> m_actions {};
    bool m_quitting = false;
    /// The close box was used while a command ran: the window closes after it.
    bool m_closeWhenIdle = false;
};
