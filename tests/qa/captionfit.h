/*
 * Reports captions that would be cut off and controls that collide, by comparing the current size
 * of each widget with what its font and text need. clippedCaptions goes through the descendants of
 * root twice, first for text that does not fit and then for placement, where inked() narrows each
 * control to the part it really draws on. The sizes are taken as they are, so the layout must be
 * done before the call. Root itself is not checked, and an empty list means nothing was found.
 */
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>

/// Captions that the widget tree under root does not show whole in the
/// application's font: a label, button or frame title narrower or lower than
/// its text, a control reaching past its parent, or two controls covering
/// each other. Each entry names the control and what is cut.
/// The part of a control's rectangle in its parent that its text and marks
/// take, as far as they fit.
inline QRect inked(const QWidget *w)
{
    QSize need = w->sizeHint();
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        align = label->alignment();
        // The size hint of a wrapping label need not match its present width, so the height is
        // asked for at the width it really has.
        if (label->wordWrap())
            need = QSize(w->width(), label->heightForWidth(w->width()));
    } else if (w->inherits("QGroupBox") || w->inherits("QLineEdit") || w->inherits("QSlider")
        || w->inherits("QPushButton")) {
        // These controls draw a frame or use their whole area, so all of it counts as covered.
        return w->geometry();
    }
    // Capping the need keeps the result inside the control. A 100x20 label at 10,5 that needs
    // 40x14, left and vertically centred, yields 40x14 at 10,8. The result is in parent
    // coordinates, so siblings can be compared directly.
    return QStyle::alignedRect(Qt::LeftToRight, align, need.boundedTo(w->size()), w->geometry());
}

inline QStringList clippedCaptions(QWidget *root)
{
    QStringList out;
    const auto name = [](const QWidget *w) {
        return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
    };
    // The mnemonic marker is not drawn, so "&Open" is measured as "Open".
    const auto plain = [](QString text) { return text.remove(QLatin1Char('&')); };
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *w : all) {
        // isVisibleTo() answers as if root were shown, so the check also works on a window that is
        // not on screen. Child windows have a place of their own and are left out.
        if (!w->isVisibleTo(root) || w->isWindow())
            continue;
        const QSize size = w->size();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty())
                continue;
            if (label->wordWrap()) {
                const int need = label->heightForWidth(size.width());
                if (need > size.height())
                    out << QStringLiteral("%1: %2 px high, text needs %3: %4")
                               .arg(name(w))
                               .arg(size.height())
                               .arg(need)
                               .arg(label->text());
            } else {
                const QSize need = label->minimumSizeHint();
                // Width has no tolerance, height has 4 px: text needing 18 px passes in a label 14
                // px high and is reported at 13.
                if (need.width() > size.width() || need.height() > size.height() + 4)
                    out << QStringLiteral("%1: %2x%3, text needs %4x%5: %6")
                               .arg(name(w))
                               .arg(size.width())
                               .arg(size.height())
                               .arg(need.width())
                               .arg(need.height())
                               .arg(label->text());
            }
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            // Tool buttons show their icon; the text is the tooltip.
            if (button->text().isEmpty() || button->inherits("QToolButton"))
                continue;
            const QFontMetrics fm(button->font());
            int need = fm.horizontalAdvance(plain(button->text()));
            // A push button needs its text plus 2 px. Check boxes and radio buttons also need room
            // for their mark, which the size hint includes: with text 60 wide and a hint of 84,
            // the need is 80.
            if (qobject_cast<QPushButton *>(w))
                need += 2;
            else
                need = qMax(need, button->sizeHint().width() - 4);
            if (need > size.width() || fm.height() > size.height() + 4)
                out << QStringLiteral("%1: %2 px wide, text needs %3: %4")
                           .arg(name(w))
                           .arg(size.width())
                           .arg(need)
                           .arg(button->text());
        } else if (auto *frame = qobject_cast<QGroupBox *>(w)) {
            // The title gets 16 px on top of its text, so a 50 px title is reported in a frame 65
            // px wide but not in one of 66.
            const int need = QFontMetrics(frame->font()).horizontalAdvance(plain(frame->title())) + 16;
            if (need > size.width())
                out << QStringLiteral("%1: %2 px wide, title needs %3: %4")
                           .arg(name(w))
                           .arg(size.width())
                           .arg(need)
                           .arg(frame->title());
        }
    }
    // Placement: inside the parent, and not on a sibling.
    for (QWidget *w : all) {
        QWidget *parent = w->parentWidget();
        // Children of scroll areas and of Qt's internal "qt_" widgets, such as a viewport, may
        // rightly extend past the visible part, so their placement is not judged.
        if (!w->isVisibleTo(root) || w->isWindow() || !parent || parent->inherits("QAbstractScrollArea")
            || parent->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Only controls that show something themselves are compared. Plain containers are passed
        // over here and again among the siblings.
        if (!w->inherits("QLabel") && !w->inherits("QAbstractButton") && !w->inherits("QGroupBox")
            && !w->inherits("QLineEdit") && !w->inherits("QSlider"))
            continue;
        if (!parent->rect().contains(w->geometry()))
            out << QStringLiteral("%1 reaches past %2: %3,%4 %5x%6 in %7x%8")
                       .arg(name(w), name(parent))
                       .arg(w->x())
                       .arg(w->y())
                       .arg(w->width())
                       .arg(w->height())
                       .arg(parent->width())
                       .arg(parent->height());
        for (QObject *o : parent->children()) {
            auto *other = qobject_cast<QWidget *>(o);
            // Comparing addresses takes each pair once and keeps a control from being compared
            // with itself. Which of the two is named first therefore depends on memory layout.
            if (!other || other <= w || !other->isVisibleTo(root) || other->isWindow())
                continue;
            if (!other->inherits("QLabel") && !other->inherits("QAbstractButton") && !other->inherits("QGroupBox")
                && !other->inherits("QLineEdit") && !other->inherits("QSlider"))
                continue;
            // Blank margins may overlap: two labels whose rectangles cross are reported only if
            // their drawn parts do.
            if (inked(w).intersects(inked(other)))
                out << QStringLiteral("%1 overlaps %2").arg(name(w), name(other));
        }
    }
    return out;
}
