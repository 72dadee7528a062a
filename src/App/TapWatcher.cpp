#include "App/TapWatcher.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTouchEvent>

TapWatcher::TapWatcher(QObject *parent) : QObject(parent) {}

QQuickWindow *TapWatcher::window() const {
    return m_window;
}

void TapWatcher::setWindow(QQuickWindow *window) {
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
    Q_EMIT windowChanged();
}

bool TapWatcher::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin: {
        auto *pointer = static_cast<QPointerEvent *>(event);
        if (pointer->pointCount() > 0)
            Q_EMIT pressed(pointer->point(0).position());
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
        // After the window has handed the release on.
        QMetaObject::invokeMethod(this, &TapWatcher::released, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}
