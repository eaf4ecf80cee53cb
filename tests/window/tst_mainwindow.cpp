/*
 * Works the main window as a user does, with mouse, keys and menu actions, and then reads the
 * RenameList, the command states and the widgets. Each test starts on a new window with an empty
 * list; loadFiles() fills it with invented paths, and clicks are aimed by the grid's own cell
 * rectangles. Questions and messages reach the script only in tests that set app().ui to m_ui, and
 * answers have to be queued before the action that asks. Row 0 of the list holds the headings and
 * column 0 the row numbers, so data cells start at (1, 1).
 */
#include "app/commandtable.h"
#include "app/listoperations.h"
#include "commandnames.h"
#include "scripteduserinterface.h"
#include "window/lineeditbox.h"
#include "window/mainwindow.h"
#include "window/renamegrid.h"
#include "windowparts.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWindow>
#include <QtTest>

namespace {

// enabledActions() and the expected groups come in different orders, so both sides are sorted
// before they are compared.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The lists down to serialOn are groups of actions that are enabled together; a test adds up the
// groups it expects. This one is part of each state compared here, from the empty list on.
const QStringList alwaysOn { QStringLiteral("mReadvmr"), QStringLiteral("mEnd"), QStringLiteral("DelLis"),
    QStringLiteral("moption"), QStringLiteral("rDelSel"), QStringLiteral("mVersion"), QStringLiteral("Toolbar1_2"),
    QStringLiteral("Toolbar1_10"), QStringLiteral("Toolbar1_11") };
// Enabled once loadFiles() has marked the list as loaded, and disabled again when the list is
// cleared.
const QStringList loadedOn { QStringLiteral("mSounyu"), QStringLiteral("mFileC"), QStringLiteral("mSave"),
    QStringLiteral("mFileFf"), QStringLiteral("chikan"), QStringLiteral("chikan2"), QStringLiteral("mKakunin"),
    QStringLiteral("mSortBeforeAsc"), QStringLiteral("mSortBeforeDesc"), QStringLiteral("mSortCreatedAsc"),
    QStringLiteral("mSortCreatedDesc"), QStringLiteral("mSortPathAsc"), QStringLiteral("mSortPathDesc"),
    QStringLiteral("Toolbar1_1"), QStringLiteral("Toolbar1_3") };
// Follows renamePending: on as soon as a new name has been committed to the list.
const QStringList pendingOn { QStringLiteral("mFileN"), QStringLiteral("Toolbar1_4") };
const QStringList undoOn { QStringLiteral("mUndo") };
// The groups from here on depend on which cells are selected and whether they are filled; a group
// names the same command in the menus and, for cut, copy and paste, on the toolbar.
const QStringList cutOn { QStringLiteral("mcut"), QStringLiteral("rCut"), QStringLiteral("Toolbar1_6") };
const QStringList copyOn { QStringLiteral("mCopy"), QStringLiteral("rCopy"), QStringLiteral("Toolbar1_7") };
const QStringList pasteOn { QStringLiteral("mPast"), QStringLiteral("rPast"), QStringLiteral("Toolbar1_8") };
const QStringList deleteOn { QStringLiteral("mDelSel"), QStringLiteral("rDel") };
const QStringList serialOn { QStringLiteral("mRenban"), QStringLiteral("rRenban") };

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> m_window;
    // Declared after m_window and so destroyed before it; cleanup() resets the window first, as
    // its state may still point here.
    ScriptedUserInterface m_ui;

    MainWindow &window() { return *m_window; }
    AppState &app() { return m_window->app(); }
    RenameGrid *grid() { return m_window->grid(); }
    EditLine *text1() { return editLineOf(*m_window); }

    // The actions that are enabled, by objectName; each must mirror the command state.
    QStringList enabledActions()
    {
        QStringList out;
        for (const CommandInfo &info : commandTable()) {
            const QString name = info.name();
            QAction *a = window().findChild<QAction *>(name);
            if (!a) {
                // No expected list contains such a text, so the comparison fails and its message
                // names the command.
                out << QStringLiteral("missing ") + name;
                continue;
            }
            // Qt disables a hidden action whatever it is told: the never shown
            // commands are read from the command state.
            const bool enabled = a->isVisible() ? a->isEnabled() : commandEnabled(app().commands, name);
            // Compares the widget with the state behind it: an action that was not updated after a
            // state change shows up here even if the expected group would match.
            if (a->isVisible() && a->isEnabled() != commandEnabled(app().commands, name))
                out << QStringLiteral("unmirrored ") + name;
            if (enabled)
                out << name;
        }
        return sorted(out);
    }
    // Rows as a drop fills them.
    void loadFiles(int count)
    {
        RenameList &list = app().list;
        list.setRows(count + 1);
        for (int r = 1; r <= count; ++r) {
            list.setText(r, colBefore, QStringLiteral("file%1.txt").arg(r));
            // Plain text, not a checked date: row 3 gets 2024/01/3, and with thousands of rows the
            // day runs far past 31.
            list.setText(r, colCreated, QStringLiteral("2024/01/%1 12:00:00").arg(r));
            list.setText(r, colPath, QStringLiteral("/data/file%1.txt").arg(r));
        }
        renumberRows(list);
        markListLoaded(app());
        fitColumnWidths(app());
    }
    // In viewport coordinates, which is why the mouse events go to the viewport and not to the
    // grid. The cell has to be scrolled into view, or the point hits something else.
    QPoint cellCenter(int row, int col) { return grid()->cellRectPx(row, col).center(); }
    void click(int row, int col, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, mods, cellCenter(row, col));
    }
    void doubleClick(int row, int col)
    {
        // The cell becomes current first, as with the first click of a real double-click.
        click(row, col);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCenter(row, col));
    }
    // Sends one event and returns when it has been handled. button is the one that changed,
    // buttons are those held afterwards, so drags and a lone right press can be spelled out.
    void sendMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, const QPoint &pos)
    {
        QWidget *vp = grid()->viewport();
        QMouseEvent e(type, pos, vp->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    }
    void drag(int fromRow, int fromCol, int toRow, int toCol)
    {
        sendMouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, cellCenter(fromRow, fromCol));
        // A move changes no button but has the left one held; without it the grid would see a mere
        // hover. One move straight to the target is enough.
        sendMouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, cellCenter(toRow, toCol));
        sendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, cellCenter(toRow, toCol));
    }
    // The data rows of one column joined by bars, empty cells included: two empty rows give "|",
    // three give "||".
    QString column(int col)
    {
        QStringList out;
        for (int r = 1; r < app().list.rows(); ++r)
            out << app().list.text(r, col);
        return out.join(QLatin1Char('|'));
    }

