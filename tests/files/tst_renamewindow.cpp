#include "files/renamedialogs.h"
#include "list/listoperations.h"
#include "renamefixture.h"
#include "window/mainwindow.h"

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
};

void TestRenameWindow::renameCommandRenamesOnDisk()
{
    RenameFixture f;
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
    app.list.setRows(3);
    app.list.setText(1, colBefore, QStringLiteral("a.txt"));
    app.list.setText(1, colPath, a.fileName());
    app.list.setText(1, colAfter, QStringLiteral("b"));
    app.list.setText(2, colBefore, QStringLiteral("b.txt"));
    app.list.setText(2, colPath, b.fileName());
    app.list.setText(2, colAfter, QStringLiteral("x:y"));
    markListLoaded(app);
    markRenamePending(app);

    f.ui.answers << Answer::Yes; // ファイル名を更新しますか？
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
    QCOMPARE(f.names(), (QStringList { QStringLiteral("b.txt"), QStringLiteral("x：y.txt") }));
    QCOMPARE(f.read(QStringLiteral("b.txt")), QByteArray("a"));
    QCOMPARE(f.read(QStringLiteral("x：y.txt")), QByteArray("b"));
    QCOMPARE(app.list.text(1, colBefore), QStringLiteral("b.txt"));
    QCOMPARE(app.list.text(2, colBefore), QStringLiteral("x：y.txt"));
    QVERIFY(QFile::exists(f.data.filePath(QStringLiteral("Backup.vmr"))));
    QCOMPARE(app.state.renamePending, false);
}

QTEST_MAIN(TestRenameWindow)
#include "tst_renamewindow.moc"
