#include "window/deferrediconstyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

#include <functional>
#include <memory>
#include <optional>

namespace {

// An icon that asks for the real one the first time anything about its
// pictures is wanted, and then answers as that icon does.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : m_shared(std::make_shared<Shared>())
    {
        m_shared->make = std::move(make);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // A device pixel ratio of 1 asks the real engine for exactly this size.
        return real().pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (scale <= 1.0)
            return pixmap(size, mode, state);
        // QIcon multiplies the size by the ratio again: the real engine is
        // asked for the same device size (rounding returns it for ratios >= 1).
        const QSize logical(qRound(size.width() / scale), qRound(size.height() / scale));
        return real().pixmap(logical, scale, mode, state);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return real().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return real().availableSizes(mode, state);
    }

    QString iconName() override { return real().name(); }
    bool isNull() override { return real().isNull(); }
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }

private:
    struct Shared {
        std::function<QIcon()> make;
        std::optional<QIcon> icon;
    };

    const QIcon &real()
    {
        if (!m_shared->icon) {
            m_shared->icon = m_shared->make();
            m_shared->make = nullptr;
        }
        return *m_shared->icon;
    }

    // Shared by copies: QIcon detaches its engine by cloning it.
    std::shared_ptr<Shared> m_shared;
};

} // namespace

DeferredIconStyle::DeferredIconStyle(QStyle *base)
    : QProxyStyle(base)
{
}

QIcon DeferredIconStyle::standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const
{
    const bool extension = which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton;
    // The bars pass a plain option (or none); anything else is asked at once.
    if (!extension || (option && option->type != QStyleOption::SO_Default))
        return QProxyStyle::standardIcon(which, option, widget);

    // The option and the widget are asked about later: a copy of the one, and
    // the other only while it lives.
    std::optional<QStyleOption> copy;
    QPointer<QObject> styleObject;
    if (option) {
        copy = *option;
        styleObject = option->styleObject;
        copy->styleObject = nullptr;
    }
    const QPointer<QWidget> asking(const_cast<QWidget *>(widget));
    const QPointer<QStyle> base(baseStyle());
    return QIcon(new DeferredIconEngine([which, copy, styleObject, asking, base]() mutable {
        if (!base)
            return QIcon();
        if (copy)
            copy->styleObject = styleObject;
        return base->standardIcon(which, copy ? &*copy : nullptr, asking);
    }));
}

void installDeferredIconStyle()
{
    const QString key = QApplication::style()->name();
    QStyle *base = key.isEmpty() ? nullptr : QStyleFactory::create(key);
    if (!base)
        return;
    QApplication::setStyle(new DeferredIconStyle(base));
}
