/*
 * Compares a style that fetches the toolbar and menu bar extension pictures late with the plain
 * Fusion style it wraps. One test counts requests reaching the base style, to show that building
 * the bars costs none and drawing costs one per icon. The others compare pictures, first icon by
 * icon and then for the whole main window, to show that the delay changes nothing visible. The
 * application style is shared by the whole process, so the tests that depend on it install their
 * own before creating any widget.
 */
#include "window/deferrediconstyle.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Fusion, counting how often it is asked for the extension buttons' pictures.
class CountingStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the Fusion style passed to it.
    CountingStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
            ++asked;
        return QProxyStyle::standardIcon(which, option, widget);
    }

    // Mutable because standardIcon() is const in QStyle and still has to count.
    mutable int asked = 0;
};

// Builds a new main window under the application style set at that moment and returns its picture.
// A width of 0 keeps the window's own width. The result is a null image if the window is never
// exposed, which callers must check.
QImage windowPicture(int width)
{
    MainWindow window;
    if (width > 0)
        window.resize(width, window.height());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QImage();
    // Handles events still waiting after the exposure, so that they have taken effect before the
    // picture is taken.
    QApplication::processEvents();
    return window.grab().toImage();
}

} // namespace

class TestDeferredIconStyle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void barsAskForTheExtensionPictureWhenItIsDrawn();
    void extensionPicturesAreTheBaseStylesOwn_data();
    void extensionPicturesAreTheBaseStylesOwn();
    void mainWindowLooksAsUnderTheBaseStyle_data();
    void mainWindowLooksAsUnderTheBaseStyle();
};

void TestDeferredIconStyle::barsAskForTheExtensionPictureWhenItIsDrawn()
{
    // Kept as a plain pointer to read the counter; the style must stay installed for as long as it
    // is used.
    auto *counting = new CountingStyle;
    QApplication::setStyle(new DeferredIconStyle(counting));
    QToolBar toolbar;
    QMenuBar menuBar;
    // Both bars create their extension button in their constructor, so a style that fetched the
    // pictures at once would already have been asked here.
    QCOMPARE(counting->asked, 0);

    auto *toolbarButton = toolbar.findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    auto *menuBarButton = menuBar.findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(toolbarButton);
    QVERIFY(menuBarButton);
    QVERIFY(!toolbarButton->icon().pixmap(QSize(16, 16)).isNull());
    QCOMPARE(counting->asked, 1);
    // Asked once per icon, copies included.
    const QIcon copy = toolbarButton->icon();
    copy.pixmap(QSize(16, 16), QIcon::Disabled);
    QCOMPARE(counting->asked, 1);
    // Grabbing the button paints it, which is the first real use of the menu bar's icon; it is
    // separate from the toolbar's, so the count rises by one.
    menuBarButton->grab();
    QCOMPARE(counting->asked, 2);
    // Other pictures are not deferred.
    QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    QCOMPARE(counting->asked, 2);
}

void TestDeferredIconStyle::extensionPicturesAreTheBaseStylesOwn_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("mode");
    const int horizontal = QStyle::SP_ToolBarHorizontalExtensionButton;
    const int vertical = QStyle::SP_ToolBarVerticalExtensionButton;
    QTest::newRow("horizontal, the toolbar's size") << horizontal << false << 16 << 1.0 << int(QIcon::Normal);
    QTest::newRow("horizontal, greyed") << horizontal << false << 16 << 1.0 << int(QIcon::Disabled);
    QTest::newRow("horizontal, right to left") << horizontal << true << 16 << 1.0 << int(QIcon::Normal);
    QTest::newRow("horizontal, between sizes") << horizontal << false << 20 << 1.0 << int(QIcon::Normal);
    QTest::newRow("horizontal, double ratio") << horizontal << false << 16 << 2.0 << int(QIcon::Normal);
    // A fractional ratio: 16 logical pixels at 1.5 need 24 device pixels.
    QTest::newRow("horizontal, ratio 1.5") << horizontal << false << 16 << 1.5 << int(QIcon::Normal);
    QTest::newRow("vertical") << vertical << false << 16 << 1.0 << int(QIcon::Normal);
    QTest::newRow("vertical, large and greyed") << vertical << false << 64 << 1.0 << int(QIcon::Disabled);
}

void TestDeferredIconStyle::extensionPicturesAreTheBaseStylesOwn()
{
    QFETCH(int, which);
    QFETCH(bool, rightToLeft);
    QFETCH(int, size);
    QFETCH(qreal, ratio);
    QFETCH(int, mode);
    DeferredIconStyle deferred(QStyleFactory::create(QStringLiteral("Fusion")));
    // A second Fusion object, so that the expected pictures come from a style the deferred one has
    // no part in.
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    QStyleOption option;
    option.direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    const auto pixmap = QStyle::StandardPixmap(which);
    const QIcon late = deferred.standardIcon(pixmap, &option);
    const QIcon own = plain->standardIcon(pixmap, &option);

    const QIcon::Mode iconMode = QIcon::Mode(mode);
    const QPixmap latePicture = late.pixmap(QSize(size, size), ratio, iconMode);
    const QPixmap ownPicture = own.pixmap(QSize(size, size), ratio, iconMode);
    QCOMPARE(latePicture.devicePixelRatio(), ownPicture.devicePixelRatio());
    QCOMPARE(latePicture.toImage(), ownPicture.toImage());
    // Layout code asks an icon for its sizes without drawing it, so these answers must match as
    // well as the pixels.
    QCOMPARE(late.actualSize(QSize(size, size), iconMode), own.actualSize(QSize(size, size), iconMode));
    QCOMPARE(late.availableSizes(iconMode), own.availableSizes(iconMode));
    QCOMPARE(late.isNull(), own.isNull());

    // Drawn through QIcon::paint, into a larger square.
    QImage lateDrawn(size * 2, size * 2, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents; filling it before the copy gives both icons the same
    // background.
    lateDrawn.fill(Qt::white);
    QImage ownDrawn = lateDrawn.copy();
    {
        // The inner scope ends the painter before the image is compared.
        QPainter painter(&lateDrawn);
        late.paint(&painter, lateDrawn.rect(), Qt::AlignCenter, iconMode);
    }
    {
        QPainter painter(&ownDrawn);
        own.paint(&painter, ownDrawn.rect(), Qt::AlignCenter, iconMode);
    }
    QCOMPARE(lateDrawn, ownDrawn);
}

void TestDeferredIconStyle::mainWindowLooksAsUnderTheBaseStyle_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("as started") << 0;
    QTest::newRow("narrower than its toolbar and menu bar: both extension buttons show") << 120;
}

void TestDeferredIconStyle::mainWindowLooksAsUnderTheBaseStyle()
{
    QFETCH(int, width);
    // The style has to be set before windowPicture() creates its window, and replaced before the
    // second picture.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QImage plain = windowPicture(width);
    QApplication::setStyle(new DeferredIconStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    const QImage deferred = windowPicture(width);
    // Two null images compare equal, so without this check two windows that never appeared would
    // pass.
    QVERIFY(!plain.isNull());
    QCOMPARE(deferred, plain);

    // Shows that the narrow row does what its name says: at 120 pixels both extension buttons are
    // on screen, so the comparison above covered them.
    if (width > 0) {
        MainWindow window;
        window.resize(width, window.height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        auto *toolbarButton = window.findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        auto *menuBarButton = window.findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(toolbarButton && toolbarButton->isVisible());
        QVERIFY(menuBarButton && menuBarButton->isVisible());
    }
}

QTEST_MAIN(TestDeferredIconStyle)
#include "tst_deferrediconstyle.moc"
