/*
 * Drives the real main window through renaming, reviewing, clearing and closing, then compares the
 * files on disk, the list's texts and the messages shown with what is expected. Each test builds a
 * fixture with a temporary folder, gives a window the same rows, and triggers a command by its
 * action or by typing into cells. Questions go either to the fixture's scripted ui or to real
 * message boxes. A modal box blocks the call that opened it, so whatever answers it must be armed
 * before the command is triggered.
 */
#include "app/listoperations.h"
#include "faultfilewritecalls.h"
#include "rename/renamedialogs.h"
#include "rename/renamereviewwindow.h"
#include "renamefixture.h"
#include "window/lineeditbox.h"
#include "window/mainwindow.h"
#include "window/renamegrid.h"
#include "windowparts.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <cerrno>

namespace {

// A copy of what a box showed, taken while it was open, so tests can check it after the box has
// closed.
struct SeenBox {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool defaultIsNo = false;
    QString details;
    /// The details' text box is open, not behind a button.
    bool detailsShown = false;
};

/// Answers the real message boxes as they open, one key per box in order:
/// Key_Y/Key_N press はい/いいえ, Key_Return what the box has as default, and
/// a box beyond the script is escaped. What each box showed is kept.
class BoxAnswerer : public QObject {
public:
    // Construct it before triggering the command. The timer keeps firing inside the nested event
    // loop of a modal box, which is how a box gets answered while the triggering call is still
    // blocked.
    BoxAnswerer(QList<int> keys)
        : m_keys(std::move(keys))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { answer(); });
        m_poll.start(5);
    }
    QList<SeenBox> seen;

private:
    // Handles at most one box per tick. When no visible message box is the active modal widget, no
    // key is used up and the next tick looks again.
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Null when the box has no detailed text, since only that part of a message box holds a
        // QTextEdit.
        const auto *detailsBox = box->findChild<QTextEdit *>();
        // Recorded before the answer, because answering closes the box. The default test compares
        // pointers, so a box with neither a default nor a No button also counts as true;
        // defaultIsNo tells something only about boxes that ask yes or no.
        seen.append({ box->text(), box->icon(), box->defaultButton() == box->button(QMessageBox::No),
            box->detailedText(), detailsBox && detailsBox->isVisible() });
        // Key_Y and Key_N must be scripted only for a box that has that button. Key_Return on a
        // box without a default ends in the last branch, as an escape does.
        const int key = m_keys.isEmpty() ? Qt::Key_Escape : m_keys.takeFirst();
        if (key == Qt::Key_Y || key == Qt::Key_N)
            box->button(key == Qt::Key_Y ? QMessageBox::Yes : QMessageBox::No)->click();
        else if (key == Qt::Key_Return && box->defaultButton())
            box->defaultButton()->click(); // as Enter does in a message box
        else
            box->done(QMessageBox::Cancel);
    }

    // Keys not yet used; the front one belongs to the next box.
    QList<int> m_keys;
    QTimer m_poll;
};

// The fixture's rows as the window's list of loaded files.
void loadRows(const RenameFixture &f, AppState &app)
{
    // The count includes row 0, which holds no file: two files give 3 rows, and the loop copies
    // rows 1 and 2.
    const int rows = f.app.list.rows();
    for (int row = 1; row < rows; ++row) {
        for (int col = colBefore; col <= colPath; ++col)
            app.list.setText(row, col, f.app.list.text(row, col));
    }
    app.list.setRows(rows);
    markListLoaded(app);
}

// Typed into a cell as a user does: a double click opens the edit box, Tab
// commits it.
void typeInCell(MainWindow &window, int row, int col, const QString &text)
{
    RenameGrid *grid = window.grid();
    // The rectangle is used in viewport coordinates, so the mouse events go to the viewport and
    // not to the grid itself. The window must already be shown.
    const QPoint at = grid->cellRectPx(row, col).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::keyClicks(editLineOf(window), text);
    QTest::keyClick(editLineOf(window), Qt::Key_Tab);
}

} // namespace

