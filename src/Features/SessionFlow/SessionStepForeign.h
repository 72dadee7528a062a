#pragma once

#include "Shared/SessionStep.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Lets screens name the steps of SessionFlowStore.path: SessionStep.capture and so on.
namespace SessionStepForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(SessionSteps)
QML_NAMED_ELEMENT(SessionStep)
} // namespace SessionStepForeign
