/*
 * Compares a step's index with the current index and an optional error index to get its state,
 * then maps that state to colours and a status word, and builds the screen-reader label and value.
 * stateAt turns QML's null or undefined into an empty optional before state decides.
 */
#include "DesignSystem/Components/PixelStepBarRules.h"

#include "DesignSystem/Foundations/KilapoColor.h"

QList<PixelStepState> PixelStepBarRules::allStates() {
    return {PixelStepState::Pending, PixelStepState::Current, PixelStepState::Complete,
            PixelStepState::Error};
}

QString PixelStepBarRules::text(PixelStepState state) {
    switch (state) {
    case PixelStepState::Pending:
        return QStringLiteral("pending");
    case PixelStepState::Current:
        return QStringLiteral("current");
    case PixelStepState::Complete:
        return QStringLiteral("complete");
    case PixelStepState::Error:
        return QStringLiteral("error");
    }
    // Reached only for a value outside the four named cases, and gives an empty text.
    return {};
}

PixelStepState PixelStepBarRules::state(int index, int currentIndex,
                                        std::optional<int> errorIndex) {
    // This is checked first so the error mark overrides position: with currentIndex 3 and
    // errorIndex 1, index 1 is Error, not Complete.
    if (errorIndex && *errorIndex == index)
        return PixelStepState::Error;
    // Neither index is range-checked, so a currentIndex past the last step makes each step
    // Complete unless it carries the error mark.
    if (index < currentIndex)
        return PixelStepState::Complete;
    if (index == currentIndex)
        return PixelStepState::Current;
    return PixelStepState::Pending;
}

PixelStepColors PixelStepBarRules::colors(PixelStepState state) {
    using C = KilapoColor;
    switch (state) {
    case PixelStepState::Pending:
        // Only Current has a border; the other states pass nullopt, which borderValue hands to QML
        // as undefined.
        return {C::disabledFill(), std::nullopt, C::muted()};
    case PixelStepState::Current:
        return {C::accent(), C::primaryAction(), C::primaryAction()};
    case PixelStepState::Complete:
        return {C::primaryAction(), std::nullopt, C::primaryAction()};
    case PixelStepState::Error:
        return {C::negative(), std::nullopt, C::negative()};
    }
    return {};
}

QString PixelStepBarRules::statusWord(PixelStepState state) {
    switch (state) {
    case PixelStepState::Pending:
        return QString();
    case PixelStepState::Current:
        return QStringLiteral("Saat ini");
    case PixelStepState::Complete:
        return QStringLiteral("Selesai");
    case PixelStepState::Error:
        return QStringLiteral("Cek lagi");
    }
    return {};
}

QString PixelStepBarRules::accessibilityLabel(int currentIndex, int count) {
    // The index is shown one-based: currentIndex 2 with count 7 gives "Langkah 3 dari 7".
    return QStringLiteral("Langkah %1 dari %2").arg(currentIndex + 1).arg(count);
}

QString PixelStepBarRules::accessibilityValue(const QStringList &steps, int currentIndex) {
    if (currentIndex < 0 || currentIndex >= steps.size())
        return QString();
    QString value = steps.at(currentIndex);
    // Only the local copy is changed, so "Pilih waktu\nsesi" is read as "Pilih waktu sesi" and the
    // caller's list stays as it was.
    return value.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

PixelStepState PixelStepBarRules::stateAt(int index, int currentIndex, const QVariant &errorIndex) {
    std::optional<int> error;
    // Both checks are needed because undefined arrives invalid and null arrives valid but null;
    // any other value goes through toInt, so a non-numeric one becomes 0.
    if (errorIndex.isValid() && !errorIndex.isNull())
        error = errorIndex.toInt();
    return state(index, currentIndex, error);
}
