/*
 * Checks how a window placement is parsed from bytes, saved to and loaded from a folder, and
 * matched against the screens present. The parsing and screen checks are table-driven: Qt Test
 * runs the _data slot first, then the slot of the same name once for each row. The round trip
 * works in a temporary folder of its own, so no test depends on another having run.
 */
#include "settings/windowplacement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// addColumn and QFETCH need the type known to Qt's metatype system; the macro has to stand at
// global scope, ahead of both uses.
Q_DECLARE_METATYPE(std::optional<WindowPlacement>)

class TestWindowPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsOneRecord_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<WindowPlacement>>("expected");
        const auto at = [](int x, int y, int w, int h, bool max) {
            return std::optional<WindowPlacement>(WindowPlacement { QRect(x, y, w, h), max });
        };
        QTest::newRow("as written") << QByteArray("10,20,640,480,0\r\n") << at(10, 20, 640, 480, false);
        QTest::newRow("maximised") << QByteArray("0,0,800,600,1\r\n") << at(0, 0, 800, 600, true);
        QTest::newRow("left of the first screen")
            << QByteArray("-1280,5,640,480,0\r\n") << at(-1280, 5, 640, 480, false);
        QTest::newRow("LF only, as an editor may save it") << QByteArray("1,2,3,4,0\n") << at(1, 2, 3, 4, false);
        QTest::newRow("empty file") << QByteArray() << std::optional<WindowPlacement>();
        QTest::newRow("cut short") << QByteArray("10,20,640") << std::optional<WindowPlacement>();
        QTest::newRow("no width") << QByteArray("10,20,0,480,0\r\n") << std::optional<WindowPlacement>();
        QTest::newRow("negative height") << QByteArray("10,20,640,-1,0\r\n") << std::optional<WindowPlacement>();
        QTest::newRow("flag neither 0 nor 1") << QByteArray("10,20,640,480,2\r\n") << std::optional<WindowPlacement>();
        // 99999999999 is more than a 32-bit int holds (2147483647), so the record must be refused,
        // not wrapped or clamped.
        QTest::newRow("beyond any screen")
            << QByteArray("10,20,99999999999,480,0\r\n") << std::optional<WindowPlacement>();
    }
    void readsOneRecord()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<WindowPlacement>, expected);
        const std::optional<WindowPlacement> read = readWindowPlacement(bytes);
        // QCOMPARE leaves the slot when it fails, so past this line read holds a value whenever
        // expected does.
        QCOMPARE(read.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(read->geometry, expected->geometry);
            QCOMPARE(read->maximized, expected->maximized);
        }
    }

    void roundTripThroughTheFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folder is still empty here: a missing file must give no placement.
        QVERIFY(!loadWindowPlacement(dir.path()));
        const WindowPlacement placement { QRect(-5, 30, 700, 500), true };
        QVERIFY(saveWindowPlacement(dir.path(), placement));
        QCOMPARE(windowPlacementPath(dir.path()), QDir(dir.path()).filePath(QStringLiteral("window.cfg")));
        QFile file(windowPlacementPath(dir.path()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Pins the bytes on disk, since a writer and reader changed together would still pass the
        // round trip.
        QCOMPARE(file.readAll(), QByteArray("-5,30,700,500,1\r\n"));
        QVERIFY(loadWindowPlacement(dir.path()) == placement);
    }

    void fitsAScreen_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("fits");
        QTest::newRow("inside the first") << QRect(100, 100, 640, 480) << true;
        QTest::newRow("exactly the second") << QRect(1920, 0, 1280, 1024) << true;
        // Spans x 1800 to 2439, over the border at 1920: one screen must hold the whole window.
        QTest::newRow("across both") << QRect(1800, 100, 640, 480) << false;
        QTest::newRow("on a monitor that is gone") << QRect(3300, 100, 640, 480) << false;
        QTest::newRow("taller than the screen is now") << QRect(0, 0, 800, 1200) << false;
        QTest::newRow("above the top") << QRect(100, -20, 640, 480) << false;
    }
    void fitsAScreen()
    {
        QFETCH(QRect, geometry);
        QFETCH(bool, fits);
        const QVector<QRect> screens { QRect(0, 0, 1920, 1050), QRect(1920, 0, 1280, 1024) };
        // The leading :: reaches the free function, which this slot's own name hides.
        QCOMPARE(::fitsAScreen(geometry, screens), fits);
        QVERIFY(!::fitsAScreen(geometry, {}));
    }
};

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
