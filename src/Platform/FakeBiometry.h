#pragma once

#include "Platform/Biometry.h"

#include <coroutine>

// A biometry for tests: offers the kind it is given and answers evaluations with the
// outcome it is given, counting the prompts it was asked to show. While held, an evaluation
// waits, as a reader waits for a finger, until `answer()` or `cancel()` ends it.
class FakeBiometry final : public Biometry {
    Q_OBJECT

public:
    explicit FakeBiometry(Kind kind = Kind::none, QObject *parent = nullptr);

    void setKind(Kind kind) { m_kind = kind; }
    void setOutcome(bool passes) { m_passes = passes; }
    void setHeld(bool held) { m_held = held; }
    [[nodiscard]] int prompts() const { return m_prompts; }
    [[nodiscard]] int cancels() const { return m_cancels; }
    [[nodiscard]] bool isWaiting() const { return m_waiting; }
    [[nodiscard]] const QString &lastReason() const { return m_lastReason; }
    // Ends the evaluation waiting with this outcome. No effect without one.
    void answer(bool passes);

    QCoro::Task<Kind> availableKind() override;
    QCoro::Task<bool> evaluate(QString reason) override;
    void cancel() override;

private:
    struct Answer;

    Kind m_kind;
    bool m_passes = false;
    bool m_held = false;
    bool m_waiting = false;
    int m_prompts = 0;
    int m_cancels = 0;
    QString m_lastReason;
    std::coroutine_handle<> m_waiter;
    bool m_outcome = false;
};
