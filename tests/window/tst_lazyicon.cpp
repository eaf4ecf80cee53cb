/*
 * Checks that lazyIcon paints a picture when it is first asked for, keeps it for later requests
 * and for copies of the icon, and picks sizes as a plain QIcon does. The first test counts the
 * calls to the painting function; the second gives both kinds of icon the same sizes and compares
 * their answers for each data row.
 */
#include "window/lazyicon.h"

#include <QPainter>
#include <QtTest>

namespace {

struct Made {
    int size;
    QIcon::Mode mode;
};

} // namespace

class TestLazyIcon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void picturesAreMadeWhenAskedForOnce();
    void sizesMatchAsQIconMatchesThem_data();
    void sizesMatchAsQIconMatchesThem();
};

void TestLazyIcon::picturesAreMadeWhenAskedForOnce()
{
    // Written to by the painting function through a reference, so it is declared before the icon
    // that holds that function.
    QList<Made> made;
    const QIcon icon = lazyIcon({ 16, 24, 32 }, [&made](int size, QIcon::Mode mode) {
        made.append({ size, mode });
        QPixmap picture(size, size);
        picture.fill(mode == QIcon::Disabled ? Qt::gray : Qt::red);
        return picture;
    });
    QCOMPARE(icon.availableSizes(), (QList<QSize> { { 16, 16 }, { 24, 24 }, { 32, 32 } }));
    QCOMPARE(made.size(), 0);

    const QImage normal = icon.pixmap(QSize(16, 16)).toImage();
    QCOMPARE(made.size(), 1);
    QCOMPARE(made.at(0).size, 16);
    QCOMPARE(normal.pixelColor(0, 0), QColor(Qt::red));
    icon.pixmap(QSize(16, 16));
    // A copy of the icon shares what was made.
    const QIcon copy = icon;
    copy.pixmap(QSize(16, 16));
    QCOMPARE(made.size(), 1);

    // Disabled is painted by the function as a picture of its own, not derived from the normal
    // one, hence a second call.
    const QImage greyed = icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage();
    QCOMPARE(made.size(), 2);
    QCOMPARE(made.at(1).mode, QIcon::Disabled);
    QCOMPARE(greyed.pixelColor(0, 0), QColor(Qt::gray));
}

void TestLazyIcon::sizesMatchAsQIconMatchesThem_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::newRow("an exact size") << QSize(24, 24);
    QTest::newRow("between two sizes: the larger, scaled down") << QSize(20, 20);
    QTest::newRow("below the smallest") << QSize(8, 8);
    QTest::newRow("above the largest") << QSize(64, 64);
    QTest::newRow("not square") << QSize(40, 20);
}

// The lazy icon answers as the same pictures added to a plain QIcon do.
void TestLazyIcon::sizesMatchAsQIconMatchesThem()
{
    QFETCH(QSize, asked);
    auto picture = [](int size) {
        QPixmap p(size, size);
        p.fill(QColor(size, 0, 0));
        return p;
    };
    QIcon plain;
    for (int size : { 16, 24, 32 })
        plain.addPixmap(picture(size));
    const QIcon lazy = lazyIcon({ 16, 24, 32 }, [&](int size, QIcon::Mode) { return picture(size); });
    // The plain icon supplies the expected sizes, for instance 32 for a request of 64, as QIcon
    // does not scale up.
    QCOMPARE(lazy.actualSize(asked), plain.actualSize(asked));
    QCOMPARE(lazy.pixmap(asked).size(), plain.pixmap(asked).size());
}

QTEST_MAIN(TestLazyIcon)
#include "tst_lazyicon.moc"
