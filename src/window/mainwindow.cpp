/*
 * Builds the main window around the shared list state and turns the program's command table into
 * menus, toolbar buttons and shortcuts. The constructor makes the widgets, hands them to the
 * editing logic, then creates one action for each table entry and places it. A triggered action
 * runs the function that commandRun chose for it and then schedules a refresh of the counts and
 * the title, as changes of the list do. The toolbar, the rules and the grid are placed by hand in
 * layoutClient. Closing passes through closeEvent, which waits for a running command and asks
 * about pending work.
 */
#include "window/mainwindow.h"

#include "app/celledit.h"
#include "app/commandtable.h"
#include "app/deletecommands.h"
#include "app/gridevents.h"
#include "app/listoperations.h"
#include "app/optionscommand.h"
#include "app/sortcommand.h"
#include "app/statustext.h"
#include "app/undocommands.h"
#include "clipboard/clipboardops.h"
#include "intake/insertfile.h"
#include "intake/savefile.h"
#include "list/selectionops.h"
#include "rename/renamecommands.h"
#include "rename/renamereview.h"
#include "rename/renamereviewwindow.h"
#include "serial/serialnumbering.h"
#include "settings/optionsdialog.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "textedit/texteditdialog.h"
#include "ui/dialoglayout.h"
#include "ui/linelistview.h"
#include "ui/twips.h"
#include "window/application.h"
#include "window/lazyicon.h"
#include "window/lineeditbox.h"
#include "window/renamegrid.h"
#include "window/textwidthmeter.h"
#include "window/windowseams.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <memory>

// Q_INIT_RESOURCE declares an external function, so it has to be used outside any namespace. It
// registers the pictures under ":/icons/", which renderSvg opens later.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace {

// The drawing is stretched over a square of size by size pixels, whatever the proportions of the
// SVG.
QPixmap renderSvg(const QString &path, int size, bool greyed)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the SVG paints only where it has shapes.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    if (greyed) {
        // The greyed picture: the same drawing in light grey.
        for (int y = 0; y < size; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < size; ++x) {
                // The format stores colours already multiplied by their alpha; they are divided
                // back here, or half-transparent edges would count as darker than they are.
                const QColor c = QColor::fromRgba(qUnpremultiply(line[x]));
                // Squeezes the brightness into 140 to 240: black gives 140, white 240, and pure
                // red, whose qGray is 87, gives 174. Opaque pixels come out with an alpha of 153,
                // three fifths of 255, while transparent ones stay transparent.
                const int grey = 140 + qGray(c.rgb()) * 100 / 255;
                line[x] = qPremultiply(qRgba(grey, grey, grey, c.alpha() * 3 / 5));
            }
        }
    }
    return QPixmap::fromImage(image);
}

// The maker runs long after this function has returned, so it holds its own copy of the path. The
// three sizes are the toolbar's 16 pixels at scales of 1, 1.5 and 2.
QIcon toolbarIcon(const QString &name)
{
    const QString path = QStringLiteral(":/icons/%1.svg").arg(name);
    return lazyIcon(
        { 16, 24, 32 }, [path](int size, QIcon::Mode mode) { return renderSvg(path, size, mode == QIcon::Disabled); });
}

} // namespace

// The first candidate that is installed wins, so their order is the order of preference. Names
// have to match in full, including case. With no match the family stays that of the default font
// and only the size of 9 points is set.
QFont MainWindow::listFont()
{
    const QStringList installed = QFontDatabase::families();
    QString family;
    // The list looks further than the dialogs before it settles for the
    // default font.
    const QStringList candidates = japaneseGothicFamilies()
        << QStringLiteral("IPAexGothic") << QStringLiteral("VL PGothic");
    for (const QString &candidate : candidates) {
        if (installed.contains(candidate)) {
            family = candidate;
            break;
        }
    }
    QFont font;
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPointSize(9);
    return font;
}

