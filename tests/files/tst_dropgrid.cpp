/*
 * Sends hand-made drag events to the main window's grid and checks which rows come of them. drop()
 * goes through enter, move and drop, then lets the queued intake run. The one test makes three
 * drops on the same window, so each starts from the list the last one left: a file, a folder and a
 * web address, then the same file again, then a web address alone.
 */
#include "files/dropintake.h"
#include "intakefixture.h"
#include "window/mainwindow.h"
#include "window/renamegrid.h"

#include <QAction>
#include <QApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

class TestDropGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void uriListDropFillsTheGrid();

private:
    // Drags the data over the grid and drops it, as a file manager does.
    bool drop(MainWindow &window, const QByteArray &uriList);
};

bool TestDropGrid::drop(MainWindow &window, const QByteArray &uriList)
{
    QWidget *target = window.grid()->viewport();
    const QPoint pos(40, 60);
    // Outlives the events, which only point at it, and the queued intake run below.
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), uriList);
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A refusal here ends the drag, as no drop can follow one. False therefore means refused on
    // entering or on dropping.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent dropEvent(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropEvent);
    // The intake runs once the drop event has returned.
    QCoreApplication::processEvents();
    return dropEvent.isAccepted();
}

void TestDropGrid::uriListDropFillsTheGrid()
{
    QTemporaryDir dir;
    const QString file = makeFile(dir.filePath(QStringLiteral("写真 1.jpg")));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    const QString inFolder = makeFile(folder + QStringLiteral("/img2.png"));
    const QString inFolder10 = makeFile(folder + QStringLiteral("/img10.png"));

    MainWindow window;
    window.show();
    ScriptedUserInterface ui;
    window.app().ui = &ui;
    window.app().settings.folderDropMode = 0;
    window.app().settings.folderDepth = 5;

    // Percent-encoded local files in the order delivered; a remote URL is left out.
    const QByteArray uris = QUrl::fromLocalFile(file).toEncoded() + "\r\n" + QUrl::fromLocalFile(folder).toEncoded()
        + "\r\nhttps://example.org/x.txt\r\n";
    QVERIFY(drop(window, uris));
    // A reference, so it also shows what the later drops do. The 4 rows are row 0 and three files.
    const RenameList &list = window.app().list;
    QCOMPARE(list.rows(), 4);
    QCOMPARE(list.text(1, colPath), file);
    QCOMPARE(list.text(1, colBefore), QStringLiteral("写真 1.jpg"));
    QCOMPARE(list.text(2, colPath), inFolder);
    // img2 comes before img10 because numbers are compared by value; as plain text img10 would be
    // first.
    QCOMPARE(list.text(3, colPath), inFolder10);
    QCOMPARE(list.text(3, colNumber), QStringLiteral("3"));
    QVERIFY(window.app().state.listHasFiles);
    QVERIFY(window.action(QStringLiteral("mSounyu"))->isEnabled());
    QVERIFY(window.action(QStringLiteral("mSave"))->isEnabled());

    // The same file again is reported, not added.
    QVERIFY(drop(window, QUrl::fromLocalFile(file).toEncoded() + "\r\n"));
    QCOMPARE(list.rows(), 4);
    const QList<ScriptedUserInterface::Shown> reports = ui.shownOfKind(QStringLiteral("report"));
    // Counted over both drops so far, so the web address left out of the first one raised no
    // report.
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("重複ファイル"));
    QCOMPARE(reports.at(0).text, crlfJoined({ file }));

    // A drop without local files is refused.
    QVERIFY(!drop(window, "https://example.org/y.txt\r\n"));
    QCOMPARE(list.rows(), 4);
}

QTEST_MAIN(TestDropGrid)
#include "tst_dropgrid.moc"
