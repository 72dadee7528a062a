#include "Platform/IdleWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

IdleWatch::IdleWatch(std::shared_ptr<MonotonicClock> clock, std::chrono::milliseconds limit,
                     QObject *parent)
    : QObject(parent), m_clock(std::move(clock)), m_limit(limit) {
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

IdleWatch::~IdleWatch() {
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void IdleWatch::start() {
    if (!m_clock)
        return;
    m_started = true;
    m_count = std::make_unique<QObject>();
    m_clock->wakeAt(m_clock->now() + m_limit, m_count.get(), [this] { expire(); });
}

void IdleWatch::stop() {
    m_started = false;
    m_count.reset();
}

void IdleWatch::noteActivity() {
    if (m_started)
        start();
}

bool IdleWatch::eventFilter(QObject *watched, QEvent *event) {
    // Every press and key reaches its window first; the items it goes on to are not counted
    // again.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        if (qobject_cast<QWindow *>(watched))
            noteActivity();
        break;
    default:
        break;
    }
    return false;
}

void IdleWatch::expire() {
    // The clock is still calling out through this token: let it go once the call has ended.
    m_count.release()->deleteLater();
    Q_EMIT expired();
}