// The order of the calls matters: connectApp passes on the widgets, and createMenus fills the
// context menu and the toolbar with the actions.
MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    initIconResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vemora"));

    createWidgets();
    connectApp();
    createActions();
    createMenus();

    // Start-up: empty list, numbers, centred at a size that shows every
    // column (a window.cfg of the user's own comes later), settings.
    resetList(m_app);
    renumberRows(m_app.list);
    // The size comes before the centring, which depends on it, and after createWidgets, because
    // firstStartSize measures the grid.
    resize(firstStartSize());
    centreOnScreen(this, screen(), CentreBy::ClientSize);
    m_app.dataDir = defaultDataDirectory();
    loadSettings(m_app.settings, m_app.settingsPath(), false);

    // A hidden window gets its resize event only when it is about to be shown, so the children are
    // placed once here; showEvent repeats this with the real frame.
    layoutClient();
    showListState();
    // Typing starts on the list.
    m_grid->setFocus(Qt::OtherFocusReason);
}

// At 96 dpi a pixel is 15 twips, so columns of 600 pixels in all ask for 600 + 7 + 4 = 611, more
// than the minimum of 464. The screen's free area limits both directions last, so on a small
// screen the columns may not all fit.
QSize MainWindow::firstStartSize() const
{
    // The grid is the window's width less 105 twips; a little more keeps the
    // last column clear of the scroll bar.
    const int wide = m_grid->wholeWidthPx() + twipsToPxX(105, this) + 4;
    QSize size(qMax(twipsToPxX(6960, this), wide), twipsToPxY(4860, this));
    if (const QScreen *s = screen())
        size = size.boundedTo(s->availableGeometry().size());
    return size;
}

// Gathers any number of changes into one refresh. The first call queues it and the flag swallows
// the rest until showListState runs from the event loop, so a command that changes thousands of
// cells does not set the title thousands of times.
void MainWindow::scheduleStateDisplay()
{
    if (m_stateDisplayScheduled)
        return;
    m_stateDisplayScheduled = true;
    QMetaObject::invokeMethod(
        this, [this] { showListState(); }, Qt::QueuedConnection);
}

// Also called directly by the constructor. A refresh still queued at that moment just shows the
// same state again.
void MainWindow::showListState()
{
    m_stateDisplayScheduled = false;
    const RenameList &list = m_app.list;
    m_listCounts->setText(listCountsText(list.fileRows(), list.rowsToRename()));
    // The title is set before the modified mark, because Qt complains when a window is marked as
    // modified while its title has no "[*]".
    setWindowTitle(windowTitleFor(m_app.saveFile));
    // Without a save file there is no "[*]" in the title to mark.
    setWindowModified(!m_app.saveFile.isEmpty() && m_app.changedSinceSaveFile);
}

// std::unique_ptr can delete a WindowSeams only where the type is complete, as it is here through
// windowseams.h.
MainWindow::~MainWindow() = default;

void MainWindow::createWidgets()
{
    // As a member, the client area is deleted with its children, the grid and the line edit among
    // them, before the QMainWindow base is destroyed. Setting another central widget would make
    // QMainWindow delete this one while the pointer still owns it.
    m_client = std::make_unique<QWidget>(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client.get());

    const QFont font = listFont();

    // A plain child of the client area, not added with addToolBar, so QMainWindow does not place
    // it; layoutClient does.
    m_toolbar = new QToolBar(m_client.get());
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(16, 16));
    // Stops a right click here, which would otherwise be passed on to the parent widgets.
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);

    // An etched rule under the toolbar: dark, then light.
    m_line1 = new QFrame(m_client.get());
    m_line1->setObjectName(QStringLiteral("Line1"));
    // Without the automatic fill the background role would not be painted.
    m_line1->setAutoFillBackground(true);
    m_line1->setBackgroundRole(QPalette::Dark);
    m_line2 = new QFrame(m_client.get());
    m_line2->setObjectName(QStringLiteral("Line2"));
    m_line2->setAutoFillBackground(true);
    m_line2->setBackgroundRole(QPalette::Light);

    m_grid = new RenameGrid(m_app, m_client.get());
    m_grid->setObjectName(QStringLiteral("grd"));
    m_grid->setFont(font);

    m_text1 = new EditLine(m_client.get());
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setFont(font);
    // Showing a window also shows its children, except those hidden explicitly.
    // LineEditBox::isVisible takes a box that is not hidden for an open edit.
    m_text1->hide();

    m_label1 = new QLabel(m_client.get());
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setFont(font);
    m_label1->hide();

    m_listCounts = new QLabel(this);
    m_listCounts->setObjectName(QStringLiteral("listCounts"));
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->addPermanentWidget(m_listCounts);

    m_rightclick = new QMenu(QStringLiteral("右クリックメニュー"), this);
    m_rightclick->setObjectName(QStringLiteral("rightclick"));
    connect(m_grid, &RenameGrid::contextMenuRequested, this, [this](const QPoint &pos) { m_rightclick->exec(pos); });
    // The clicked column is dropped, since each sort command names its own key. The menu itself is
    // made later, in createMenus; the lambda reads the member only when the signal comes.
    connect(
        m_grid, &RenameGrid::headerMenuRequested, this, [this](int, const QPoint &pos) { m_headerMenu->exec(pos); });

    // Installed last because layoutClient, which the filter calls, touches the toolbar, both rules
    // and the grid.
    m_client->installEventFilter(this);
}

