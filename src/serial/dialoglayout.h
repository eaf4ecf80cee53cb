#pragma once

#include <QFont>
#include <QRect>
#include <QStringList>

class QWidget;

/// Geometry and fonts shared by the serial numbering dialogs, laid out in
/// twips like the rest of the program's forms.
namespace SerialLayout {

constexpr int twipsPerPixel = 15;

constexpr int px(int twips)
{
    return (twips + twipsPerPixel / 2) / twipsPerPixel;
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

/// "ＭＳ Ｐゴシック" with the families that stand in for it where it is missing.
inline QFont gothicFont(qreal points)
{
    QFont font;
    font.setFamilies({ QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic") });
    font.setPointSizeF(points);
    return font;
}

/// Moves a dialog to the middle of its screen.
void centreOnScreen(QWidget *dialog);

} // namespace SerialLayout
