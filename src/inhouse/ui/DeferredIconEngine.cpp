/*
 * Puts off making an icon until it is painted or measured. Painting, pixmaps and actual sizes go
 * through IconFor, which takes the one-size icon where it can and otherwise Icon, which makes the
 * whole one; availableSizes goes straight to the whole one. Clones hold the same state.
 */
#include "inhouse/ui/DeferredIconEngine.h"

#include <QPainter>

CDeferredIconEngine::CDeferredIconEngine(std::function<QIcon(QSize)> make, QSize usual)
    : m_state(std::make_shared<SState>())
{
    m_state->make = std::move(make);
    m_state->usual = usual;
}

CDeferredIconEngine::CDeferredIconEngine(std::shared_ptr<SState> state)
    : m_state(std::move(state))
{
}

const QIcon& CDeferredIconEngine::Icon()
{
    if (!m_state->made) {
        // Set before the call, so that a make function which asks this engine again gets the empty
        // icon instead of recursing.
        m_state->made = true;
        if (m_state->make)
            m_state->icon = m_state->make(QSize());
        m_state->make = nullptr;
        m_state->usualIcon = QIcon();
    }
    return m_state->icon;
}

const QIcon& CDeferredIconEngine::IconFor(const QSize& size)
{
    if (m_state->made || size != m_state->usual || !m_state->usual.isValid())
        return Icon();
    if (m_state->usualIcon.isNull() && m_state->make)
        m_state->usualIcon = m_state->make(m_state->usual);
    return m_state->usualIcon;
}

void CDeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    // The rectangle was fitted to actualSize() already, which the made icon
    // fits again to the same rectangle.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // The logical size times the ratio is the device size: 16 by 16 at ratio 2 asks for 32 by 32,
    // which a usual size of 16 does not serve.
    IconFor(rect.size() * ratio).paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize CDeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return IconFor(size).actualSize(size, mode, state);
}

QPixmap CDeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    // The size asked for is in device pixels already.
    return IconFor(size).pixmap(size, 1.0, mode, state);
}

QList<QSize> CDeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return Icon().availableSizes(mode, state);
}

QIconEngine* CDeferredIconEngine::clone() const
{
    return new CDeferredIconEngine(m_state);
}