void MainWindow::connectApp()
{
    // Needs the finished widgets, so it comes after createWidgets.
    m_seams = std::make_unique<WindowSeams>(this, m_app, m_text1, m_grid, m_label1);
    m_app.seams() = m_seams->seams();
    // A close asked for while a command ran is taken up once it is over.
    connect(&m_app.commands, &CommandState::busyChanged, this, [this](bool busy) {
        if (!busy && m_closeWhenIdle) {
            m_closeWhenIdle = false;
            // The signal is sent from inside the command that is ending. The timer lets that call
            // return first; the close then goes through closeEvent again and asks as usual.
            QTimer::singleShot(0, this, &QWidget::close);
        }
    });
    // The previews and reports of 100,000 lines measure them the same way,
    // with a meter of their own: their font is not the list's.
    const auto lineMeter = std::make_shared<TextWidthMeter>();
    // The stored function shares ownership of the meter, so the meter lives as long as the
    // function does.
    LineListView::setWidestMeasure(
        [lineMeter](const QFont &font, const QVector<QStringView> &texts) {
            QVector<int> widths;
            widths.reserve(texts.size());
            lineMeter->widths(font, texts, widths);
            // For no texts std::max_element returns the end, which must not be read.
            return widths.isEmpty() ? 0 : *std::max_element(widths.cbegin(), widths.cend());
        },
        this);
    connectListEvents(m_app);
    // Saving changes no cell: the title follows every command as well.
    connect(&m_app.list, &RenameList::textsChanged, this, &MainWindow::scheduleStateDisplay);
    connect(&m_app.list, &RenameList::shapeChanged, this, &MainWindow::scheduleStateDisplay);
}

