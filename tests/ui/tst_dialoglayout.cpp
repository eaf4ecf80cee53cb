/*
 * Converts twips to pixels with both roundings, places dialogs on a screen or over a parent
 * window, shrinks a label's font, and compares the outcome with values worked out separately. A
 * slot ending in _data fills a table, and Qt Test runs the slot of the same name once for each
 * row, where QFETCH reads the columns by name. The placement tests read positions back from the
 * windows and measure against the screen in use instead of fixed coordinates.
 */
#include "ui/dialoglayout.h"
#include "ui/twips.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

class TestDialogLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fixedScaleRounding_data();
    void fixedScaleRounding();
    void centring_data();
    void centring();
    void centringWithoutScreenUsesPrimary();
    void centringOverTheParent_data();
    void centringOverTheParent();
    void shrinkFontToFit_data();
    void shrinkFontToFit();
};

void TestDialogLayout::fixedScaleRounding_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("nearest");
    QTest::addColumn<int>("towardZero");
    QTest::newRow("a whole pixel") << 1500 << 100 << 100;
    // 1507 / 15 is 100.47 and 1508 / 15 is 100.53, so this row and the next sit on either side of
    // the point where the two roundings part.
    QTest::newRow("just under half a pixel stays") << 1507 << 100 << 100;
    QTest::newRow("just over half a pixel rounds up, or is dropped") << 1508 << 101 << 100;
    QTest::newRow("just under a pixel") << 1514 << 101 << 100;
    QTest::newRow("negative, under half a pixel: both the same") << -20000 << -1333 << -1333;
    // -8 / 15 is -0.53: the nearest pixel is -1, while cutting off the fraction gives 0. Rounding
    // down instead would give -1 here and -1334 in the row above.
    QTest::newRow("negative, over half a pixel: away from zero, or dropped") << -8 << -1 << 0;
}

// The forms fixed at 15 twips a pixel must not drift by a pixel when one
// rounding is swapped for the other.
void TestDialogLayout::fixedScaleRounding()
{
    QFETCH(int, twips);
    QFETCH(int, nearest);
    QFETCH(int, towardZero);
    QCOMPARE(twipsToPx96(twips), nearest);
    QCOMPARE(twipsToPx96(twips, PxRounding::TowardZero), towardZero);
    QCOMPARE(twipsRectToPx96(twips, 0, twips, 15), QRect(nearest, 0, nearest, 1));
}

void TestDialogLayout::centring_data()
{
    QTest::addColumn<CentreBy>("by");
    QTest::newRow("the frame in the middle") << CentreBy::FrameSize;
    QTest::newRow("the client area's size in the middle") << CentreBy::ClientSize;
}

