#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

// The machine's biometric unlock. This platform offers a fingerprint reader (through
// fprintd) as `touchID`; `faceID` and `opticID` exist for the shared vocabulary of the
// screens and never occur here.
class Biometry : public QObject {
    Q_OBJECT

public:
    enum class Kind { none, faceID, touchID, opticID };
    Q_ENUM(Kind)

    using QObject::QObject;

    // The name screens show for a kind ("Use " + name). A fingerprint is "Fingerprint".
    [[nodiscard]] static QString displayName(Kind kind);

    // What the machine offers right now: asked afresh on every call, so it follows the
    // enrolment as it changes. A reader with no enrolled finger offers `none`.
    virtual QCoro::Task<Kind> availableKind() = 0;

    // Asks the user to prove themselves, with `reason` as the explanation where the platform
    // shows one. True only when they passed; a refusal, an error or `cancel()` gives false.
    virtual QCoro::Task<bool> evaluate(QString reason) = 0;

    // Ends an evaluation in progress, which then answers false. No effect without one.
    virtual void cancel() = 0;
};
