#include "DesignSystem/Components/PixelStepBarRules.h"

#include "DesignSystem/Foundations/KilapoColor.h"

QList<PixelStepState> PixelStepBarRules::allStates() {
    return {PixelStepState::pending, PixelStepState::current, PixelStepState::complete,
            PixelStepState::error};
}

QString PixelStepBarRules::text(PixelStepState state) {
    switch (state) {
    case PixelStepState::pending:
        return QStringLiteral("pending");
    case PixelStepState::current:
        return QStringLiteral("current");
    case PixelStepState::complete:
        return QStringLiteral("complete");
    case PixelStepState::error:
        return QStringLiteral("error");
    }
    return {};
}

PixelStepState PixelStepBarRules::state(int index, int currentIndex,
                                        std::optional<int> errorIndex) {
    if (errorIndex && *errorIndex == index)
        return PixelStepState::error;
    if (index < currentIndex)
        return PixelStepState::complete;
    if (index == currentIndex)
        return PixelStepState::current;
    return PixelStepState::pending;
}

PixelStepColors PixelStepBarRules::colors(PixelStepState state) {
    using C = KilapoColor;
    switch (state) {
    case PixelStepState::pending:
        return {C::disabledFill(), std::nullopt, C::muted()};
    case PixelStepState::current:
        return {C::accent(), C::primaryAction(), C::primaryAction()};
    case PixelStepState::complete:
        return {C::primaryAction(), std::nullopt, C::primaryAction()};
    case PixelStepState::error:
        return {C::negative(), std::nullopt, C::negative()};
    }
    return {};
}

QString PixelStepBarRules::statusWord(PixelStepState state) {
    switch (state) {
    case PixelStepState::pending:
        return QString();
    case PixelStepState::current:
        return QStringLiteral("Saat ini");
    case PixelStepState::complete:
        return QStringLiteral("Selesai");
    case PixelStepState::error:
        return QStringLiteral("Cek lagi");
    }
    return {};
}

QString PixelStepBarRules::accessibilityLabel(int currentIndex, int count) {
    return QStringLiteral("Langkah %1 dari %2").arg(currentIndex + 1).arg(count);
}

QString PixelStepBarRules::accessibilityValue(const QStringList &steps, int currentIndex) {
    if (currentIndex < 0 || currentIndex >= steps.size())
        return QString();
    QString value = steps.at(currentIndex);
    return value.replace(QLatin1Char('\n'), QLatin1Char(' '));
}
