#pragma once

#include <QProxyStyle>

/// The application's style with one change: the picture of the extension
/// button that every QToolBar and QMenuBar makes as it is built is read when
/// the button is first drawn, not then. The button shows only when a bar is
/// too narrow for its items, and that first image read loads every image
/// format plugin, some milliseconds before the window can show.
class DeferredIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    /// Takes base over, as QProxyStyle does; nullptr means the default style.
    explicit DeferredIconStyle(QStyle *base = nullptr);

    QIcon standardIcon(
        StandardPixmap which, const QStyleOption *option = nullptr, const QWidget *widget = nullptr) const override;
};

/// Wraps the application's style, as -style or QT_STYLE_OVERRIDE chose it,
/// in DeferredIconStyle. Call before the first widget is made.
void installDeferredIconStyle();
