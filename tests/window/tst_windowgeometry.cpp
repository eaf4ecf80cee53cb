/*
 * Checks that a window's place survives from one run to the next through a file in a temporary
 * folder. Tests either store a real window's geometry or write a placement directly, then restore
 * it into a fresh MainWindow. Where nothing usable is saved, the window must keep the geometry it
 * had when constructed.
 */
#include "settings/windowplacement.h"
#include "window/mainwindow.h"
#include "window/windowgeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

class TestWindowGeometry : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    static QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The folder is shared by all tests of the class, so a placement left by an earlier one
        // would otherwise be restored in the next.
        QFile::remove(windowPlacementPath(m_dir.path()));
    }

    void theNextStartOpensWhereTheLastEnded()
    {
        const QRect moved(screenArea().topLeft() + QPoint(30, 40), QSize(500, 350));
        {
            MainWindow window;
            window.setGeometry(moved);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The geometry is stored after closing, so it must still be readable from a hidden
            // window.
            window.close();
            storeWindowGeometry(window, m_dir.path());
        }
        MainWindow next;
        const QRect centred = next.geometry();
        // Without this, a default place equal to the moved one would let the test pass with
        // nothing restored.
        QVERIFY(centred != moved);
        restoreWindowGeometry(next, m_dir.path());
        QCOMPARE(next.geometry(), moved);
        QVERIFY(!next.windowState().testFlag(Qt::WindowMaximized));
    }

    void aMaximisedWindowIsMaximisedAgain()
    {
        QVERIFY(saveWindowPlacement(m_dir.path(), { QRect(screenArea().topLeft(), QSize(400, 300)), true }));
        MainWindow window;
        restoreWindowGeometry(window, m_dir.path());
        QVERIFY(window.windowState().testFlag(Qt::WindowMaximized));
    }

    void aPlaceNoScreenHasIsNotTaken_data()
    {
        QTest::addColumn<QRect>("saved");
        const QRect area = screenArea();
        // right() is the last column inside the area: for one 1920 wide starting at 0 it is 1919,
        // so this window starts at 1929, wholly outside.
        QTest::newRow("beyond the right edge") << QRect(area.right() + 10, area.top(), 400, 300);
        // The corner is on the screen, but the size exceeds the area by 100 each way, so position
        // alone cannot decide.
        QTest::newRow("larger than the screen") << QRect(area.topLeft(), area.size() + QSize(100, 100));
    }
    void aPlaceNoScreenHasIsNotTaken()
    {
        QFETCH(QRect, saved);
        QVERIFY(saveWindowPlacement(m_dir.path(), { saved, false }));
        MainWindow window;
        const QRect centred = window.geometry();
        restoreWindowGeometry(window, m_dir.path());
        QCOMPARE(window.geometry(), centred);
    }

    void noFileLeavesTheWindowCentred()
    {
        MainWindow window;
        const QRect centred = window.geometry();
        // init() has removed the file, so this restore finds nothing to read.
        restoreWindowGeometry(window, m_dir.path());
        QCOMPARE(window.geometry(), centred);
    }
};

QTEST_MAIN(TestWindowGeometry)
#include "tst_windowgeometry.moc"
