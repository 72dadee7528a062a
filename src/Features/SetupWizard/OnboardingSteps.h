#pragma once

#include "Platform/Biometry.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

// One row of the setup's step list.
struct OnboardingStep {
    QString id;
    QString title;
    QString detail;
    friend bool operator==(const OnboardingStep &, const OnboardingStep &) = default;
};

// The setup's steps, and how a row of the list looks for the step on screen.
class OnboardingSteps : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Values only")

public:
    enum class State { Pending, Current, Complete, Error };
    Q_ENUM(State)

    // Password, the biometric row (only when the machine offers one), Google Drive, finish.
    [[nodiscard]] static std::vector<OnboardingStep> all(Biometry::Kind biometry);
    // Complete before the current step, current at it, pending after it.
    [[nodiscard]] static State state(int position, int currentIndex);
    // The rows as the brand panel draws them: id, number, title, detail and state.
    [[nodiscard]] static QVariantList rows(const std::vector<OnboardingStep> &steps,
                                           std::optional<int> currentIndex);
};
