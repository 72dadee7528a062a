#include "App/TapWatcher.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineF>
#include <QPointerEvent>
#include <QStyleHints>

#include <utility>

TapWatcher::TapWatcher(QObject *parent) : QObject(parent) {}

QQuickWindow *TapWatcher::window() const {
    return m_window;
}

void TapWatcher::setWindow(QQuickWindow *window) {
    if (window == m_window)
        return;
    // On the application, not the window: a filter on the window runs after those installed
    // later, and the Controls overlay, which lays popups over the window while one is open,
    // installs one that takes every press and release it delivers to them.
    if (window)
        QGuiApplication::instance()->installEventFilter(this);
    else
        QGuiApplication::instance()->removeEventFilter(this);
    m_window = window;
    m_pressing = false;
    Q_EMIT windowChanged();
}

bool TapWatcher::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin: {
        auto *pointer = static_cast<QPointerEvent *>(event);
        if (pointer->pointCount() == 0)
            break;
        m_pressedAt = pointer->point(0).position();
        m_pressing = true;
        Q_EMIT pressed(m_pressedAt);
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd: {
        auto *pointer = static_cast<QPointerEvent *>(event);
        const bool wasPressing = std::exchange(m_pressing, false);
        if (!wasPressing || pointer->pointCount() == 0)
            break;
        // A finger that moved further scrolled or dragged: that is no tap.
        const qreal moved = QLineF(m_pressedAt, pointer->point(0).position()).length();
        if (moved > QGuiApplication::styleHints()->startDragDistance())
            break;
        // After the window has handed the release on.
        QMetaObject::invokeMethod(this, &TapWatcher::tapped, Qt::QueuedConnection);
        break;
    }
    case QEvent::TouchCancel:
        m_pressing = false;
        break;
    default:
        break;
    }
    return false;
}
