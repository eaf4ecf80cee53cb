#pragma once

#include <QFont>
#include <QStringList>

class QScreen;
class QString;
class QWidget;

/// "ＭＳ Ｐゴシック" first, then the families that stand in for it where it
/// is missing, in order of preference.
QStringList japaneseGothicFamilies();

/// A font of japaneseGothicFamilies() at a size in points.
QFont japaneseGothicFont(qreal points);

/// A dialog of fixed size with a title bar, a system menu and a close box
/// only (no context help).
inline constexpr Qt::WindowFlags fixedSizeDialogFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
    | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

enum class CentreBy {
    FrameSize, ///< the window with its title bar and border
    ClientSize, ///< the window's own width and height
};

/// Moves a top-level window to the middle of a screen (the primary screen
/// when screen is null; nothing when there is none).
void centreOnScreen(QWidget *window, const QScreen *screen, CentreBy by = CentreBy::FrameSize);

/// The screen of the window's parent, or the window's own when it has none.
const QScreen *parentOrOwnScreen(const QWidget *window);

/// Moves a dialog to the middle of its parent's window, kept on that window's
/// screen; without a parent shown, to the middle of the screen.
void centreOverParent(QWidget *window, CentreBy by = CentreBy::FrameSize);

/// The forms were laid out for a proportional Gothic; a substitute font runs
/// wider. Sets the widget's font, made smaller in quarter points (down to 6),
/// until text drawn with flags (Qt::TextFlag, Qt::AlignmentFlag) fits width
/// and height in pixels.
void shrinkFontToFit(QWidget *widget, const QString &text, int width, int height, int flags);
