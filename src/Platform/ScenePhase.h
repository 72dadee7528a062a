#pragma once

#include <QObject>

// The app's scene phase over Qt's application state. Tests drive it with setOverride(),
// since X11 rarely reports hidden or suspended.
class ScenePhase : public QObject {
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)

public:
    enum class Phase { active, inactive, background };
    Q_ENUM(Phase)

    explicit ScenePhase(QObject *parent = nullptr);

    [[nodiscard]] Phase phase() const { return m_phase; }
    [[nodiscard]] static Phase fromApplicationState(Qt::ApplicationState state);

    void setOverride(Phase phase);

Q_SIGNALS:
    // Emitted on every change, and also when the app becomes active again (X11 focus
    // changes do that often), so whatever runs on active must be safe to repeat.
    void phaseChanged(ScenePhase::Phase phase);

private:
    void apply(Phase phase);

    Phase m_phase;
};
