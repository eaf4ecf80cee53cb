#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

#include <functional>

/// Makes the picture of an icon at one of its sizes, greyed for Disabled.
using IconMaker = std::function<QPixmap(int size, QIcon::Mode mode)>;

/// An icon of square pictures in the given sizes that are made only when
/// something asks for them, and then kept. The toolbar paints one size of
/// each button, and few platforms read the window icon at all: making every
/// size of every picture beforehand cost more than the rest of start-up.
/// Sizes are matched as QIcon's own pixmap engine matches them: the smallest
/// picture that covers the request, else the largest, scaled down to fit.
QIcon lazyIcon(const QList<int> &sizes, const IconMaker &maker);
