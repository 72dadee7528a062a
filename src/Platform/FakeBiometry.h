#pragma once

#include "Platform/Biometry.h"

// A biometry for tests: offers the kind it is given and answers evaluations with the
// outcome it is given, counting the prompts it was asked to show.
class FakeBiometry final : public Biometry {
    Q_OBJECT

public:
    explicit FakeBiometry(Kind kind = Kind::none, QObject *parent = nullptr);

    void setKind(Kind kind) { m_kind = kind; }
    void setOutcome(bool passes) { m_passes = passes; }
    [[nodiscard]] int prompts() const { return m_prompts; }
    [[nodiscard]] const QString &lastReason() const { return m_lastReason; }

    QCoro::Task<Kind> availableKind() override;
    QCoro::Task<bool> evaluate(QString reason) override;
    void cancel() override {}

private:
    Kind m_kind;
    bool m_passes = false;
    int m_prompts = 0;
    QString m_lastReason;
};