// The rename command of the real main window, with the real forbidden-character
// dialog: the files on disk carry the new names afterwards.
class TestRenameWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void renameCommandRenamesOnDisk();
    // A _data slot is not a test of its own: QtTest calls it first, then runs the slot of the same
    // name once for each row it added.
    void dotNamesTypedInTheWindowAreRefused_data();
    void dotNamesTypedInTheWindowAreRefused();
    void reviewShowsEveryRowBeforeAnythingMoves();
    void clashingNamesAreMarkedInTheNumberCell();
    void failingDiskKeepsTheWindowAndTheList_data();
    void failingDiskKeepsTheWindowAndTheList();
};

// The two renames form a chain: a.txt takes the name b.txt while the old b.txt moves on to the
// name typed as x:y. The one-letter contents show which file ended up where.
void TestRenameWindow::renameCommandRenamesOnDisk()
{
    // Declared before the window, so it is destroyed after it; the window's app keeps a pointer to
    // f.ui.
    RenameFixture f;
    MainWindow window;
    AppState &app = window.app();
    app.ui = &f.ui;
    app.dataDir = f.data.path();
    app.settings.backupMode = BackupInDataFolder;
    window.show();

    QFile a(f.path(QStringLiteral("a.txt")));
    QFile b(f.path(QStringLiteral("b.txt")));
    QVERIFY(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
    a.write("a");
    b.write("b");
    // Closing puts the bytes on disk before they are read back, and on Windows an open file can
    // refuse to be renamed.
    a.close();
    b.close();
    app.list.setRows(3);
    app.list.setText(1, colBefore, QStringLiteral("a.txt"));
    app.list.setText(1, colPath, a.fileName());
    // No extension is set, so the file keeps its own: "b" becomes b.txt.
    app.list.setText(1, colAfter, QStringLiteral("b"));
    app.list.setText(2, colBefore, QStringLiteral("b.txt"));
    app.list.setText(2, colPath, b.fileName());
    app.list.setText(2, colAfter, QStringLiteral("x:y"));
    markListLoaded(app);
    // These names were written straight into the list instead of being typed, so the test sets the
    // pending state itself.
    markRenamePending(app);
    auto *counts = window.findChild<QLabel *>(QStringLiteral("listCounts"));
    QVERIFY(counts);
    // QTRY_COMPARE runs the event loop until the text matches or time runs out, so the label may
    // be updated later than the list.
    QTRY_COMPARE(counts->text(), QStringLiteral("ファイル 2件　名前の変更待ち 2件"));

    f.ui.answers << Answer::Yes; // ファイル名を更新しますか？
    // Queued before the trigger, which does not return until the dialog is closed. The timer fires
    // in the first event loop that runs, and that has to be the dialog's; the scripted question
    // before it must not run one.
    QTimer::singleShot(0, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("Dialog"));
        dialog->findChild<QPushButton *>(QStringLiteral("OKButton0"))->click();
    });
    QAction *command = window.findChild<QAction *>(QStringLiteral("mFileN"));
    QVERIFY(command && command->isEnabled());
    command->trigger();

    QVERIFY(f.ui.unexpected.isEmpty());
    // Accepting the dialog turned the half-width colon into the full-width one, in the file name
    // and in the list.
    QCOMPARE(f.names(), (QStringList { QStringLiteral("b.txt"), QStringLiteral("x：y.txt") }));
    QCOMPARE(f.read(QStringLiteral("b.txt")), QByteArray("a"));
    QCOMPARE(f.read(QStringLiteral("x：y.txt")), QByteArray("b"));
    QCOMPARE(app.list.text(1, colBefore), QStringLiteral("b.txt"));
    QCOMPARE(app.list.text(2, colBefore), QStringLiteral("x：y.txt"));
    QVERIFY(QFile::exists(f.data.filePath(QStringLiteral("Backup.vmr"))));
    QCOMPARE(app.state.renamePending, false);
    // The status bar says what happened, and what the list holds now.
    QCOMPARE(f.ui.statuses, QStringList { QStringLiteral("2件の名前を変更しました") });
    QTRY_COMPARE(counts->text(), QStringLiteral("ファイル 2件　名前の変更待ち 0件"));
}

// An empty ext means that nothing is typed in that cell and the file's own extension stays. Name
// and extension are joined by a dot, so "." with "txt" would give "..txt".
void TestRenameWindow::dotNamesTypedInTheWindowAreRefused_data()
{
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("ext");
    QTest::newRow("\".\" and an extension: no hidden ..txt") << QStringLiteral(".") << QStringLiteral("txt");
    QTest::newRow("\".\" keeping the extension: no hidden .txt") << QStringLiteral(".") << QString();
    QTest::newRow("\"..\" and an extension") << QStringLiteral("..") << QStringLiteral("txt");
}

