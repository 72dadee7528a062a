/*
 * Builds the setup wizard's list of steps and turns it into the rows the brand panel draws. all()
 * gives the steps in a fixed order and adds the biometric one only when the machine reports a
 * kind. rows() numbers each step from 1 and marks it against the current index through state().
 */
#include "OnboardingSteps.h"

namespace {

QString biometricTitle(Biometry::Kind kind) {
    return Biometry::displayName(kind);
}

} // namespace

std::vector<OnboardingStep> OnboardingSteps::all(Biometry::Kind biometry) {
    std::vector<OnboardingStep> steps;
    steps.push_back({QStringLiteral("password"), QStringLiteral("Admin password"),
                     QStringLiteral("Protects admin and payment skip.")});
    // Without this row, drive and finish move down by one place, so any index worked out for them
    // has to count from the end of the list.
    if (biometry != Biometry::Kind::none)
        steps.push_back({QStringLiteral("biometric"), biometricTitle(biometry),
                         QStringLiteral("Optional quick unlock for admin.")});
    steps.push_back({QStringLiteral("drive"), QStringLiteral("Google Drive"),
                     QStringLiteral("Optional: where customers' photos go.")});
    steps.push_back({QStringLiteral("finish"), QStringLiteral("Finish"),
                     QStringLiteral("What to set up next in admin.")});
    return steps;
}

// For example, with current index 1, position 0 is Complete, position 1 is Current, and positions
// 2 and 3 are Pending.
OnboardingSteps::State OnboardingSteps::state(int position, int currentIndex) {
    if (position < currentIndex)
        return State::Complete;
    if (position == currentIndex)
        return State::Current;
    return State::Pending;
}

QVariantList OnboardingSteps::rows(const std::vector<OnboardingStep> &steps,
                                   std::optional<int> currentIndex) {
    QVariantList rows;
    // With no current index the list stays empty, so no row is drawn without a state.
    if (!currentIndex)
        return rows;
    for (int position = 0; position < int(steps.size()); ++position) {
        const OnboardingStep &step = steps[std::size_t(position)];
        rows.append(QVariantMap{{QStringLiteral("id"), step.id},
                                {QStringLiteral("number"), position + 1},
                                {QStringLiteral("title"), step.title},
                                {QStringLiteral("detail"), step.detail},
                                {QStringLiteral("state"), int(state(position, *currentIndex))}});
    }
    return rows;
}
