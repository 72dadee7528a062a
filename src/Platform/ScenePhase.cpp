/*
 * Maps Qt's application state to three phases, taken once at construction and again on every
 * applicationStateChanged. setOverride goes through the same apply.
 */
#include "Platform/ScenePhase.h"

#include <QGuiApplication>

ScenePhase::ScenePhase(QObject *parent)
    : QObject(parent), m_phase(fromApplicationState(QGuiApplication::applicationState())) {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { apply(fromApplicationState(state)); });
}

ScenePhase::Phase ScenePhase::fromApplicationState(Qt::ApplicationState state) {
    switch (state) {
    case Qt::ApplicationActive:
        return Phase::active;
    case Qt::ApplicationInactive:
        return Phase::inactive;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        return Phase::background;
    }
    // Fallback for any state value not covered by the switch.
    return Phase::inactive;
}

void ScenePhase::setOverride(Phase phase) {
    apply(phase);
}

void ScenePhase::apply(Phase phase) {
    // Only a repeated active is emitted again: inactive to inactive is silent, active to active
    // emits.
    if (phase == m_phase && phase != Phase::active)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged(phase);
}
