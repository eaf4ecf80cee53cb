/*
 * Centres dialogs and shrinks a font until its text fits. Centring falls back in steps: over the
 * parent's window if that is visible, else on a screen, else the window is not moved. Sizes are
 * read at the call, so a window needs its final size first.
 */
#include "ui/dialoglayout.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QStringList japaneseGothicFamilies()
{
    return { QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("Noto Sans CJK JP"),
        QStringLiteral("IPAPGothic") };
}

QFont japaneseGothicFont(qreal points)
{
    QFont font;
    font.setFamilies(japaneseGothicFamilies());
    font.setPointSizeF(points);
    return font;
}

void centreOnScreen(QWidget *window, const QScreen *screen, CentreBy by)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = by == CentreBy::FrameSize ? window->frameGeometry().size() : window->size();
    // Half the spare space goes on each side: a window 500 pixels wide on a 1920 pixel screen
    // starting at 0 lands at 710.
    window->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

const QScreen *parentOrOwnScreen(const QWidget *window)
{
    const QWidget *parent = window->parentWidget();
    return parent ? parent->screen() : window->screen();
}

void centreOverParent(QWidget *window, CentreBy by)
{
    const QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!parent || !parent->isVisible()) {
        centreOnScreen(window, parentOrOwnScreen(window), by);
        return;
    }
    const QRect over = parent->frameGeometry();
    const QSize size = by == CentreBy::FrameSize ? window->frameGeometry().size() : window->size();
    QPoint at(over.left() + (over.width() - size.width()) / 2, over.top() + (over.height() - size.height()) / 2);
    const QScreen *screen = parent->screen();
    if (screen) {
        // A window near the screen's edge must not push its dialog off it.
        const QRect area = screen->availableGeometry();
        // QRect::right() is the last pixel inside, hence the + 1: for an area of 1920 from 0, a
        // 500 pixel dialog stops at 1420. The qMax keeps the upper bound from falling below the
        // lower, so a dialog wider than the area starts at its left edge.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() + 1 - size.width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() + 1 - size.height())));
    }
    window->move(at);
}

void shrinkFontToFit(QWidget *widget, const QString &text, int width, int height, int flags)
{
    QFont font = widget->font();
    // A font sized in pixels reports a point size of -1, so it skips the loop and keeps its size.
    while (font.pointSizeF() > 6.0) {
        const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, width, 100000), flags, text);
        if (needed.width() <= width && needed.height() <= height)
            break;
        font.setPointSizeF(font.pointSizeF() - 0.25);
    }
    widget->setFont(font);
}
