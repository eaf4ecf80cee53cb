/*
 * Drives the rename command through a real MainWindow and then compares the folder's file names,
 * the list cells and the reports. RenameFixture supplies the folders and a scripted ui, and each
 * test hands these to window.app() before a command runs. One test fills the cells directly and
 * answers a modal dialog from a queued timer. The other types into the grid with mouse and key
 * events before the command runs.
 */
#include "app/listoperations.h"
#include "files/renamedialogs.h"
#include "renamefixture.h"
#include "window/lineeditbox.h"
#include "window/mainwindow.h"
#include "window/renamegrid.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The rename command of the real main window, with the real forbidden-character
// dialog: the files on disk carry the new names afterwards.
class TestRenameWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void renameCommandRenamesOnDisk();
    void dotNamesTypedInTheWindowAreRefused_data();
    void dotNamesTypedInTheWindowAreRefused();
};

void TestRenameWindow::renameCommandRenamesOnDisk()
{
    RenameFixture f;
    // Declared after the fixture, so it is destroyed first, while the ui that app.ui points to
    // still exists.
    MainWindow window;
    AppState &app = window.app();
    app.ui = &f.ui;
    app.dataDir = f.data.path();
    app.settings.backupMode = 1;
    window.show();

    QFile a(f.path(QStringLiteral("a.txt")));
    QFile b(f.path(QStringLiteral("b.txt")));
    QVERIFY(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
    a.write("a");
    b.write("b");
    a.close();
    b.close();
    // The count includes heading row 0, so 3 leaves rows 1 and 2 for the two files.
    app.list.setRows(3);
    app.list.setText(1, colBefore, QStringLiteral("a.txt"));
    app.list.setText(1, colPath, a.fileName());
    // The new name of row 1, b.txt, is still the name of row 2's file when the command starts, so
    // neither file may overwrite the other.
    app.list.setText(1, colAfter, QStringLiteral("b"));
    app.list.setText(2, colBefore, QStringLiteral("b.txt"));
    app.list.setText(2, colPath, b.fileName());
    app.list.setText(2, colAfter, QStringLiteral("x:y"));
    markListLoaded(app);
    markRenamePending(app);

    f.ui.answers << Answer::Yes; // ファイル名を更新しますか？
    // Queued before trigger(), which does not return while the dialog is open. The timer fires in
    // the dialog's own event loop and presses its OK button there.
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
    // The extension cells stay blank, so both files keep .txt, and the forbidden colon of x:y ends
    // up as the full-width one.
    QCOMPARE(f.names(), (QStringList { QStringLiteral("b.txt"), QStringLiteral("x：y.txt") }));
    // The contents show which file went where; the two names alone would also match if the files
    // had been swapped.
    QCOMPARE(f.read(QStringLiteral("b.txt")), QByteArray("a"));
    QCOMPARE(f.read(QStringLiteral("x：y.txt")), QByteArray("b"));
    QCOMPARE(app.list.text(1, colBefore), QStringLiteral("b.txt"));
    QCOMPARE(app.list.text(2, colBefore), QStringLiteral("x：y.txt"));
    QVERIFY(QFile::exists(f.data.filePath(QStringLiteral("Backup.vmr"))));
    QCOMPARE(app.state.renamePending, false);
}

void TestRenameWindow::dotNamesTypedInTheWindowAreRefused_data()
{
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("ext");
    QTest::newRow("\".\" and an extension: no hidden ..txt") << QStringLiteral(".") << QStringLiteral("txt");
    // An empty ext leaves the extension cell untyped.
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
    app.settings.backupMode = 0;
    // The fixture's own list serves as the source of the rows; their cells are copied into the
    // list of the window under test.
    for (int row = 1; row <= 2; ++row) {
        for (int col = colBefore; col <= colPath; ++col)
            app.list.setText(row, col, f.app.list.text(row, col));
    }
    app.list.setRows(3);
    markListLoaded(app);
    window.show();

    // Click and double-click open the cell, the keys go to the window's edit line, and Tab ends
    // the entry. The cell position is worked out anew on each call.
    const auto type = [&](int row, int col, const QString &text) {
        RenameGrid *grid = window.grid();
        const QPoint at = grid->cellRectPx(row, col).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::keyClicks(window.editLine(), text);
        QTest::keyClick(window.editLine(), Qt::Key_Tab);
    };
    type(1, colAfter, after);
    if (!ext.isEmpty())
        type(1, colExt, ext);
    type(2, colAfter, QStringLiteral("c"));
    QCOMPARE(app.list.text(1, colAfter), after);

    f.ui.answers << Answer::Yes; // ファイル名を更新しますか？
    window.action(QStringLiteral("Toolbar1_4"))->trigger();

    QVERIFY(f.ui.unexpected.isEmpty());
    QCOMPARE(f.names(), (QStringList { QStringLiteral("a.txt"), QStringLiteral("c.txt") }));
    const auto reports = f.ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(
        reports.at(0).text, f.path(QStringLiteral("a.txt")) + QStringLiteral("（新しい名前が正しくありません）\r\n"));
    // The refused row keeps both the typed name and its old path.
    QCOMPARE(app.list.text(1, colAfter), after);
    QCOMPARE(app.list.text(1, colPath), f.path(QStringLiteral("a.txt")));
}

QTEST_MAIN(TestRenameWindow)
#include "tst_renamewindow.moc"
