#pragma once

#include "Shared/SessionStep.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Lets screens name the steps of SessionFlowStore.path. The enum is scoped, so QML writes
// SessionStep.SessionStep.capture and so on.
namespace SessionStepForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(SessionSteps)
QML_NAMED_ELEMENT(SessionStep)
} // namespace SessionStepForeign