// Gives the function that the command's action runs. The menu, context and toolbar forms of a
// command have ids of their own, since some of them behave differently. The switch has no default,
// so compilers can warn about an id that has no case.
std::function<void()> MainWindow::commandRun(CommandId command)
{
    AppState &app = m_app;
    switch (command) {
    case CommandId::ClearList:
        return [&app] { clearListCommand(app, false); };
    case CommandId::ToolbarClear:
        return [&app] { clearListCommand(app, true); };
    case CommandId::ReadSaveFile:
    case CommandId::ToolbarRead:
        return [&app] { readListCommand(app); };
    case CommandId::SaveList:
    case CommandId::ToolbarSave:
        return [&app] { saveListCommand(app); };
    case CommandId::ReadFolder:
        return [] {};
    case CommandId::Rename:
        return [&app] { applyRenamesCommand(app, false); };
    case CommandId::ToolbarRename:
        return [&app] { applyRenamesCommand(app, true); };
    case CommandId::Quit:
        return [this] { quit(); };
    case CommandId::Undo:
        return [&app] { undoListStep(app); };
    case CommandId::Redo:
        return [&app] { redoListStep(app); };
    case CommandId::Cut:
    case CommandId::ContextCut:
    case CommandId::ToolbarCut:
        return [&app] { cutSelection(app); };
    case CommandId::Copy:
    case CommandId::ContextCopy:
    case CommandId::ToolbarCopy:
        return [&app] { copySelection(app); };
    case CommandId::Paste:
    case CommandId::ContextPaste:
    case CommandId::ToolbarPaste:
        return [&app] { pasteIntoSelection(app); };
    case CommandId::ClearCells:
    case CommandId::ContextClearCells:
        return [&app] { clearSelectedCells(app); };
    case CommandId::DeleteRows:
    case CommandId::ContextDeleteRows:
        return [&app] { deleteSelectedRows(app); };
    case CommandId::TextEdit:
    case CommandId::ContextTextEdit:
        return [this] { openTextEditDialog(this, m_app); };
    case CommandId::SerialNumbers:
        return [&app] {
            // Opening a menu does not end an edit (EditLine::focusOutEvent), so the typed text has
            // to be put into the list before the numbering works on it.
            commitCellEdit(app);
            runSerialNumbering(app);
        };
    case CommandId::ContextSerialNumbers:
        return [&app] { runSerialNumbering(app); };
    case CommandId::ReviewRenames:
        return [this] { showRenameReview(this, reviewRenamesCommand(m_app)); };
    case CommandId::Options:
        return [this] {
            // OK stores the values and writes config.cfg.
            if (std::optional<OptionsValues> values = askOptions(this, optionsFromSettings(m_app.settings)))
                applyOptions(m_app, *values);
        };
    case CommandId::Version:
        return [this] { m_app.ui->showMessage(versionInformation(), QStringLiteral("バージョン情報")); };
    case CommandId::ContextInsert:
        return [&app] { insertFileAtRow(app); };
    case CommandId::SortBeforeAscending:
        return [&app] { sortListCommand(app, SortKey::Before, SortOrder::Ascending); };
    case CommandId::SortBeforeDescending:
        return [&app] { sortListCommand(app, SortKey::Before, SortOrder::Descending); };
    case CommandId::SortCreatedAscending:
        return [&app] { sortListCommand(app, SortKey::Created, SortOrder::Ascending); };
    case CommandId::SortCreatedDescending:
        return [&app] { sortListCommand(app, SortKey::Created, SortOrder::Descending); };
    case CommandId::SortPathAscending:
        return [&app] { sortListCommand(app, SortKey::Path, SortOrder::Ascending); };
    case CommandId::SortPathDescending:
        return [&app] { sortListCommand(app, SortKey::Path, SortOrder::Descending); };
    case CommandId::ToolbarRowsUp:
        return [&app] {
            // An open edit belongs to a row: its text is stored before the rows change places.
            commitCellEdit(app);
            moveRowsUp(app.list);
        };
    case CommandId::ToolbarRowsDown:
        return [&app] {
            commitCellEdit(app);
            moveRowsDown(app.list);
        };
    }
    return [] {};
}

// Actions are stored at the numeric value of their CommandId, and the commandChanged handler finds
// them the same way, so an id needs an entry in the table before its state may change.
void MainWindow::createActions()
{
    for (const CommandInfo &info : commandTable()) {
        auto *action = new QAction(QString::fromUtf8(info.text), this);
        action->setObjectName(info.name());
        // An empty text means no shortcut. The pointer is read without a check, so the table must
        // not hold a null one.
        if (*info.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(info.shortcut), QKeySequence::PortableText));
        // The signal connected below only tells of later changes, so the present state is read
        // here.
        action->setEnabled(m_app.commands.isEnabled(info.command));
        action->setVisible(info.shown);
        connect(action, &QAction::triggered, this, commandRun(info.command));
        // Slots run in the order of their connection: the command comes first, then the refresh.
        // This also covers commands that change no cell, such as saving.
        connect(action, &QAction::triggered, this, &MainWindow::scheduleStateDisplay);
        m_actions[std::size_t(info.command)] = action;
    }
    connect(&m_app.commands, &CommandState::commandChanged, this,
        [this](CommandId command, bool enabled) { m_actions[std::size_t(command)]->setEnabled(enabled); });
}