// Typed into the cells as a user does, then ファイル名の更新: the row is
// refused with its reason in the report, the other row is renamed.
void TestRenameWindow::dotNamesTypedInTheWindowAreRefused()
{
    QFETCH(QString, after);
    QFETCH(QString, ext);
    RenameFixture f;
    f.addRow(QStringLiteral("a.txt"), QString(), QString());
    f.addRow(QStringLiteral("b.txt"), QString(), QString());
    MainWindow window;
    AppState &app = window.app();
    app.ui = &f.ui;
    app.dataDir = f.data.path();
    app.settings.backupMode = NoBackup;
    loadRows(f, app);
    window.show();

    typeInCell(window, 1, colAfter, after);
    if (!ext.isEmpty())
        typeInCell(window, 1, colExt, ext);
    // A valid second row leaves something to rename, which is why the command asks about the
    // remaining files instead of only refusing.
    typeInCell(window, 2, colAfter, QStringLiteral("c"));
    // Confirms that the typing reached the list before the command is judged.
    QCOMPARE(app.list.text(1, colAfter), after);

    f.ui.answers << Answer::Yes; // ファイル名を更新しますか？
    // The first question goes to f.ui, this one opens a real message box, so the test needs both
    // kinds of answer.
    BoxAnswerer answerer({ Qt::Key_Y }); // 残りのファイルの名前を変更しますか？
    actionNamed(window, QStringLiteral("Toolbar1_4"))->trigger();

    QVERIFY(f.ui.unexpected.isEmpty());
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.at(0).text,
        QStringLiteral("1件のファイルは変更できません。残りのファイルの名前を変更しますか？"));
    QCOMPARE(answerer.seen.at(0).details,
        f.path(QStringLiteral("a.txt")) + QStringLiteral("（新しい名前が正しくありません）\n"));
    QVERIFY(answerer.seen.at(0).detailsShown);
    QCOMPARE(f.names(), (QStringList { QStringLiteral("a.txt"), QStringLiteral("c.txt") }));
    const auto reports = f.ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    // The same text as in the box's details, but the report ends its line with "\r\n" where the
    // details use "\n".
    QCOMPARE(
        reports.at(0).text, f.path(QStringLiteral("a.txt")) + QStringLiteral("（新しい名前が正しくありません）\r\n"));
    // A refused row keeps its typed name and its old path.
    QCOMPARE(app.list.text(1, colAfter), after);
    QCOMPARE(app.list.text(1, colPath), f.path(QStringLiteral("a.txt")));
}

