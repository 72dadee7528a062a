#pragma once

#include "Features/SessionFlow/SessionFlowStore.h"
#include "Shared/SessionStep.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The model of a step whose own screen is not in the booth yet: it names the step, so the
// customer sees where the session stands, and can send the booth back to standby.
class CustomerStepStandIn : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The customer navigation builds it")
    Q_PROPERTY(int step READ stepOrdinal CONSTANT)
    Q_PROPERTY(QString stepTitle READ stepTitle CONSTANT)

public:
    // `flow` must outlive the stand-in.
    CustomerStepStandIn(SessionFlowStore *flow, SessionStep step, QObject *parent = nullptr)
        : QObject(parent), m_flow(flow), m_step(step) {}

    [[nodiscard]] SessionStep step() const { return m_step; }
    [[nodiscard]] int stepOrdinal() const { return ordinal(m_step); }
    [[nodiscard]] QString stepTitle() const { return title(m_step); }

    // Back to standby: the session cannot go on from here.
    Q_INVOKABLE void restart() const { m_flow->reset(); }

private:
    SessionFlowStore *m_flow;
    SessionStep m_step;
};