private Q_SLOTS:
    void init()
    {
        // Drops answers and records of the test before, so that a leftover answer can't be taken
        // for this one.
        m_ui = ScriptedUserInterface();
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        m_window->activateWindow();
        // Keys and focus need an active window; focusWidget() and the edit box are checked in many
        // tests.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    void cleanup()
    {
        QVERIFY2(m_ui.unexpected.isEmpty(), qPrintable(m_ui.unexpected.join(QLatin1Char(','))));
        m_window.reset();
    }

    // The window goes with a name typed into the open box, the box holding the
    // focus and the text edit window over it: the widgets, the dialogs and
    // what stands behind the state's seams go in an order that leaves none of
    // them using what has gone (the sanitizer build sees it).
    void goesWithAnEditOpenAndTheTextEditWindowShown()
    {
        loadFiles(3);
        doubleClick(2, colAfter);
        QVERIFY(text1()->isVisible());
        QTest::keyClicks(text1(), QStringLiteral("typed"));
        window().action(CommandId::TextEdit)->trigger();
        QWidget *textEdit = window().findChild<QWidget *>(QStringLiteral("chika"));
        QVERIFY(textEdit && textEdit->isVisible());
        const QPointer<QWidget> gone = textEdit;
        // Destroyed here, with typed text not yet committed, and not in cleanup(), whose reset
        // then finds an empty pointer and does nothing.
        m_window.reset();
        // A QPointer turns null when its object is deleted, so this shows that the text edit
        // window went along with the main window.
        QVERIFY(gone.isNull());
    }

    void startsAsTheEmptyList()
    {
        QCOMPARE(window().objectName(), QStringLiteral("Form1"));
        QCOMPARE(window().windowTitle(), QStringLiteral("Vemora"));
        // The heading row and 20 empty rows, which are already numbered.
        QCOMPARE(app().list.rows(), 21);
        QCOMPARE(app().list.text(0, colExt), QStringLiteral("拡張子"));
        QCOMPARE(app().list.text(20, colNumber), QStringLiteral("20"));
        QCOMPARE(grid()->objectName(), QStringLiteral("grd"));
        QCOMPARE(window().focusWidget(), grid());
        QCOMPARE(app().focusedControl(), QStringLiteral("grd"));
        QVERIFY(text1()->isHidden());
        QVERIFY(!text1()->hasFrame());
        QVERIFY(window().findChild<QLabel *>(QStringLiteral("Label1"))->isHidden());
        // The settings file is there after the window has opened, without any command having been
        // run.
        QVERIFY(QFile::exists(app().settingsPath()));
        QCOMPARE(grid()->font().pointSize(), 9);

        // Without a window.cfg: at least 6960 x 4860 twips at the screen's
        // resolution, wide enough that every column shows whole (it opened
        // with ファイルパス cut to "ファ"); grid at 0, 420 twips.
        const int dpi = window().logicalDpiX();
        // There are 1440 twips to an inch: at 96 dpi the 6960 are 464 pixels and the 4860 are 324.
        // The width may be larger to fit the columns, the height has to match.
        QVERIFY(window().width() >= qRound(6960 * dpi / 1440.0));
        QCOMPARE(window().height(), qRound(4860 * window().logicalDpiY() / 1440.0));
        QCOMPARE(grid()->geometry().topLeft(), QPoint(0, qRound(420 * window().logicalDpiY() / 1440.0)));
        const QRect path = grid()->cellRectPx(0, colPath);
        QVERIFY(path.width() >= qRound(1500 * dpi / 1440.0));
        QCOMPARE(grid()->horizontalScrollBar()->maximum(), 0);
        // The last column fills the rest of the window, however wide.
        QCOMPARE(path.right() + 1, grid()->viewport()->width());
        window().resize(window().width() + 300, window().height());
        QTRY_COMPARE(grid()->cellRectPx(0, colPath).right() + 1, grid()->viewport()->width());
        // Filling the window is a matter of display: the list keeps the column's own width of 1500
        // twips.
        QCOMPARE(app().list.colWidth(colPath), 1500);

        // Not a sum of the groups above: on the untouched list the context menu offers cut, copy,
        // paste and delete, while mcut and the toolbar buttons 6 to 8 are off.
        const QStringList startup = alwaysOn
            + QStringList { QStringLiteral("mCopy"), QStringLiteral("mPast"), QStringLiteral("mDelSel"),
                  QStringLiteral("rCut"), QStringLiteral("rCopy"), QStringLiteral("rPast"), QStringLiteral("rDel") };
        QCOMPARE(enabledActions(), sorted(startup));
        QVERIFY(!window().findChild<QAction *>(QStringLiteral("mFileFf"))->isVisible());
        for (const char *shown : { "chikan", "chikan2" })
            QVERIFY(window().findChild<QAction *>(QString::fromLatin1(shown))->isVisible());
    }

    void menusCaptionsAndShortcuts()
    {
        // A separator becomes a dash, so the comparisons below check its place as well as the
        // order of the entries.
        const auto names = [](const QList<QAction *> &actions) {
            QStringList out;
            for (QAction *a : actions)
                out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
            return out;
        };
        QStringList menus;
        for (QAction *a : window().menuBar()->actions())
            menus << a->menu()->objectName() + QLatin1Char('=') + a->text();
        QCOMPARE(menus,
            (QStringList { QStringLiteral("mFile=ファイル(&F)"), QStringLiteral("mHensyu=編集(&E)"),
                QStringLiteral("tool=ツール(&T)"), QStringLiteral("mHelp=ヘルプ(&H)") }));
        const auto menu = [this](const char *name) { return window().findChild<QMenu *>(QString::fromLatin1(name)); };
        QCOMPARE(names(menu("mFile")->actions()),
            (QStringList { QStringLiteral("mFileC"), QStringLiteral("mReadvmr"), QStringLiteral("mSave"),
                QStringLiteral("mFileFf"), QStringLiteral("mFileN"), QStringLiteral("-"), QStringLiteral("mEnd") }));
        QCOMPARE(names(menu("mHensyu")->actions()),
            (QStringList { QStringLiteral("mUndo"), QStringLiteral("mRedo"), QStringLiteral("-"),
                QStringLiteral("mcut"), QStringLiteral("mCopy"), QStringLiteral("mPast"), QStringLiteral("-"),
                QStringLiteral("mDelSel"), QStringLiteral("DelLis"), QStringLiteral("-"), QStringLiteral("chikan") }));
        QCOMPARE(names(menu("tool")->actions()),
            (QStringList { QStringLiteral("mRenban"), QStringLiteral("mKakunin"), QStringLiteral("mSort"),
                QStringLiteral("moption") }));
        QCOMPARE(menu("mSort")->title(), QStringLiteral("並べ替え(&S)"));
        const QStringList sortMenu { QStringLiteral("mSortBeforeAsc"), QStringLiteral("mSortBeforeDesc"),
            QStringLiteral("-"), QStringLiteral("mSortCreatedAsc"), QStringLiteral("mSortCreatedDesc"),
            QStringLiteral("-"), QStringLiteral("mSortPathAsc"), QStringLiteral("mSortPathDesc") };
        // The same expected list serves the sort submenu and the header's menu below: an entry
        // added to one has to be added to the other.
        QCOMPARE(names(menu("mSort")->actions()), sortMenu);
        QCOMPARE(headerMenuOf(window())->objectName(), QStringLiteral("headerMenu"));
        QCOMPARE(names(headerMenuOf(window())->actions()), sortMenu);
        QCOMPARE(names(menu("mHelp")->actions()), (QStringList { QStringLiteral("mVersion") }));
        QCOMPARE(contextMenuOf(window())->objectName(), QStringLiteral("rightclick"));
        QCOMPARE(contextMenuOf(window())->title(), QStringLiteral("右クリックメニュー"));
        QCOMPARE(names(contextMenuOf(window())->actions()),
            (QStringList { QStringLiteral("rCut"), QStringLiteral("rCopy"), QStringLiteral("rPast"),
                QStringLiteral("-"), QStringLiteral("mSounyu"), QStringLiteral("rDel"), QStringLiteral("rDelSel"),
                QStringLiteral("-"), QStringLiteral("chikan2"), QStringLiteral("rRenban") }));
        // The number in a button's name is its place counted from 1. Separators hold places 5, 9
        // and 12, so these numbers name no button, and the total is 12.
        auto *toolbar = window().findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        QCOMPARE(names(toolbar->actions()),
            (QStringList { QStringLiteral("Toolbar1_1"), QStringLiteral("Toolbar1_2"), QStringLiteral("Toolbar1_3"),
                QStringLiteral("Toolbar1_4"), QStringLiteral("-"), QStringLiteral("Toolbar1_6"),
                QStringLiteral("Toolbar1_7"), QStringLiteral("Toolbar1_8"), QStringLiteral("-"),
                QStringLiteral("Toolbar1_10"), QStringLiteral("Toolbar1_11"), QStringLiteral("-") }));

        // The toolbar's buttons in their places, each with its picture and its tooltip.
        for (QAction *a : toolbar->actions()) {
            if (a->isSeparator())
                continue;
            QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
            QCOMPARE(a->toolTip(), a->text());
        }
        QCOMPARE(toolbar->actions().size(), 12);
    }

    // Every command has one action of its own, found by its name and showing
    // its caption and shortcut.
    void oneActionPerCommand()
    {
        QSet<QString> names;
        for (const CommandInfo &info : commandTable()) {
            const QString name = info.name();
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
            const QList<QAction *> found = window().findChildren<QAction *>(name);
            // Exactly one, even for the sort commands, which appear in two menus: the menus share
            // the action and have no copies of their own.
            QCOMPARE(found.size(), 1);
            QAction *a = found.first();
            // Three ways to reach a command, by its id, by searching the window and by the helper,
            // have to end at the same object.
            QCOMPARE(window().action(info.command), a);
            QCOMPARE(actionNamed(window(), name), a);
            QCOMPARE(a->text(), QString::fromUtf8(info.text));
            // Compared as portable text, so the result doesn't depend on the platform's key names.
            // A command without a shortcut has an empty sequence on both sides.
            QCOMPARE(a->shortcut(), QKeySequence(QString::fromLatin1(info.shortcut), QKeySequence::PortableText));
            // An action that was added to no menu, toolbar or window couldn't be chosen, and its
            // shortcut would not fire.
            QVERIFY2(!a->associatedObjects().isEmpty(), qPrintable(name));
        }
        // Place 5 of the toolbar is a separator, so the name must find nothing.
        QVERIFY(!actionNamed(window(), QStringLiteral("Toolbar1_5")));
    }

    // A key reaches one command only, and within a menu each access key names one entry.
    void shortcutsAndAccessKeysDoNotClash()
    {
        QHash<QKeySequence, QString> owners;
        for (const CommandInfo &info : commandTable()) {
            const QKeySequence key = window().action(info.command)->shortcut();
            // Commands without a shortcut would otherwise all claim the same empty key.
            if (key.isEmpty())
                continue;
            QVERIFY2(!owners.contains(key),
                qPrintable(key.toString() + QLatin1Char(' ') + owners.value(key) + QLatin1Char(' ') + info.name()));
            owners.insert(key, info.name());
        }
        QCOMPARE(owners.value(QKeySequence(Qt::Key_F5)), QStringLiteral("mFileN"));

        const auto accessKey = [](const QString &text) {
            // ファイル(&F) gives F. No ampersand, or one at the very end, gives a null character,
            // which fails the check below. Upper case makes &f and &F the same key.
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toUpper() : QChar();
        };
        // A key has to be unique only among entries shown together, so the menu bar's captions,
        // its menus, the context menu and the sort submenu are separate groups.
        QList<QList<QAction *>> menus { window().menuBar()->actions() };
        for (QAction *a : window().menuBar()->actions())
            menus << a->menu()->actions();
        menus << contextMenuOf(window())->actions();
        menus << window().findChild<QMenu *>(QStringLiteral("mSort"))->actions();
        for (const QList<QAction *> &menu : menus) {
            QHash<QChar, QString> keys;
            for (QAction *a : menu) {
                // A hidden entry cannot be reached by its key.
                if (a->isSeparator() || !a->isVisible())
                    continue;
                const QChar key = accessKey(a->text());
                QVERIFY2(!key.isNull(), qPrintable(a->text()));
                // The context menu's コピー and 連番入力 share C by their established
                // captions: the key moves between the two, Enter runs one.
                const bool sharedByCaption
                    = a->objectName() == QLatin1String("rRenban") && keys.value(key) == QStringLiteral("コピー(&C)");
                QVERIFY2(
                    !keys.contains(key) || sharedByCaption, qPrintable(keys.value(key) + QLatin1Char(' ') + a->text()));
                // insert() replaces the earlier holder. The exception for rRenban relies on コピー
                // coming before it in the context menu, since keys only knows the entries already
                // passed.
                keys.insert(key, a->text());
            }
        }
    }

    void commandsFollowTheSelection_data()
    {
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<int>("fromCol");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toCol");
        QTest::addColumn<QStringList>("selectionOn");
        // The first two numbers are the cell where the drag starts, the next two the cell where it
        // ends, followed by the groups that the selection switches on.
        QTest::newRow("filled 変換前 cells: kind 2, only copy") << 1 << int(colBefore) << 2 << int(colBefore) << copyOn;
        QTest::newRow("one empty 変換後 cell: kind 3, paste and serial")
            << 1 << int(colAfter) << 1 << int(colAfter) << pasteOn + serialOn;
        QTest::newRow("empty 拡張子 and filled 作成日時: kind 1, everything")
            << 2 << int(colExt) << 2 << int(colCreated) << cutOn + copyOn + pasteOn + deleteOn + serialOn;
        QTest::newRow("empty 作成日時 of an empty row: kind 0, nothing")
            << 3 << int(colCreated) << 3 << int(colCreated) << QStringList();
    }
    void commandsFollowTheSelection()
    {
        QFETCH(int, fromRow);
        QFETCH(int, fromCol);
        QFETCH(int, toRow);
        QFETCH(int, toCol);
        QFETCH(QStringList, selectionOn);
        loadFiles(2);
        // Two files fill rows 1 and 2; this adds row 3, which has a number but no texts and serves
        // the last data row.
        app().list.setRows(4);
        renumberRows(app().list);
        // Where both cells are the same the drag ends in the cell it began in and selects just
        // that one.
        drag(fromRow, fromCol, toRow, toCol);
        QCOMPARE(app().list.rowSel(), toRow);
        QCOMPARE(app().list.colSel(), toCol);
        QCOMPARE(enabledActions(), sorted(alwaysOn + loadedOn + selectionOn));
    }

    void editsEnableRenameAndClearingResets()
    {
        loadFiles(2);
        doubleClick(1, colAfter);
        QTest::keyClicks(text1(), QStringLiteral("x"));
        // Leaving the box commits the x, which makes a rename pending and gives undo a step. The
        // click lands on a filled 変換前 cell, hence only copy from the selection's groups.
        click(2, colBefore);
        QCOMPARE(enabledActions(), sorted(alwaysOn + loadedOn + pendingOn + copyOn + undoOn));

        app().ui = &m_ui;
        // The pending rename makes the command ask before it clears; No lets it go on without
        // renaming.
        m_ui.answers.enqueue(Answer::No);
        window().findChild<QAction *>(QStringLiteral("Toolbar1_1"))->trigger();
        QCOMPARE(app().list.rows(), 21);
        // No old selection stays: the first cell of the empty list is current,
        // and the selection's commands follow it.
        QCOMPARE(app().list.row(), 1);
        QCOMPARE(app().list.col(), int(colBefore));
        QCOMPARE(app().list.rowSel(), 1);
        QCOMPARE(app().list.colSel(), int(colBefore));
        // Undo stays available after the clearing. The selection's commands are all off here,
        // unlike on the list a new window starts with.
        QCOMPARE(enabledActions(), sorted(alwaysOn + undoOn));
    }

    // The title names the save file last read or saved and marks a list
    // changed since; a list read or cleared keeps no old selection.
    void titleAndSelectionFollowTheSaveFile()
    {
        QTemporaryDir dir;
        RenameList &list = app().list;
        // Real files in a folder of their own, not loadFiles() with its invented paths, because
        // this test saves the list and reads it back.
        list.setRows(3);
        for (int r = 1; r <= 2; ++r) {
            const QString file = dir.filePath(QStringLiteral("f%1.txt").arg(r));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            list.setText(r, colBefore, QStringLiteral("f%1.txt").arg(r));
            list.setText(r, colPath, file);
        }
        renumberRows(list);
        markListLoaded(app());
        app().ui = &m_ui;
        const QString saved = dir.filePath(QStringLiteral("旅行.vmr"));

        m_ui.fileNames.enqueue(saved);
        actionNamed(window(), QStringLiteral("mSave"))->trigger();
        // Qt shows a modified mark in place of [*] while isWindowModified() is true; windowTitle()
        // returns the placeholder as it was set. The title may follow only once the event loop
        // runs, hence the waiting.
        QTRY_COMPARE(window().windowTitle(), QStringLiteral("旅行.vmr[*] - Vemora"));
        QVERIFY(!window().isWindowModified());

        doubleClick(2, colAfter);
        QTest::keyClicks(text1(), QStringLiteral("x"));
        click(1, colBefore);
        QTRY_VERIFY(window().isWindowModified());

        // A block of four cells is left selected, so that there is an old selection for the
        // reading to drop.
        list.selectBlock(1, colAfter, 2, colExt);
        m_ui.fileNames.enqueue(saved);
        m_ui.answers.enqueue(Answer::Yes); // リストをクリアしてから読み込みますか？
        actionNamed(window(), QStringLiteral("mReadvmr"))->trigger();
        QTRY_VERIFY(!window().isWindowModified());
        QCOMPARE(window().windowTitle(), QStringLiteral("旅行.vmr[*] - Vemora"));
        // Two empty cells: the x was typed after the saving, so the file doesn't have it.
        QCOMPARE(column(colAfter), QStringLiteral("|"));
        // The far end of the selection equals the current cell, which means that one cell is
        // selected.
        QCOMPARE(list.rowSel(), list.row());
        QCOMPARE(list.colSel(), list.col());

        list.selectBlock(1, colBefore, 2, colPath);
        m_ui.answers.enqueue(Answer::No); // ファイル名を更新しますか？
        actionNamed(window(), QStringLiteral("mFileC"))->trigger();
        // Clearing also lets go of the save file, so its name leaves the title.
        QTRY_COMPARE(window().windowTitle(), QStringLiteral("Vemora"));
        QCOMPARE(list.rowSel(), list.row());
        QCOMPARE(list.colSel(), list.col());
        auto *counts = window().findChild<QLabel *>(QStringLiteral("listCounts"));
        QTRY_COMPARE(counts->text(), QStringLiteral("ファイル 0件　名前の変更待ち 0件"));
    }

    void typingNamesDownTheColumn()
    {
        loadFiles(3);
        app().list.setText(2, colAfter, QStringLiteral("old"));
        doubleClick(1, colAfter);
        QVERIFY(text1()->isVisible());
        QCOMPARE(window().focusWidget(), text1());
        QTest::keyClicks(text1(), QStringLiteral("alpha"));
        // Return commits the text and takes the box one row down, where it opens on that cell's
        // text.
        QTest::keyClick(text1(), Qt::Key_Return);
        QCOMPARE(app().list.row(), 2);
        QCOMPARE(text1()->text(), QStringLiteral("old"));
        // The old text is selected as a whole, so typing beta replaces it and doesn't add to it.
        QCOMPARE(text1()->selectedText(), QStringLiteral("old"));
        QTest::keyClicks(text1(), QStringLiteral("beta"));
        QTest::keyClick(text1(), Qt::Key_Return);
        QTest::keyClicks(text1(), QStringLiteral("gamma"));
        QTest::keyClick(text1(), Qt::Key_Return); // last row: stays open
        QVERIFY(text1()->isVisible());
        QCOMPARE(app().list.row(), 3);
        click(1, colBefore);
        QVERIFY(text1()->isHidden());
        QCOMPARE(column(colAfter), QStringLiteral("alpha|beta|gamma"));
        QCOMPARE(window().focusWidget(), grid());

        // Keys on the grid: arrows move, a typed letter opens the box and is typed there.
        QTest::keyClick(grid(), Qt::Key_Right);
        QTest::keyClick(grid(), Qt::Key_Down);
        QCOMPARE(app().list.row(), 2);
        QCOMPARE(app().list.col(), int(colAfter));
        QTest::keyClick(grid(), Qt::Key_Q, Qt::AltModifier); // no character typed
        QVERIFY(text1()->isHidden());
        QTest::keyClick(grid(), Qt::Key_D);
        QVERIFY(text1()->isVisible());
        // The typed letter takes the place of beta, which the cell held; F2 is the key that opens
        // a box to change what is there.
        QCOMPARE(text1()->text(), QStringLiteral("d"));
        QTest::keyClicks(text1(), QStringLiteral("elta"));
        QTest::keyClick(text1(), Qt::Key_Return);
        QCOMPARE(column(colAfter), QStringLiteral("alpha|delta|gamma"));

        // 拡張子 takes extensions longer than three characters.
        click(3, colBefore);
        // Two steps from 変換前, column 1, to 拡張子, column 3.
        QTest::keyClick(grid(), Qt::Key_Right);
        QTest::keyClick(grid(), Qt::Key_Right);
        QTest::keyClick(grid(), Qt::Key_F2);
        QTest::keyClicks(text1(), QStringLiteral("jpeg"));
        QCOMPARE(text1()->text(), QStringLiteral("jpeg"));
        click(1, colBefore);
        QCOMPARE(app().list.text(3, colExt), QStringLiteral("jpeg"));

        // Nothing opens on 変換前 by double-click or typing.
        doubleClick(2, colBefore);
        QTest::keyClick(grid(), Qt::Key_A);
        QVERIFY(text1()->isHidden());
    }

    void longTextIsShownWhole()
    {
        loadFiles(1);
        app().list.setText(1, colExt, QStringLiteral("jpeg"));
        doubleClick(1, colExt);
        QCOMPARE(text1()->text(), QStringLiteral("jpeg"));
        // Puts the caret behind the text, so that the X is added at the end whatever was selected
        // on opening.
        QTest::keyClick(text1(), Qt::Key_End);
        QTest::keyClick(text1(), Qt::Key_X);
        QCOMPARE(text1()->text(), QStringLiteral("jpegx"));
        QTest::keyClick(text1(), Qt::Key_Backspace);
        QTest::keyClick(text1(), Qt::Key_Backspace);
        QTest::keyClicks(text1(), QStringLiteral("xyz"));
        // jpegx loses its last two characters, leaving jpe, to which xyz is added.
        QCOMPARE(text1()->text(), QStringLiteral("jpexyz"));
        const QString longName(300, QLatin1Char('n'));
        app().list.setText(1, colAfter, longName);
        click(1, colAfter); // commits the extension through LeaveCell
        QCOMPARE(app().list.text(1, colExt), QStringLiteral("jpexyz"));
        // No doubleClick() here: the click above has already committed the extension and made this
        // cell current.
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCenter(1, colAfter));
        QCOMPARE(text1()->text(), longName);
        // The box grew with the text, the column waits for the commit.
        QVERIFY(text1()->width() > grid()->cellRectPx(1, colAfter).width());
        click(1, colBefore);
        QCOMPARE(app().list.text(1, colAfter), longName);
        // With the commit the column itself is widened for the 300 characters.
        QVERIFY(app().list.colWidth(colAfter) > 1800);
    }

    void menuShortcutsComeFirstInTheEditBox()
    {
        loadFiles(1);
        app().list.setText(1, colAfter, QStringLiteral("abcdef"));
        doubleClick(1, colAfter);
        // Delete belongs to a menu command that is enabled while the box is open, so the key could
        // also have emptied the cell; the list keeps abcdef because the box is not committed yet.
        QVERIFY(commandEnabled(app().commands, QStringLiteral("mDelSel")));
        QTest::keyClick(text1(), Qt::Key_Home);
        QTest::keyClick(text1(), Qt::Key_Delete); // 削除 on the box: the character after the caret
        QCOMPARE(text1()->text(), QStringLiteral("bcdef"));
        QCOMPARE(app().list.text(1, colAfter), QStringLiteral("abcdef"));
    }

    void undoAndRedoKeys()
    {
        loadFiles(2);
        // Filling the list as loadFiles() does leaves nothing to undo, so the step found later
        // comes from the typed name.
        QVERIFY(!commandEnabled(app().commands, QStringLiteral("mUndo")));
        doubleClick(1, colAfter);
        QTest::keyClicks(text1(), QStringLiteral("abc"));
        // In the open edit box Ctrl+Z takes back the typing, not a step.
        QTest::keyClick(text1(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(text1()->isVisible());
        // The three letters go as one piece, and Ctrl+Y brings them back the same way.
        QCOMPARE(text1()->text(), QString());
        QTest::keyClick(text1(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(text1()->text(), QStringLiteral("abc"));
        // Leaving the cell commits abc; from here on the list, and no longer the box, has a step
        // to take back.
        click(2, colAfter);
        QCOMPARE(app().list.text(1, colAfter), QStringLiteral("abc"));
        QVERIFY(commandEnabled(app().commands, QStringLiteral("mUndo")));

        QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(app().list.text(1, colAfter), QString());
        // With the only new name gone nothing is left to rename, so undo also takes back the
        // pending mark and redo sets it again.
        QVERIFY(!app().state.renamePending);
        QVERIFY(!actionNamed(window(), QStringLiteral("mUndo"))->isEnabled());
        QVERIFY(actionNamed(window(), QStringLiteral("mRedo"))->isEnabled());
        QTest::keyClick(grid(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(app().list.text(1, colAfter), QStringLiteral("abc"));
        QVERIFY(app().state.renamePending);
        QVERIFY(text1()->isHidden());
    }

    void selectionByKeysAndMouse()
    {
        loadFiles(5);
        click(3, colAfter);
        QTest::keyClick(grid(), Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(app().list.row(), 3);
        QCOMPARE(app().list.rowSel(), 2); // extended upwards: not in normal form

        QTest::keyClick(grid(), Qt::Key_A, Qt::ControlModifier);
        // Row, column, far row, far column: the whole list from (1, 1) to (5, 5), without headings
        // and numbers. The checks below use the same order.
        QCOMPARE(QList<int>({ app().list.row(), app().list.col(), app().list.rowSel(), app().list.colSel() }),
            QList<int>({ 1, 1, 5, 5 }));
        QVERIFY(text1()->isHidden());

        // A column header selects its column, a row number its row.
        click(0, colExt);
        QCOMPARE(QList<int>({ app().list.row(), app().list.col(), app().list.rowSel(), app().list.colSel() }),
            QList<int>({ 1, 3, 5, 3 }));
        click(4, colNumber);
        QCOMPARE(QList<int>({ app().list.row(), app().list.col(), app().list.rowSel(), app().list.colSel() }),
            QList<int>({ 4, 1, 4, 5 }));

        // Dragged upwards, the selection ends as the single cell reached, row 2; dragged
        // downwards, as in the next step, the whole block from (2, 2) to (5, 3) stays.
        drag(5, colAfter, 2, colAfter);
        QCOMPARE(QList<int>({ app().list.row(), app().list.rowSel() }), QList<int>({ 2, 2 }));
        drag(2, colAfter, 5, colExt);
        QCOMPARE(QList<int>({ app().list.row(), app().list.col(), app().list.rowSel(), app().list.colSel() }),
            QList<int>({ 2, 2, 5, 3 }));
    }

    void rightClickKeepsABlockAndPopsUpTheMenu()
    {
        loadFiles(5);
        drag(2, colAfter, 4, colExt);
        QString popped;
        // The press below returns only when the menu has closed, so the timer has to be set first;
        // it notes the menu's name and closes it.
        QTimer::singleShot(0, this, [&popped] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                popped = popup->objectName();
                popup->close();
            }
        });
        sendMouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, cellCenter(3, colExt));
        QCOMPARE(popped, QStringLiteral("rightclick"));
        // Cell (3, 3) lies inside the block from (2, 2) to (4, 3), so the block stays as it was.
        QCOMPARE(QList<int>({ app().list.row(), app().list.col(), app().list.rowSel(), app().list.colSel() }),
            QList<int>({ 2, 2, 4, 3 }));

        QTimer::singleShot(0, this, [] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        });
        sendMouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, cellCenter(5, colBefore));
        // Row 5 is outside the block, so the right-click selects that cell alone before the menu
        // opens.
        QCOMPARE(QList<int>({ app().list.row(), app().list.col(), app().list.rowSel(), app().list.colSel() }),
            QList<int>({ 5, 1, 5, 1 }));
    }

    void headerRowSortsAndAHeaderClickStillSelectsTheColumn()
    {
        loadFiles(3);
        // Names that tell the two orders apart: compared as plain text 写真10 would come before 写真2,
        // compared by number it comes last.
        app().list.setText(1, colBefore, QStringLiteral("写真10.jpg"));
        app().list.setText(2, colBefore, QStringLiteral("写真2.jpg"));
        app().list.setText(3, colBefore, QStringLiteral("写真1.jpg"));
        doubleClick(2, colAfter);
        QVERIFY(text1()->isVisible());
        // Left uncommitted on purpose, to see what the sort does with it.
        QTest::keyClicks(text1(), QStringLiteral("new2"));

        // A right-click on a header opens the sort menu and keeps the selection.
        QString popped;
        QTimer::singleShot(0, this, [&popped] {
            if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                popped = popup->objectName();
                popup->close();
            }
        });
        sendMouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, cellCenter(0, colCreated));
        QCOMPARE(popped, QStringLiteral("headerMenu"));
        // The press on the heading of 作成日時 leaves cell (2, 変換後) current, where a left click would
        // have selected the column.
        QCOMPARE(QList<int>({ app().list.row(), app().list.col() }), QList<int>({ 2, int(colAfter) }));

        // The sort takes the open edit along with its row.
        actionNamed(window(), QStringLiteral("mSortBeforeAsc"))->trigger();
        QVERIFY(!text1()->isVisible());
        QCOMPARE(column(colBefore), QStringLiteral("写真1.jpg|写真2.jpg|写真10.jpg"));
        // new2 belongs to 写真2.jpg, which is the middle row after the sort as it was before.
        QCOMPARE(column(colAfter), QStringLiteral("|new2|"));
        // Whole rows move: 写真1.jpg was in row 3 and brings file3.txt to the top. The numbers
        // checked next don't move with them.
        QCOMPARE(column(colPath), QStringLiteral("/data/file3.txt|/data/file2.txt|/data/file1.txt"));
        QCOMPARE(column(colNumber), QStringLiteral("1|2|3"));
        actionNamed(window(), QStringLiteral("mSortCreatedDesc"))->trigger();
        QCOMPARE(column(colCreated), QStringLiteral("2024/01/3 12:00:00|2024/01/2 12:00:00|2024/01/1 12:00:00"));

        click(0, colPath);
        QCOMPARE(QList<int>({ app().list.row(), app().list.col(), app().list.rowSel(), app().list.colSel() }),
            QList<int>({ 1, int(colPath), 3, int(colPath) }));
    }

    void scrollingAFullListKeepsTheCurrentCellInView()
    {
        const int rows = 5460; // a full list before lists grew
        loadFiles(rows);
        click(1, colAfter);
        QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
        // Ctrl+End goes to the last cell, in column 5; three steps to the left then reach 変換後,
        // column 2.
        QCOMPARE(app().list.row(), rows);
        QTest::keyClick(grid(), Qt::Key_Left);
        QTest::keyClick(grid(), Qt::Key_Left);
        QTest::keyClick(grid(), Qt::Key_Left);
        QCOMPARE(app().list.col(), int(colAfter));
        const QRect cell = grid()->cellRectPx(rows, colAfter);
        QVERIFY(grid()->viewport()->rect().contains(cell));

        QTest::keyClick(grid(), Qt::Key_L);
        QVERIFY(text1()->isVisible());
        const QRect box = text1()->geometry();
        // The cell is given in viewport coordinates and the box in those of its parent, so one of
        // them has to be converted before they are compared.
        const QRect cellInClient = cell.translated(grid()->viewport()->mapTo(text1()->parentWidget(), QPoint()));
        // The box sits one pixel inside the cell, give or take one for rounding: an offset of 0, 1
        // or 2 passes.
        QVERIFY2(qAbs(box.top() - cellInClient.top() - 1) <= 1, qPrintable(QString::number(box.top())));
        QVERIFY(qAbs(box.left() - cellInClient.left() - 1) <= 1);
        QTest::keyClicks(text1(), QStringLiteral("ast"));

        // Scrolling commits the open edit.
        grid()->verticalScrollBar()->setValue(0);
        QVERIFY(text1()->isHidden());
        // The L that opened the box was its first character, so the commit writes last. It has to
        // go to the row that was edited, not to one now in view.
        QCOMPARE(app().list.text(rows, colAfter), QStringLiteral("last"));
        // Four-digit row numbers don't widen the number column.
        QCOMPARE(app().list.colWidth(colNumber), 500);
    }

    // Texts do not move the scroll bars, so the grid recomputes them only
    // when rows or widths change: every such change must reach it.
    void scrollBarsFollowRowsAndWidths_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("rows raised") << "raise";
        QTest::newRow("rows removed") << "remove";
        QTest::newRow("row inserted") << "insert";
        QTest::newRow("list reset") << "reset";
        QTest::newRow("column widened") << "widen";
    }
    void scrollBarsFollowRowsAndWidths()
    {
        QFETCH(QString, change);
        loadFiles(200);
        RenameList &list = app().list;
        if (change == QLatin1String("raise"))
            list.setRows(1000);
        else if (change == QLatin1String("remove"))
            list.removeRows(1, 150);
        else if (change == QLatin1String("insert"))
            list.insertRow(5);
        else if (change == QLatin1String("reset"))
            resetList(app());
        else
            list.setColWidth(colPath, 30000);
        // Written after the change and in all remaining rows: the bars are then checked with texts
        // that came later and must not have altered their range.
        for (int r = 1; r < list.rows(); ++r)
            list.setText(r, colAfter, QStringLiteral("x"));

        QScrollBar *v = grid()->verticalScrollBar();
        // The bar counts rows, not pixels: 999 data rows with 20 in view would give a maximum of
        // 979. A list that fits gives 0.
        QCOMPARE(v->maximum(), qMax(0, list.dataRows() - grid()->visibleRowCount()));
        int dataWidth = 0;
        for (int c = 1; c < list.cols(); ++c)
            dataWidth += grid()->cellRectPx(0, c).width();
        // The number column doesn't scroll sideways, so the data columns only have the viewport's
        // remaining width. This bar counts pixels.
        const int room = grid()->viewport()->width() - grid()->cellRectPx(0, colNumber).width();
        QCOMPARE(grid()->horizontalScrollBar()->maximum(), qMax(0, dataWidth - room));
        // The last row can still be scrolled into view.
        grid()->scrollToCell(list.rows() - 1, colAfter);
        QVERIFY(grid()->viewport()->rect().contains(grid()->cellRectPx(list.rows() - 1, colAfter)));
    }

    void resizeCommitsAndKeepsSizesSane()
    {
        loadFiles(1);
        doubleClick(1, colAfter);
        QTest::keyClicks(text1(), QStringLiteral("typed"));
        // Too small for the toolbar and a useful grid, so the space left over for the grid could
        // come out negative.
        window().resize(100, 60);
        QVERIFY(text1()->isHidden());
        // The resize commits the open box, much as scrolling does, so the typed text isn't lost.
        QCOMPARE(app().list.text(1, colAfter), QStringLiteral("typed"));
        QVERIFY(grid()->width() >= 0 && grid()->height() >= 0);
        window().resize(800, 600);
        QVERIFY(grid()->height() > 300);
    }

    void dropsTakeLocalFilesOnly()
    {
        // Offers the addresses to the grid as a drag entering it and tells whether it accepts.
        // mime lives until the function ends, long enough for sendEvent(), which returns when the
        // event is handled.
        const auto enter = [this](const QList<QUrl> &urls) {
            QMimeData mime;
            mime.setUrls(urls);
            QDragEnterEvent e(QPoint(10, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grid()->viewport(), &e);
            return e.isAccepted();
        };
        QTemporaryDir dir;
        // A folder counts as a local file.
        QVERIFY(enter({ QUrl::fromLocalFile(dir.path()) }));
        QVERIFY(!enter({ QUrl(QStringLiteral("https://example.org/a.txt")) }));
        QVERIFY(!enter({}));

        // Files arrive in the order delivered; a remote address among them is left out.
        for (const char *name : { "b.txt", "a.txt" }) {
            // Opening for writing is enough to create the file; the destructor closes it.
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QMimeData mime;
        mime.setUrls({ QUrl::fromLocalFile(dir.filePath(QStringLiteral("b.txt"))),
            QUrl(QStringLiteral("https://example.org/c.txt")),
            QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.txt"))) });
        QDropEvent drop(QPointF(10, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid()->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        // The files may be taken in after the drop event has returned, hence the waiting. Three
        // rows are the headings and two files; the remote address got none.
        QTRY_COMPARE(app().list.rows(), 3);
        // Not sorted by name: b.txt was delivered first and stays first.
        QCOMPARE(column(colBefore), QStringLiteral("b.txt|a.txt"));
        QCOMPARE(app().list.text(2, colPath), dir.filePath(QStringLiteral("a.txt")));
        QVERIFY(app().state.listHasFiles);
    }

    void closeAsksWhenRenamesArePending_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("closed");
        QTest::newRow("pending renames, Cancel stays") << true << int(Answer::Cancel) << 1 << false;
        QTest::newRow("pending renames, No closes") << true << int(Answer::No) << 1 << true;
        // With -1 no answer is queued, because no question may come up.
        QTest::newRow("nothing pending closes without a question") << false << -1 << 0 << true;
    }
    void closeAsksWhenRenamesArePending()
    {
        QFETCH(bool, pending);
        QFETCH(int, answer);
        QFETCH(int, questions);
        QFETCH(bool, closed);
        app().ui = &m_ui;
        loadFiles(1);
        if (pending) {
            doubleClick(1, colAfter);
            QTest::keyClicks(text1(), QStringLiteral("n"));
            // Clicking another cell commits the typed name; only then is the rename pending.
            click(1, colBefore);
        }
        QCOMPARE(app().state.renamePending, pending);
        if (answer >= 0)
            m_ui.answers.enqueue(Answer(answer));
        window().windowHandle()->close(); // as the window's close box does
        QCOMPARE(m_ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), questions);
        if (questions) {
            QCOMPARE(m_ui.shown.first().title, QStringLiteral("更新確認"));
            QCOMPARE(m_ui.shown.first().text,
                QStringLiteral("ファイル名が更新されていません\r\nファイル名を更新しますか？"));
        }
        // After Cancel the window has to be visible still; otherwise closing hides it.
        QCOMPARE(window().isVisible(), !closed);
    }

    void quitAsksOnceAndClosesWithoutTheCloseQuestion()
    {
        app().ui = &m_ui;
        loadFiles(1);
        doubleClick(1, colAfter);
        QTest::keyClicks(text1(), QStringLiteral("n"));
        click(1, colBefore);
        QAction *end = window().findChild<QAction *>(QStringLiteral("mEnd"));
        m_ui.answers.enqueue(Answer::Cancel);
        end->trigger();
        QVERIFY(window().isVisible());
        // The earlier Cancel changed nothing, so the rename is still pending and the second
        // attempt asks again.
        m_ui.answers.enqueue(Answer::No);
        end->trigger();
        QVERIFY(!window().isVisible());
        // One question for each of the two attempts. If closing the window asked again after the
        // No, there would be a third.
        QCOMPARE(m_ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), 2);
    }

    void ctrlQQuitsLikeTheEndCommand()
    {
        app().ui = &m_ui;
        loadFiles(1);
        doubleClick(1, colAfter);
        QTest::keyClicks(text1(), QStringLiteral("n"));
        click(1, colBefore);
        // Pending renames: the same question as 終了, and Cancel keeps the window.
        m_ui.answers.enqueue(Answer::Cancel);
        // Sent to the grid and not to the action, so this also covers the way from the shortcut to
        // the command.
        QTest::keyClick(grid(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(m_ui.shownOfKind(QStringLiteral("yesNoCancel")).size(), 1);
        QCOMPARE(m_ui.shown.first().title, QStringLiteral("更新確認"));
        QVERIFY(window().isVisible());
        m_ui.answers.enqueue(Answer::No);
        QTest::keyClick(grid(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!window().isVisible());
    }

    void versionInformationNamesVersionAndLicence()
    {
        app().ui = &m_ui;
        window().findChild<QAction *>(QStringLiteral("mVersion"))->trigger();
        const QList<ScriptedUserInterface::Shown> shown = m_ui.shownOfKind(QStringLiteral("message"));
        // One message and no question, so nothing has to be queued.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, QStringLiteral("バージョン情報"));
        const QStringList lines = shown.first().text.split(QLatin1Char('\n'));
        // The first line is the name followed by three numbers with dots between them and nothing
        // else, so a new version needs no change here.
        QVERIFY2(QRegularExpression(QStringLiteral("^Vemora \\d+\\.\\d+\\.\\d+$")).match(lines.first()).hasMatch(),
            qPrintable(lines.first()));
        QVERIFY(lines.contains(QStringLiteral("たくさんのファイルの名前をまとめて変更します。")));
        // Searched for anywhere in the text, while the sentence above has to be a line of its own.
        QVERIFY(shown.first().text.contains(QLatin1String("GPL-3.0-or-later")));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
