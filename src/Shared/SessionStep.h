#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <optional>

// The holder only carries the enum's meta-data, so screens can name the steps.
struct SessionSteps {
    Q_GADGET

public:
    // The ten customer steps, in flow order. The ordinal places a screen on the customer
    // step bar, so the order of the cases matters.
    enum class SessionStep {
        userInfo,
        duration,
        payment,
        frame,
        capture,
        review,
        result,
        extraPrint,
        extraPayment,
        rating,
    };
    Q_ENUM(SessionStep)
};

using SessionStep = SessionSteps::SessionStep;

// Every step in flow order.
inline constexpr std::array<SessionStep, 10> allSessionSteps{
    SessionStep::userInfo,     SessionStep::duration, SessionStep::payment, SessionStep::frame,
    SessionStep::capture,      SessionStep::review,   SessionStep::result,  SessionStep::extraPrint,
    SessionStep::extraPayment, SessionStep::rating,
};

// 0 for userInfo up to 9 for rating.
[[nodiscard]] constexpr int ordinal(SessionStep step) {
    return static_cast<int>(step);
}

// The step that follows in flow order; none after rating.
[[nodiscard]] std::optional<SessionStep> next(SessionStep step);

// The headline of the step's screen.
[[nodiscard]] QString title(SessionStep step);
