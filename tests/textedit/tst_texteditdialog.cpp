/*
 * Drives the text edit dialog as a user would, through widgets found by their objectName, and
 * checks captions, layouts, searching, the jobs of its four pages and their preview. Most tests
 * open it on m_app, a list of nine files that init() builds afresh, with a scripted user
 * interface; those that need the grid, the edit box or undo create a MainWindow and use its
 * AppState. cleanup() deletes a dialog left open, because opening again hands back the same one
 * with its old contents. Whatever opens a modal window has to run inside answerPreview(), or the
 * test would block.
 */
#include "app/appstate.h"
#include "app/listoperations.h"
#include "list/editbox.h"
#include "scripteduserinterface.h"
#include "textedit/textchangepreviewdialog.h"
#include "textedit/texteditdialog.h"
#include "textedit/textjob.h"
#include "textedit/textsearch.h"
#include "window/mainwindow.h"
#include "windowparts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QtTest>

#include <memory>

// Qt Test runs the private slots as tests in the order they are declared, with init() before and
// cleanup() after each test and each row of a _data function.
class TestTextEditDialog : public QObject {
    Q_OBJECT

private:
    // The dialog is opened on a reference to this object, so cleanup() deletes the dialog before
    // the next init() replaces the AppState.
    std::unique_ptr<AppState> m_app;
    ScriptedUserInterface m_ui;
    PlainEditBox m_box;

    // The layout table holds twips, 1440 to the inch; at 96 pixels per inch that is 15 to a pixel.
    // 210 twips give 14 pixels, and 205 give 13.67, rounded to 14.
    static int px(int twips) { return qRound(twips / 15.0); }