void TestDialogLayout::centring()
{
    QFETCH(CentreBy, by);
    QDialog dialog;
    // With an odd width the free space may not split evenly, so the gaps may differ by one: 800 -
    // 301 = 499 splits into 249 and 250.
    dialog.resize(301, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QScreen *screen = dialog.screen();
    QVERIFY(screen);
    centreOnScreen(&dialog, screen, by);

    const QRect area = screen->geometry();
    const QRect frame = dialog.frameGeometry();
    // Both measure from the window's top left corner, which is the frame's.
    const QSize size = by == CentreBy::FrameSize ? frame.size() : dialog.size();
    const int leftGap = frame.left() - area.left();
    // QRect::right() is the last pixel inside, left + width - 1, hence the -1. With an area from 0
    // to 799 and a width of 300 placed at 250, both gaps are 250.
    const int rightGap = area.right() - (frame.left() + size.width() - 1);
    const int topGap = frame.top() - area.top();
    const int bottomGap = area.bottom() - (frame.top() + size.height() - 1);
    QVERIFY2(qAbs(leftGap - rightGap) <= 1, qPrintable(QStringLiteral("%1 %2").arg(leftGap).arg(rightGap)));
    QVERIFY2(qAbs(topGap - bottomGap) <= 1, qPrintable(QStringLiteral("%1 %2").arg(topGap).arg(bottomGap)));
}

void TestDialogLayout::centringWithoutScreenUsesPrimary()
{
    QDialog onPrimary;
    onPrimary.resize(200, 100);
    QDialog withoutScreen;
    withoutScreen.resize(200, 100);
    centreOnScreen(&onPrimary, QGuiApplication::primaryScreen());
    // Both dialogs have the same size, so equal positions mean that the null screen was replaced
    // by the primary one.
    centreOnScreen(&withoutScreen, nullptr);
    QCOMPARE(withoutScreen.pos(), onPrimary.pos());
}

void TestDialogLayout::centringOverTheParent_data()
{
    QTest::addColumn<QPoint>("parentAt");
    QTest::addColumn<bool>("inside"); // the parent leaves room for the dialog around its middle
    QTest::newRow("a window near the top left") << QPoint(40, 30) << true;
    // The parent covers x from -500 to 199, so its middle is near -150 and a dialog 200 pixels
    // wide would start near -250, outside a screen that begins at 0.
    QTest::newRow("a window off the screen's left edge") << QPoint(-500, 200) << false;
}

// A question opened where the window is, also while another program's
// window is in front (a drop); never pushed off the screen.
void TestDialogLayout::centringOverTheParent()
{
    QFETCH(QPoint, parentAt);
    QFETCH(bool, inside);
    QWidget parent;
    parent.resize(700, 500);
    parent.move(parentAt);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QDialog dialog(&parent);
    dialog.resize(200, 100);
    centreOverParent(&dialog);

    const QRect area = parent.screen()->availableGeometry();
    // pos() of a window is in screen coordinates even when it has a parent, so it compares
    // directly with the available area.
    const QRect placed(dialog.pos(), dialog.frameGeometry().size());
    QVERIFY(area.contains(placed));
    if (inside) {
        const QPoint middle = parent.frameGeometry().center();
        // QRect::center() rounds for even sizes, and manhattanLength() adds both axes, so 2 allows
        // one pixel on each.
        QVERIFY2((placed.center() - middle).manhattanLength() <= 2,
            qPrintable(QStringLiteral("%1,%2").arg(placed.center().x()).arg(placed.center().y())));
    } else {
        QCOMPARE(placed.left(), area.left());
    }

    // Without a parent on screen: the middle of the screen.
    QDialog alone;
    alone.resize(200, 100);
    centreOverParent(&alone);
    QDialog onScreen;
    onScreen.resize(200, 100);
    centreOnScreen(&onScreen, alone.screen());
    QCOMPARE(alone.pos(), onScreen.pos());
}

void TestDialogLayout::shrinkFontToFit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("keepsSize");
    QTest::newRow("a caption that fits keeps its size") << QStringLiteral("OK") << 400 << true;
    QTest::newRow("a wide caption is drawn smaller until it fits")
        << QStringLiteral("ファイル名を一括で変更します") << 140 << false;
}

// The leading :: in the call is needed, because this slot has the same name as the free function
// and would hide it.
void TestDialogLayout::shrinkFontToFit()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, keepsSize);
    QLabel label;
    label.setFont(japaneseGothicFont(9));
    const QFont before = label.font();
    const int needed = QFontMetrics(before).horizontalAdvance(text);
    // Checks the row against the installed font first: if the wide caption happened to fit, the
    // wrong branch would be tested.
    QCOMPARE(needed <= width, keepsSize);

    ::shrinkFontToFit(&label, text, width, 100, Qt::TextSingleLine);
    const QFont after = label.font();
    QCOMPARE(after.families(), before.families());
    if (keepsSize) {
        QCOMPARE(after.pointSizeF(), before.pointSizeF());
    } else {
        QVERIFY(after.pointSizeF() < before.pointSizeF());
        QVERIFY(
            QFontMetrics(after).boundingRect(QRect(0, 0, width, 100000), Qt::TextSingleLine, text).width() <= width);
        // A quarter point larger would not have fitted.
        QFont larger = after;
        larger.setPointSizeF(after.pointSizeF() + 0.25);
        QVERIFY(
            QFontMetrics(larger).boundingRect(QRect(0, 0, width, 100000), Qt::TextSingleLine, text).width() > width);
    }
}

QTEST_MAIN(TestDialogLayout)
#include "tst_dialoglayout.moc"
