#pragma once

#include "Features/SessionFlow/CustomerScreenSource.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppContainer;

// Builds each customer step's screen model from the container's members and the session as
// it stands when the step is pushed: one model per visit, owned by the screen's entry and
// deleted with it.
class CustomerScreenFactory : public CustomerScreenSource {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The root view's model makes it")

public:
    // `container` must outlive the factory.
    explicit CustomerScreenFactory(AppContainer *container, QObject *parent = nullptr);

    [[nodiscard]] SessionFlowStore *flow() const override;
    [[nodiscard]] QUrl screenUrl(int step) const override;
    [[nodiscard]] QObject *makeModel(int step, QObject *owner) const override;
    [[nodiscard]] bool startsOverWhenUncovered(int step) const override;

private:
    [[nodiscard]] QObject *build(SessionStep step) const;
    [[nodiscard]] QObject *frameSelection(SessionFlowStore *flow) const;

    QPointer<AppContainer> m_container;
};