    // Finds the dialog among the application's top-level windows by name and visibility. It gives
    // nullptr when none is showing, so callers check the result before they use it.
    QWidget *openDialog()
    {
        openTextEditDialog(nullptr, *m_app);
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            if (w->objectName() == QLatin1String("chika") && w->isVisible())
                return w;
        }
        return nullptr;
    }
    // Names such as "Option2(0)" are whole objectNames, brackets included. The result is nullptr
    // when the name is unknown or the widget is not a W, so a wrong type fails like a wrong name.
    template<class W = QWidget> static W *child(QWidget *dialog, const char *name)
    {
        return dialog->findChild<W *>(QLatin1String(name));
    }

    /// Runs act, which opens the preview or a message box, and answers it.
    /// Gives the preview's rows as "row old new" (for more than ten rows the
    /// first and "… count"), or a message box's text.
    template<class Act> static QStringList answerPreview(bool ok, Act act)
    {
        QStringList seen;
        bool answered = false;
        // The timer is set before act() runs because a modal window keeps act() from returning; it
        // fires inside that window's own event loop and closes it from there.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            // A message box is accepted whatever ok says; ok chooses a button in the preview
            // alone.
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                seen << box->text();
                box->accept();
            } else if (modal && modal->objectName() == QLatin1String("frmTextPreview")) {
                QAbstractItemModel *model = modal->findChild<QTableView *>(QStringLiteral("lstChanges"))->model();
                const int n = model->rowCount();
                // Ten rows are read in full; with eleven or more, row 0 is read and the count
                // added, so 100000 rows give two strings.
                for (int r = 0; r < (n > 10 ? 1 : n); ++r)
                    seen << QStringLiteral("%1 %2 %3")
                                .arg(model->index(r, 0).data().toString(), model->index(r, 1).data().toString(),
                                    model->index(r, 2).data().toString());
                if (n > 10)
                    seen << QStringLiteral("… %1").arg(n);
                modal->findChild<QPushButton *>(ok ? QStringLiteral("Command1") : QStringLiteral("Command2"))->click();
            }
            answered = true;
        });
        act();
        // When act() opened nothing modal, the timer is still pending. It refers to the local
        // variables here, so it has to fire before they go out of scope; the result is then an
        // empty list.
        if (!answered)
            QTest::qWait(0);
        return seen;
    }

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<AppState>();
        m_ui = ScriptedUserInterface();
        m_app->ui = &m_ui;
        m_app->editBox = &m_box;
        // Invented geometry in place of a grid: the cell at row 2, column 2 lies at x 2000, y 510.
        m_app->cellRect = [](int row, int col) { return QRect(col * 1000, row * 255, 1000, 255); };
        // A fixed 100 per character, so "abc" measures 300 whatever fonts the machine has.
        m_app->measure = [](const QString &t) { return int(t.size()) * 100; };
        m_app->focusedControl = [] { return QStringLiteral("grd"); };
        resetList(*m_app);
        for (int r = 1; r <= 9; ++r) {
            m_app->list.setText(r, colBefore, QStringLiteral("f%1.txt").arg(r));
            m_app->list.setText(r, colPath, QStringLiteral("/d/f%1.txt").arg(r));
        }
        // The search test relies on these rows: "abc" in 2 and 7 with "ABC" between them in 4, so
        // that a search which ignored case would stop at row 4.
        m_app->list.setText(2, colAfter, QStringLiteral("abc"));
        m_app->list.setText(4, colAfter, QStringLiteral("ABC"));
        m_app->list.setText(7, colAfter, QStringLiteral("abc"));
        renumberRows(m_app->list);
        markListLoaded(*m_app);
    }

    void cleanup()
    {
        // topLevelWidgets() returns a list of its own, so deleting a widget does not disturb the
        // loop. A dialog that belonged to a test's MainWindow has already gone with that window.
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows)
            if (w->objectName() == QLatin1String("chika"))
                delete w;
    }

    // Checks the dialog as it opens, before a control is touched, so the texts and ticks here are
    // its starting values. The object names matter as much as the captions, since the other tests
    // reach the controls by them.
    void captionsAndNames()
    {
        QWidget *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("テキスト編集"));
        QVERIFY(dialog->windowFlags() & Qt::Tool);
        QVERIFY(!(dialog->windowFlags() & Qt::WindowMinMaxButtonsHint));
        // title() and text() return the caption with its mnemonic mark, so the "&N" that gives
        // Alt+N is compared too.
        const QList<std::pair<const char *, QString>> captions {
            { "Frame2", QStringLiteral("検索する文字(&N)") },
            { "Frame3", QStringLiteral("検索場所（列）") },
            { "Frame5", QStringLiteral("置換後の文字列(&E)") },
            { "Frame11", QStringLiteral("検索方向") },
            { "Frame6", QStringLiteral("追加位置") },
            { "Frame7", QStringLiteral("追加文字") },
            { "Frame1", QStringLiteral("出力") },
            { "Frame10", QStringLiteral("検索場所（行）") },
        };
        for (const auto &c : captions)
            QCOMPARE(child<QGroupBox>(dialog, c.first)->title(), c.second);
        const QList<std::pair<const char *, QString>> texts {
            { "Option2(0)", QStringLiteral("変更前列") },
            { "Option2(1)", QStringLiteral("変更後列") },
            { "Option2(2)", QStringLiteral("全ての列") },
            { "Option2(3)", QStringLiteral("拡張子列") },
            { "Option3(0)", QStringLiteral("右") },
            { "Option3(1)", QStringLiteral("左") },
            { "Option7(0)", QStringLiteral("上へ") },
            { "Option7(1)", QStringLiteral("下へ") },
            { "Option6(0)", QStringLiteral("選択範囲") },
            { "Option6(1)", QStringLiteral("全ての行") },
            { "Option1(0)", QStringLiteral("変更後列") },
            { "Option1(1)", QStringLiteral("拡張子列") },
            { "Option4(0)", QStringLiteral("変更前列") },
            { "Option4(1)", QStringLiteral("変更後列") },
            { "Option5(0)", QStringLiteral("右") },
            { "Option5(1)", QStringLiteral("左") },
            { "Check1", QStringLiteral("「？番目」の置換材料がなかったら、?-1 ?-2・・・　とする(&S)") },
            { "Check2", QStringLiteral("大文字と小文字を区別する(&T)") },
            { "Check3", QStringLiteral("セル内容が完全に同一であるものを検索する(&O)") },
            { "Check4", QStringLiteral("正規表現を使う") },
            { "Command1", QStringLiteral("置換(&R)") },
            { "Command3", QStringLiteral("追加") },
            { "Command4", QStringLiteral("全て置換(&A)") },
            { "Command5", QStringLiteral("閉じる") },
            { "Command6", QStringLiteral("検索(&F)") },
        };
        // QAbstractButton is the common base of the radio buttons, check boxes and push buttons,
        // which lets one table cover them all.
        for (const auto &t : texts)
            QCOMPARE(child<QAbstractButton>(dialog, t.first)->text(), t.second);
        QCOMPARE(child<QLabel>(dialog, "Label1")->text(), QStringLiteral("の各行の"));
        QCOMPARE(child<QLabel>(dialog, "Label3")->text(), QStringLiteral("番目の"));
        QCOMPARE(child<QLabel>(dialog, "Label4")->text(),
            QStringLiteral("「?文字目」が文字数より大きい場合、？は文字数と同じ値になります。"));
        QCOMPARE(child<QLineEdit>(dialog, "Text1")->text(), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>(dialog, "Text4")->text(), QStringLiteral("1"));
        QVERIFY(child<QCheckBox>(dialog, "Check1")->isChecked());

        // The tab bar is found by its type inside tbsOptions. Tab indexes count from 0 while the
        // names in tabData count from 1: index 2 carries "Group3".
        auto *bar = child<QWidget>(dialog, "tbsOptions")->findChild<QTabBar *>();
        QCOMPARE(bar->count(), 4);
        QCOMPARE(bar->tabText(0), QStringLiteral("置換"));
        QCOMPARE(bar->tabText(2), QStringLiteral("削除"));
        QCOMPARE(bar->tabToolTip(1), QStringLiteral("一定の規則に沿って各行の文字列に文字を挿入します。"));
        QCOMPARE(bar->tabData(2).toString(), QStringLiteral("Group3"));
        QCOMPARE(bar->tabText(3), QStringLiteral("変換"));
        QCOMPARE(bar->tabData(3).toString(), QStringLiteral("Group4"));
        QCOMPARE(bar->currentIndex(), 0);
    }

    void layoutPerSelection_data()
    {
        // The four numbers are first row, first column, last row and last column, as selectBlock()
        // takes them; column 2 is colAfter and column 3 is colExt.
        QTest::addColumn<QList<int>>("selection");
        QTest::addColumn<TextEditLayout>("layout");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("specialEnabled");
        QTest::newRow("rows 3-5 of colAfter: extended")
            << QList<int> { 3, 2, 5, 2 } << TextEditLayout::Extended << "Option2(1)"
            << "Option6(0)" << true;
        QTest::newRow("one cell of colAfter: compact")
            << QList<int> { 4, 2, 4, 2 } << TextEditLayout::Compact << "Option2(2)"
            << "Option6(1)" << true;
        QTest::newRow("rows 2-4 of colExt: compact, 特殊 disabled")
            << QList<int> { 2, 3, 4, 3 } << TextEditLayout::Compact << "Option2(3)"
            << "Option6(0)" << false;
    }

    // Checks which choices the selection sets when the dialog opens, then compares the widgets
    // with the layout table, then switches the layout once with Command2.
    void layoutPerSelection()
    {
        QFETCH(QList<int>, selection);
        QFETCH(TextEditLayout, layout);
        m_app->list.selectBlock(selection[0], selection[1], selection[2], selection[3]);
        QWidget *dialog = openDialog();
        QVERIFY(dialog);
        QFETCH(QString, column);
        QFETCH(QString, rows);
        QVERIFY(child<QRadioButton>(dialog, qPrintable(column))->isChecked());
        QVERIFY(child<QRadioButton>(dialog, qPrintable(rows))->isChecked());
        QVERIFY(child<QRadioButton>(dialog, "Option7(1)")->isChecked());
        // 選択範囲 can be chosen when the selection spans more than one row: rows 3 to 5 enable it,
        // the single cell in row 4 does not.
        QCOMPARE(child<QRadioButton>(dialog, "Option6(0)")->isEnabled(), selection[0] != selection[2]);
        auto *command2 = child<QPushButton>(dialog, "Command2");
        QTEST(command2->isEnabled(), "specialEnabled");
        QCOMPARE(command2->text(), specialButtonCaption(layout));

        // Every value of the layout table is where the widget shows it.
        for (const LayoutSetting &s : textEditLayoutTable()) {
            // findChild() searches below the dialog and does not return the dialog itself, so its
            // own entries in the table are handled apart.
            QWidget *w = QLatin1String(s.control) == QLatin1String("chika") ? dialog : child(dialog, s.control);
            QVERIFY2(w, s.control);
            const int value = s.value(layout);
            switch (s.property) {
            case LayoutSetting::Visible:
                // isVisibleTo() tells whether the widget would show when the dialog does, so the
                // answer does not depend on the state of the window on screen.
                QCOMPARE(w->isVisibleTo(dialog), value != 0);
                break;
            case LayoutSetting::Top:
                QCOMPARE(w->y(), px(value));
                break;
            case LayoutSetting::Height:
                // The dialog's own height is left out here; the switch of layouts below checks it
                // as a difference.
                if (w != dialog)
                    QCOMPARE(w->height(), px(value));
                break;
            }
        }
        // The compact layout is lower by the difference of the two heights.
        const int otherHeight = dialog->height();
        // click() does nothing on a disabled button, so the colExt row keeps its layout and skips
        // the comparison below.
        QMetaObject::invokeMethod(command2, "click");
        if (command2->isEnabled()) {
            QCOMPARE(command2->text(),
                specialButtonCaption(
                    layout == TextEditLayout::Compact ? TextEditLayout::Extended : TextEditLayout::Compact));
            // 205 twips are 14 pixels. The absolute value is taken because one data row starts
            // compact and grows while the other starts extended and shrinks.
            QCOMPARE(qAbs(dialog->height() - otherHeight), px(5205 - 5000));
        }
    }

    // Two settings switch the position controls off: matching whole cells (Check3) and searching
    // all columns (Option2(2)). Each is tried while the other is off.
    void wholeCellDisablesThePositionRule()
    {
        m_app->list.selectBlock(3, 2, 5, 2);
        QWidget *dialog = openDialog();
        QVERIFY(dialog);
        const QList<const char *> ruled { "Frame4", "Option3(0)", "Option3(1)", "Label1", "Label2", "Text1", "Label3",
            "Check1" };
        for (const char *name : ruled)
            QVERIFY2(child(dialog, name)->isEnabled(), name);
        child<QCheckBox>(dialog, "Check3")->click();
        for (const char *name : ruled)
            QVERIFY2(!child(dialog, name)->isEnabled(), name);
        // Takes the tick off again; otherwise the controls would stay disabled because of Check3
        // and the column choice would prove nothing.
        child<QCheckBox>(dialog, "Check3")->click();
        child<QRadioButton>(dialog, "Option2(2)")->click();
        for (const char *name : ruled)
            QVERIFY2(!child(dialog, name)->isEnabled(), name);
        child<QRadioButton>(dialog, "Option2(0)")->click();
        QVERIFY(child(dialog, "Text1")->isEnabled());
    }

    // Rows 3 to 5 of colAfter open the extended layout. Sending the output to 拡張子列 hides Frame3
    // and locks Command2, and going back to 変更後列 restores both.
    void outputChoiceSwitchesLayout()
    {
        m_app->list.selectBlock(3, 2, 5, 2);
        QWidget *dialog = openDialog();
        QVERIFY(dialog);
        auto *command2 = child<QPushButton>(dialog, "Command2");
        child<QRadioButton>(dialog, "Option1(1)")->click();
        QVERIFY(!child(dialog, "Frame3")->isVisibleTo(dialog));
        QVERIFY(!command2->isEnabled());
        child<QRadioButton>(dialog, "Option1(0)")->click();
        QVERIFY(command2->isEnabled());
        QVERIFY(child(dialog, "Frame3")->isVisibleTo(dialog));
        QCOMPARE(command2->text(), QStringLiteral("特殊<<"));
    }

    // Follows the current cell through a chain of searches, each going on from where the last one
    // stopped, so the steps depend on their order.
    void searchFromTheDialog()
    {
        m_app->list.selectBlock(1, 2, 1, 2);
        QWidget *dialog = openDialog();
        QVERIFY(dialog);
        child<QPushButton>(dialog, "Command2")->click(); // extended, to reach the column choice
        child<QRadioButton>(dialog, "Option2(1)")->click();
        QTest::keyClicks(child(dialog, "Text2"), QStringLiteral("abc"));
        auto *find = child<QPushButton>(dialog, "Command6");
        find->click(); // whole-cell matching is off: nothing happens
        QCOMPARE(m_app->list.row(), 1);
        QVERIFY(m_ui.shown.isEmpty());

        child<QCheckBox>(dialog, "Check3")->click();
        find->click();
        QCOMPARE(m_app->list.row(), 2);
        QCOMPARE(m_app->list.col(), 2);
        find->click();
        // Row 4 holds "ABC" and is passed over, so whole-cell matching tells the cases apart
        // although Check2 was not ticked.
        QCOMPARE(m_app->list.row(), 7);
        child<QRadioButton>(dialog, "Option7(0)")->click(); // turning round continues from the match
        find->click();
        QCOMPARE(m_app->list.row(), 2);
        // There is no "abc" above row 2. The search does not wrap round to row 7: the cell stays
        // and a message appears.
        find->click();
        QCOMPARE(m_app->list.row(), 2);
        // One message in all, so the first click, made without whole-cell matching, and the
        // successful searches reported nothing.
        QCOMPARE(m_ui.shownOfKind(QStringLiteral("message")).size(), 1);
        QCOMPARE(m_ui.shown.last().text, QStringLiteral("見つかりませんでした。"));

        // Typing another text starts afresh from the bottom.
        child<QLineEdit>(dialog, "Text2")->setText(QStringLiteral("ABC"));
        find->click();
        // The direction is still upwards and the current row was 2, so row 4 can be reached only
        // by starting again from the bottom.
        QCOMPARE(m_app->list.row(), 4);
    }

    // Uses a real main window, whose AppState brings its own edit box, to show that a match moves
    // the current cell and opens that box on it.
    void foundCellOpensTheMainWindowsEditBox()
    {
        MainWindow window;
        window.show();
        AppState &app = window.app();
        // Both of its commands are shown, and enabled once the list holds files.
        for (const char *name : { "chikan", "chikan2" }) {
            QVERIFY2(actionNamed(window, QLatin1String(name)), name);
            QVERIFY(actionNamed(window, QLatin1String(name))->isVisible());
            QVERIFY(!actionNamed(window, QLatin1String(name))->isEnabled());
        }
        for (int r = 1; r <= 5; ++r) {
            app.list.setText(r, colBefore, QStringLiteral("f%1.txt").arg(r));
            app.list.setText(r, colPath, QStringLiteral("/d/f%1.txt").arg(r));
        }
        // The one cell equal to "jpg" as a whole; the names in colBefore all end in .txt.
        app.list.setText(3, colExt, QStringLiteral("jpg"));
        markListLoaded(app);
        for (const char *name : { "chikan", "chikan2" })
            QVERIFY(actionNamed(window, QLatin1String(name))->isEnabled());
        app.list.selectBlock(1, 1, 5, 1);

        openTextEditDialog(&window, app);
        QWidget *dialog = nullptr;
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows)
            if (w->objectName() == QLatin1String("chika"))
                dialog = w;
        QVERIFY(dialog);
        // As a child of the window the dialog is destroyed with it at the end of the test.
        QCOMPARE(dialog->parentWidget(), &window);
        // The selection lies in column 1 while the match is in colExt, so all columns have to be
        // searched.
        child<QRadioButton>(dialog, "Option2(2)")->click();
        child<QLineEdit>(dialog, "Text2")->setText(QStringLiteral("jpg"));
        child<QCheckBox>(dialog, "Check3")->click();
        child<QPushButton>(dialog, "Command6")->click();
        QCOMPARE(app.list.row(), 3);
        QCOMPARE(app.list.col(), int(colExt));
        QVERIFY(app.editBox->isVisible());
        QCOMPARE(app.editBox->text(), QStringLiteral("jpg"));
    }

    void ctrlTabWrapsAndSwitchesPages()
    {
        QWidget *dialog = openDialog();
        QVERIFY(dialog);
        auto *bar = child(dialog, "tbsOptions")->findChild<QTabBar *>();
        QWidget *text2 = child(dialog, "Text2");
        // Starting from page 0, four presses visit pages 1, 2 and 3 and wrap back to 0.
        const QList<int> expected { 1, 2, 3, 0 };
        for (int next : expected) {
            // The dialog sees the key first, whichever control has the focus.
            QWidget *target = next == 1 ? text2 : child(dialog, "Command5");
            QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(bar->currentIndex(), next);
            for (int i = 0; i < 4; ++i) {
                QWidget *page = child(dialog, qPrintable(QStringLiteral("picOptions(%1)").arg(i)));
                // The pages that are not in front are moved far to the left, to -1333 pixels,
                // instead of being hidden. They are disabled as well, which keeps the keyboard
                // focus from landing on a control out of sight.
                QCOMPARE(page->x(), px(i == next ? 210 : -20000));
                QCOMPARE(page->isEnabled(), i == next);
            }
        }
        QCOMPARE(child<QLineEdit>(dialog, "Text2")->text(), QString()); // the key did not reach the box
    }

    // Takes one list through all four pages. Each job starts from the cells the one before it
    // left, so the steps cannot be reordered: row 1 of 変更後列 goes from empty to photo_1,
    // photo_1_v2, photo_1 and photo1.
    void jobsOfEveryPageInTheMainWindow()
    {
        MainWindow window;
        window.show();
        window.activateWindow();
        // Qt matches a window's shortcuts while that window is active, so the test waits for
        // activation before it sends Ctrl+H.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        AppState &app = window.app();
        const QStringList names { QStringLiteral("f1.txt"), QStringLiteral("f2.jpg"), QStringLiteral("写真.png") };
        for (int r = 1; r <= 3; ++r) {
            app.list.setText(r, colBefore, names.at(r - 1));
            app.list.setText(r, colPath, QStringLiteral("/d/") + names.at(r - 1));
        }
        markListLoaded(app);
        app.list.selectBlock(1, colAfter, 3, colAfter);

        // Ctrl+H on the list opens the dialog without blocking the window.
        QTest::keyClick(window.findChild<QWidget *>(QStringLiteral("grd")), Qt::Key_H, Qt::ControlModifier);
        QWidget *dialog = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("chika") && w->isVisible())
                dialog = w;
        QVERIFY(dialog);
        QVERIFY(!dialog->isModal());
        auto *bar = child(dialog, "tbsOptions")->findChild<QTabBar *>();

        // 置換 from 変換前 into 変換後; the preview lists the rows that change.
        child<QRadioButton>(dialog, "Option2(0)")->click();
        child<QLineEdit>(dialog, "Text2")->setText(QStringLiteral("F"));
        child<QLineEdit>(dialog, "Text3")->setText(QStringLiteral("file"));
        QStringList preview = answerPreview(false, [&] { child<QPushButton>(dialog, "Command4")->click(); });
        // The capital F finds the small f because Check2 is off. The names are compared without
        // their extensions, and 写真 has no f, so row 3 is not listed.
        QCOMPARE(preview, (QStringList { QStringLiteral("1 f1 file1"), QStringLiteral("2 f2 file2") }));
        QCOMPARE(app.list.text(1, colAfter), QString()); // キャンセル wrote nothing
        // A cancelled preview must not mark the list as having names to apply; the accepted job
        // further down sets the flag.
        QVERIFY(!app.state.renamePending);
        // With case counting, "F" finds nothing: the preview does not open.
        child<QCheckBox>(dialog, "Check2")->click();
        preview = answerPreview(true, [&] { child<QPushButton>(dialog, "Command4")->click(); });
        QCOMPARE(preview, QStringList { QStringLiteral("変更される行はありません。") });
        child<QCheckBox>(dialog, "Check2")->click();
        // A regular expression with a group.
        child<QCheckBox>(dialog, "Check4")->click();
        child<QLineEdit>(dialog, "Text2")->setText(QStringLiteral("f(\\d)"));
        // \1 stands for the text of the first group: in f1 the group holds 1, which gives photo_1.
        child<QLineEdit>(dialog, "Text3")->setText(QStringLiteral("photo_\\1"));
        preview = answerPreview(true, [&] { child<QPushButton>(dialog, "Command4")->click(); });
        QCOMPARE(preview.size(), 2);
        QCOMPARE(app.list.text(1, colAfter), QStringLiteral("photo_1"));
        QCOMPARE(app.list.text(2, colAfter), QStringLiteral("photo_2"));
        QVERIFY(app.state.renamePending);
        // A pattern that does not compile is refused with Qt's words and nothing is written.
        child<QLineEdit>(dialog, "Text2")->setText(QStringLiteral("photo_(\\d"));
        preview = answerPreview(true, [&] { child<QPushButton>(dialog, "Command4")->click(); });
        QCOMPARE(preview.size(), 1);
        // The pattern has 9 characters and the missing bracket shows at its end, offset 9, which
        // the message counts from 1 as 10. Only the start is compared because Qt's own wording
        // follows.
        QVERIFY2(preview.first().startsWith(QStringLiteral("正規表現が正しくありません（10 文字目）。")),
            qPrintable(preview.first()));
        QCOMPARE(app.list.text(1, colAfter), QStringLiteral("photo_1"));

        // 追加: at the end of 変更後列.
        bar->setCurrentIndex(1);
        child<QLineEdit>(dialog, "Text4")->setText(QStringLiteral("0"));
        child<QLineEdit>(dialog, "Text5")->setText(QStringLiteral("_v2"));
        preview = answerPreview(true, [&] { child<QPushButton>(dialog, "Command3")->click(); });
        QCOMPARE(preview.first(), QStringLiteral("1 photo_1 photo_1_v2"));
        // Neither replacement touched row 3, so its 変更後列 was still empty; the text was added to
        // the name from 変更前列 without its extension.
        QCOMPARE(app.list.text(3, colAfter), QStringLiteral("写真_v2"));

        // 削除: three characters from the right, then every "_".
        bar->setCurrentIndex(2);
        child<QLineEdit>(dialog, "Text7")->setText(QStringLiteral("3"));
        answerPreview(true, [&] { child<QPushButton>(dialog, "Command7")->click(); });
        // The three characters cut off are the "_v2" just added.
        QCOMPARE(app.list.text(1, colAfter), QStringLiteral("photo_1"));
        child<QLineEdit>(dialog, "Text8")->setText(QStringLiteral("_"));
        answerPreview(true, [&] { child<QPushButton>(dialog, "Command8")->click(); });
        QCOMPARE(app.list.text(1, colAfter), QStringLiteral("photo1"));
        QCOMPARE(app.list.text(3, colAfter), QStringLiteral("写真"));

        // 変換: 変換前's extensions upper case into 拡張子列.
        bar->setCurrentIndex(3);
        child<QRadioButton>(dialog, "Option11(0)")->click();
        child<QRadioButton>(dialog, "Option12(0)")->click();
        child<QRadioButton>(dialog, "Option1(1)")->click();
        preview = answerPreview(true, [&] { child<QPushButton>(dialog, "Command9")->click(); });
        QCOMPARE(preview.size(), 3);
        // The extension is written without its dot: f1.txt gives TXT.
        QCOMPARE(app.list.text(1, colExt), QStringLiteral("TXT"));
        QCOMPARE(app.list.text(3, colExt), QStringLiteral("PNG"));

        // Each job is one step: 元に戻す takes back the conversion of all three rows, then the 削除.
        actionNamed(window, QStringLiteral("mUndo"))->trigger();
        for (int r = 1; r <= 3; ++r)
            QCOMPARE(app.list.text(r, colExt), QString());
        QCOMPARE(app.list.text(1, colAfter), QStringLiteral("photo1"));
        actionNamed(window, QStringLiteral("mUndo"))->trigger();
        // Back to photo_1 and not photo_1_v2: the two deletions are separate steps, and this one
        // takes back the removal of "_" alone.
        QCOMPARE(app.list.text(1, colAfter), QStringLiteral("photo_1"));
        QCOMPARE(app.list.text(3, colAfter), QStringLiteral("写真"));
    }

    // Calls the preview directly with a plan of its own, without the dialog or a list, to show
    // that 100000 changes can be opened and confirmed.
    void previewOfManyRowsOpensAsAView()
    {
        TextJobPlan plan;
        const int rows = 100000;
        plan.changes.reserve(rows);
        for (int r = 1; r <= rows; ++r)
            plan.changes.append(TextChange { r, QStringLiteral("a%1").arg(r), QStringLiteral("b%1").arg(r) });
        PreviewTextEditQuestions questions(nullptr);
        // QVERIFY returns from the lambda only, so a refused plan marks the test as failed while
        // the checks below still run.
        const QStringList shown = answerPreview(true, [&] { QVERIFY(questions.confirmChanges(plan)); });
        QCOMPARE(shown.size(), 2); // the first row and the count, see answerPreview
        QCOMPARE(shown.at(0), QStringLiteral("1 a1 b1"));
        QCOMPARE(shown.at(1), QStringLiteral("… 100000"));
    }

    void openTwiceAndClose()
    {
        // A QPointer turns null when its object is destroyed, which is how the test sees that
        // closing deletes the dialog.
        QPointer<QWidget> dialog = openDialog();
        QVERIFY(dialog);
        child<QLineEdit>(dialog, "Text2")->setText(QStringLiteral("kept"));
        // The second call gives back the open dialog, and the text typed into it is still there.
        QCOMPARE(openDialog(), dialog.data());
        QCOMPARE(child<QLineEdit>(dialog, "Text2")->text(), QStringLiteral("kept"));
        child<QPushButton>(dialog, "Command5")->click();
        // The deletion is deferred to the event loop, which does not run between these lines, so
        // it is carried out by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull());
        QWidget *again = openDialog();
        QVERIFY(again);
        // The new dialog starts with an empty search text: nothing typed is carried over from the
        // closed one.
        QCOMPARE(child<QLineEdit>(again, "Text2")->text(), QString());
    }
};

// Creates the QApplication that widgets need and runs the slots. The .moc file is included after
// the class because Q_OBJECT stands in a .cpp file.
QTEST_MAIN(TestTextEditDialog)
#include "tst_texteditdialog.moc"
