/*
 * Wraps an IconMaker in a QIconEngine that calls it on the first request for a picture and keeps
 * the result in a hash. paint() turns its rectangle into device pixels and goes through pixmap(),
 * which picks a size, finds or makes the picture and shrinks it if needed. actualSize() and
 * availableSizes() answer from the size list alone, so asking them makes no picture.
 */
#include "window/lazyicon.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>

#include <memory>

namespace {

class LazyIconEngine : public QIconEngine {
public:
    LazyIconEngine(const QList<int> &sizes, const IconMaker &maker)
        : m_sizes(sizes)
        , m_maker(maker)
        , m_made(std::make_shared<QHash<int, QPixmap>>())
    {
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        // pick() reads the first size, so an empty list has to stop here.
        if (m_sizes.isEmpty() || size.isEmpty())
            return QPixmap();
        const int side = pick(size);
        const bool greyed = mode == QIcon::Disabled;
        // Two keys per size: 16 gives 32 plain and 33 greyed. Active and Selected share the plain
        // one.
        const int key = side * 2 + (greyed ? 1 : 0);
        auto it = m_made->find(key);
        if (it == m_made->end())
            it = m_made->insert(key, m_maker(side, greyed ? QIcon::Disabled : QIcon::Normal));
        const QPixmap made = it.value();
        if (made.width() > size.width() || made.height() > size.height())
            return made.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return made;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // At ratio 2 a 16x16 rectangle asks for 32x32 pixels and stays sharp.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap px = pixmap(rect.size() * ratio, mode, state);
        px.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, px);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        if (m_sizes.isEmpty())
            return QSize();
        const int side = pick(size);
        QSize actual(side, side);
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : m_sizes)
            sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine *clone() const override { return new LazyIconEngine(*this); }
    QString key() const override { return QStringLiteral("LazyIconEngine"); }

private:
    // The smallest picture whose area covers the request, else the largest.
    int pick(const QSize &size) const
    {
        // With 16, 24 and 32, a request of 20x20 (400) picks 24 (576), and 48x48 picks 32. The
        // 64-bit product cannot overflow.
        const qint64 wanted = qint64(size.width()) * size.height();
        int best = -1;
        int largest = m_sizes.first();
        for (int side : m_sizes) {
            largest = qMax(largest, side);
            if (qint64(side) * side >= wanted && (best < 0 || side < best))
                best = side;
        }
        return best < 0 ? largest : best;
    }

    QList<int> m_sizes;
    IconMaker m_maker;
    // Shared by copies: QIcon detaches its engine by cloning it.
    std::shared_ptr<QHash<int, QPixmap>> m_made;
};

} // namespace

QIcon lazyIcon(const QList<int> &sizes, const IconMaker &maker)
{
    return QIcon(new LazyIconEngine(sizes, maker));
}