// ツール → 変更内容の確認 over a long list: every row asking for a rename is
// in the view, marked, and nothing on disk moves.
void TestRenameWindow::reviewShowsEveryRowBeforeAnythingMoves()
{
    constexpr int rows = 20000;
    RenameFixture f;
    f.addRow(QStringLiteral("a.txt"), QStringLiteral("x"), QString());
    f.addRow(QStringLiteral("b.txt"), QStringLiteral("x"), QString());
    MainWindow window;
    AppState &app = window.app();
    app.ui = &f.ui;
    loadRows(f, app);
    app.list.setRows(rows + 1);
    for (int row = 3; row <= rows; ++row) {
        app.list.setText(row, colBefore, QStringLiteral("m%1.txt").arg(row));
        // No such files are created, so rows 3 to 20000 are reported missing: 20000 - 2 = 19998,
        // the number expected in the summary.
        app.list.setText(row, colPath, f.path(QStringLiteral("m%1.txt").arg(row)));
        app.list.setText(row, colAfter, QStringLiteral("n%1").arg(row));
    }
    window.show();

    bool seen = false;
    // The review plans with turns of the event loop: answered once it is up.
    QTimer poll;
    connect(&poll, &QTimer::timeout, &poll, [&seen, &poll] {
        auto *review = qobject_cast<RenameReviewWindow *>(QApplication::activeModalWidget());
        if (!review || !review->isVisible())
            return;
        // Stopped before the checks, so a later tick cannot run them again while the window is
        // still open.
        poll.stop();
        QCOMPARE(review->windowTitle(), QStringLiteral("変更内容の確認"));
        const RenameReviewModel *model = review->model();
        QCOMPARE(model->rowCount(), rows);
        auto *view = review->findChild<QTableView *>(QStringLiteral("grdReview"));
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->model(), model);
        // Model rows count from 0 and list rows from 1: model row 0 is list row 1, and model row
        // 19999 is list row 20000 with the final name n20000.txt.
        auto cell = [model](int row, int col) { return model->index(row, col).data().toString(); };
        QCOMPARE(QStringList({ cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3) }),
            QStringList({ QStringLiteral("1"), QStringLiteral("a.txt"), QStringLiteral("x.txt"), QString() }));
        // Both rows ask for x.txt. The first keeps its empty mark and only the later one is marked
        // as a clash.
        QCOMPARE(cell(1, RenameReviewModel::MarkColumn), QStringLiteral("重複"));
        QCOMPARE(cell(1, RenameReviewModel::ReasonColumn), QStringLiteral("前の行と同じ名前になります"));
        QCOMPARE(cell(rows - 1, RenameReviewModel::FinalColumn), QStringLiteral("n%1.txt").arg(rows));
        QCOMPARE(cell(rows - 1, RenameReviewModel::MarkColumn), QStringLiteral("ファイルなし"));
        QVERIFY(review->findChild<QLabel *>(QStringLiteral("Label1"))
                    ->text()
                    .contains(QStringLiteral("存在しないファイル: 19998件")));
        // A failed check returns from the lambda before this line, so the flag also proves that
        // every check above passed. The click then closes the window and lets the trigger return.
        seen = true;
        review->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    });
    poll.start(5);
    QAction *command = actionNamed(window, QStringLiteral("mKakunin"));
    QVERIFY(command && command->isEnabled());
    command->trigger();
    QVERIFY(seen);
    QCOMPARE(f.names(), (QStringList { QStringLiteral("a.txt"), QStringLiteral("b.txt") }));
    QVERIFY(f.ui.shown.isEmpty());
}

// Typing a name another row has marks both rows' number cells, with a
// tooltip that names the other row; a different name takes the mark away.
void TestRenameWindow::clashingNamesAreMarkedInTheNumberCell()
{
    RenameFixture f;
    f.addRow(QStringLiteral("a.txt"), QString(), QString());
    f.addRow(QStringLiteral("b.txt"), QString(), QString());
    MainWindow window;
    AppState &app = window.app();
    app.ui = &f.ui;
    loadRows(f, app);
    window.show();
    RenameGrid *grid = window.grid();
    auto numberCell = [grid](int row) { return grid->cellRectPx(row, colNumber); };
    // Grabs the viewport anew on each call, so the colour is what the grid paints at that moment.
    // The point lies two pixels inside the cell's top left corner.
    auto colourOf = [grid, numberCell](int row) {
        return grid->viewport()->grab().toImage().pixelColor(numberCell(row).topLeft() + QPoint(2, 2));
    };

    typeInCell(window, 1, colAfter, QStringLiteral("x"));
    // Only row 1 asks for x.txt so far, so there is no clash yet.
    QCOMPARE(grid->toolTipAt(numberCell(1).center()), QString());
    typeInCell(window, 2, colAfter, QStringLiteral("x"));
    // Row 1 was not touched by the second edit, yet its tooltip changes too: a clash concerns both
    // rows, and each names the other.
    QCOMPARE(grid->toolTipAt(numberCell(1).center()),
        QStringLiteral("変更後の名前が重複しています: 2行目と同じ名前になります"));
    QCOMPARE(grid->toolTipAt(numberCell(2).center()),
        QStringLiteral("変更後の名前が重複しています: 1行目と同じ名前になります"));
    QCOMPARE(colourOf(2), RenameGrid::clashColor());

    typeInCell(window, 2, colAfter, QStringLiteral("y"));
    QCOMPARE(grid->toolTipAt(numberCell(2).center()), QString());
    QVERIFY(colourOf(2) != RenameGrid::clashColor());
}

// The mode decides which write fails first: with 1 the backup is written before anything else,
// with 0 the run gets as far as the journal. "close" is not an action name; the test handles it
// separately.
void TestRenameWindow::failingDiskKeepsTheWindowAndTheList_data()
{
    QTest::addColumn<int>("backupMode");
    QTest::addColumn<QString>("command");
    QTest::newRow("backup fails: リストのクリア") << 1 << "mFileC";
    QTest::newRow("backup fails: closing the window") << 1 << "close";
    QTest::newRow("journal fails: リストのクリア") << 0 << "mFileC";
    QTest::newRow("journal fails: 終了") << 0 << "mEnd";
}