// Entries appear in the order of the table, and place is a QWidget because menus and the toolbar
// both take actions through it.
void MainWindow::createMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName(QStringLiteral("mFile"));
    QMenu *edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    edit->setObjectName(QStringLiteral("mHensyu"));
    QMenu *tool = menuBar()->addMenu(QStringLiteral("ツール(&T)"));
    tool->setObjectName(QStringLiteral("tool"));
    QMenu *help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->setObjectName(QStringLiteral("mHelp"));
    auto *sort = new QMenu(QStringLiteral("並べ替え(&S)"), this);
    sort->setObjectName(QStringLiteral("mSort"));
    sort->menuAction()->setObjectName(QStringLiteral("mSort"));
    for (const CommandInfo &info : commandTable()) {
        QWidget *place = nullptr;
        switch (info.place) {
        case CommandPlace::FileMenu:
            place = file;
            break;
        case CommandPlace::EditMenu:
            place = edit;
            break;
        case CommandPlace::ToolMenu:
            place = tool;
            break;
        case CommandPlace::HelpMenu:
            place = help;
            break;
        case CommandPlace::ContextMenu:
            place = m_rightclick;
            break;
        case CommandPlace::SortMenu:
            place = sort;
            break;
        case CommandPlace::Toolbar:
            place = m_toolbar;
            break;
        }
        QAction *a = action(info.command);
        if (info.place == CommandPlace::Toolbar) {
            a->setIcon(toolbarIcon(QString::fromLatin1(info.icon)));
            // Qt's own tool tip would be the text with its shortcut marks and trailing dots
            // removed; this one shows the text as the table has it.
            a->setToolTip(a->text());
        }
        place->addAction(a);
        if (info.separatorAfter) {
            // QWidget has no addSeparator, so the separator is made as an action that belongs to
            // its menu or bar.
            auto *separator = new QAction(place);
            separator->setSeparator(true);
            place->addAction(separator);
        }
    }
    // insertMenu puts the submenu in front of the Options action, which the loop has to have added
    // by now.
    tool->insertMenu(action(CommandId::Options), sort);
    // The header row's menu: the same commands.
    m_headerMenu = new QMenu(QStringLiteral("並べ替え"), this);
    m_headerMenu->setObjectName(QStringLiteral("headerMenu"));
    // Shares the action objects, so both menus are enabled and disabled together. The list is
    // taken as it stands, so this has to follow the loop.
    m_headerMenu->addActions(sort->actions());
}

// Called on every resize, move and show, and when the client area alone changes size. Text1 is not
// placed here.
void MainWindow::layoutClient()
{
    const int width = m_client->width();
    m_toolbar->setGeometry(0, 0, width, twipsToPxY(360, this));
    m_line1->setGeometry(0, twipsToPxY(360, this), width, 1);
    m_line2->setGeometry(0, twipsToPxY(370, this), width, 1);
    // The frame of a minimised window says nothing useful about its size, so the grid keeps the
    // one it had.
    if (isMinimized())
        return;
    // The grid's size follows the outer window size; it is kept inside the
    // client area so that its scroll bars stay in reach.
    const QRect frame = frameGeometry();
    const int top = twipsToPxY(420, this);
    // At 15 twips to the pixel a frame 700 pixels wide gives 10500 - 105 = 10395 twips, a grid of
    // 693 pixels, unless the client area is narrower.
    int gridWidth = twipsToPxX(qMax(0, pxToTwipsX(frame.width(), this) - 105), this);
    int gridHeight = twipsToPxY(qMax(0, pxToTwipsY(frame.height(), this) - 1100), this);
    gridWidth = qBound(0, gridWidth, width);
    // A client area lower than the toolbar would make the upper limit negative, below the lower
    // one, which qBound does not allow.
    gridHeight = qBound(0, gridHeight, qMax(0, m_client->height() - top));
    m_grid->setGeometry(0, top, gridWidth, gridHeight);
}

// Watches without consuming: the client area still gets its resize event.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_client.get() && event->type() == QEvent::Resize)
        layoutClient();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutClient();
    // The edit box does not follow the new layout, so an open edit is committed instead of being
    // left over a grid of another size.
    commitCellEdit(m_app);
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // The window manager tells the frame's size late; the grid follows it.
    layoutClient();
}

// Before the window is shown, frameGeometry does not yet include the frame that layoutClient
// reckons with.
void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    layoutClient();
}

void MainWindow::quit()
{
    if (!quitProgram(m_app))
        return;
    // quitProgram has already asked; the flag keeps closeEvent from asking a second time.
    m_quitting = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Nothing may close the window under a half-done command.
    if (m_app.commands.isBusy()) {
        // Remembers a click on the close box. However many come while the command runs, the
        // busyChanged handler makes one close of them.
        m_closeWhenIdle = !m_quitting;
        event->ignore();
        return;
    }
    // Every close asks but the program's own (quitProgram) and the session's
    // end: Qt does not mark the close box's close as spontaneous everywhere.
    if (m_quitting || qApp->isSavingSession() || confirmClose(m_app)) {
        event->accept();
        return;
    }
    event->ignore();
}
