#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Names one placement of a photo on the frame being designed: a slot, or one of its clones.
// The ids are the in-memory ids of FrameSlotLayout and its clones; a default-made ref names
// nothing.
struct SlotRef {
    Q_GADGET
    QML_VALUE_TYPE(slotRef)
    Q_PROPERTY(QString slot READ slotText CONSTANT)
    Q_PROPERTY(QString clone READ cloneText CONSTANT)
    Q_PROPERTY(bool isClone READ isClone CONSTANT)
    Q_PROPERTY(bool isValid READ isValid CONSTANT)

public:
    QUuid slot;
    std::optional<QUuid> clone;

    [[nodiscard]] bool isClone() const { return clone.has_value(); }
    [[nodiscard]] bool isValid() const { return !slot.isNull(); }
    [[nodiscard]] QString slotText() const { return slot.toString(QUuid::WithoutBraces); }
    [[nodiscard]] QString cloneText() const {
        return clone ? clone->toString(QUuid::WithoutBraces) : QString();
    }

    friend bool operator==(const SlotRef &, const SlotRef &) = default;
};

[[nodiscard]] inline size_t qHash(const SlotRef &ref, size_t seed = 0) noexcept {
    return qHashMulti(seed, ref.slot, ref.clone.has_value(), ref.clone.value_or(QUuid()));
}