// The real window and its real message boxes on a full disk: はい to
// renaming first, then the failure is shown (the backup's) or asked about
// (the journal's, where Enter gives いいえ); the files keep their names, and
// the window, its rows and the typed names stay.
void TestRenameWindow::failingDiskKeepsTheWindowAndTheList()
{
    QFETCH(int, backupMode);
    QFETCH(QString, command);
    RenameFixture f;
    f.addRow(QStringLiteral("a.txt"), QString(), QString());
    f.addRow(QStringLiteral("b.txt"), QString(), QString());
    MainWindow window;
    AppState &app = window.app();
    // app.ui is left alone here, unlike in the other tests, so the questions open as real message
    // boxes.
    app.dataDir = f.data.path();
    app.settings.backupMode = BackupMode(backupMode);
    // Stands in for the full disk: write calls fail with ENOSPC while the real folder has room.
    FaultFileWriteCalls writes;
    writes.failCall = WriteCall::Write;
    writes.failError = ENOSPC;
    app.fileWriteCalls = &writes;
    loadRows(f, app);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    typeInCell(window, 1, colAfter, QStringLiteral("report"));
    typeInCell(window, 2, colAfter, QStringLiteral("notes"));
    typeInCell(window, 2, colExt, QStringLiteral("md"));
    // Typing alone has set this flag. Clearing or closing then has unsaved names to ask about,
    // which opens the first box.
    QVERIFY(app.state.renamePending);

    // The first key agrees to renaming. The second accepts the default of the failure box, which
    // for the journal question means not renaming.
    BoxAnswerer boxes({ Qt::Key_Y, Qt::Key_Return });
    if (command == QLatin1String("close"))
        window.windowHandle()->close(); // as the window's close box does
    else
        actionNamed(window, command)->trigger();

    // Exactly two boxes: after the failure the command stops without asking anything more.
    QCOMPARE(boxes.seen.size(), 2);
    const SeenBox &failure = boxes.seen.at(1);
    QCOMPARE(failure.icon, QMessageBox::Warning);
    // Built from the same error code, so the comparison holds whatever language the system's error
    // text is in.
    const QString reason = qt_error_string(ENOSPC);
    if (backupMode == 1) {
        QCOMPARE(failure.text,
            QStringLiteral("バックアップファイルを作成できませんでした。\n%1\n（%2）\nファイル名は変更していません。")
                .arg(QDir::toNativeSeparators(f.data.filePath(QStringLiteral("Backup.vmr"))), reason));
    } else {
        // Only the start and the end are compared; the wording between them may vary.
        QVERIFY(failure.text.startsWith(
            QStringLiteral("名前の変更を記録するファイルを作成できませんでした。\n%1\n（%2）\n")
                .arg(QDir::toNativeSeparators(f.data.filePath(QStringLiteral("rename.journal"))), reason)));
        QVERIFY(failure.text.endsWith(QStringLiteral("記録なしで名前を変更しますか？")));
        QVERIFY(failure.defaultIsNo);
    }
    // Two of the commands would have closed the window, so its being visible shows that the
    // failure cancelled them.
    QVERIFY(window.isVisible());
    QCOMPARE(f.names(), (QStringList { QStringLiteral("a.txt"), QStringLiteral("b.txt") }));
    QCOMPARE(app.list.rows(), 3);
    QCOMPARE(app.list.text(1, colAfter), QStringLiteral("report"));
    QCOMPARE(app.list.text(2, colAfter), QStringLiteral("notes"));
    QCOMPARE(app.list.text(2, colExt), QStringLiteral("md"));
    QCOMPARE(app.list.text(2, colPath), f.path(QStringLiteral("b.txt")));
    QVERIFY(app.state.renamePending);
    // Neither a backup nor a journal is left half written; hidden files are listed as well so that
    // one could not go unnoticed.
    QCOMPARE(QDir(f.data.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Creates a QApplication, which widgets need.
QTEST_MAIN(TestRenameWindow)
#include "tst_renamewindow.moc"
