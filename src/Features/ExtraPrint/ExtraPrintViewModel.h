#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class SessionFlowStore;

// The extra-print step: first the question whether the customer wants extra prints, then
// how many. The chosen count goes to the session store, which records free prints at once
// (back to the result) or opens their payment; declining moves on to the rating. Shows no
// price. Lives on the GUI thread as long as its screen; a request once begun runs to its end.
class ExtraPrintViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The customer flow builds it with the container's members")

    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    // The prints chosen, 0 to 9; the count dialog's stepper writes it.
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY saveFailedChanged)
    // "Lanjut cetak" takes touches: prints chosen and no request running.
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    Q_PROPERTY(int minimumCount READ minimumCount CONSTANT)
    Q_PROPERTY(int maximumCount READ maximumCount CONSTANT)
    Q_PROPERTY(QString askTitle READ askTitle CONSTANT)
    Q_PROPERTY(QString declineTitle READ declineTitle CONSTANT)
    Q_PROPERTY(QString acceptTitle READ acceptTitle CONSTANT)
    Q_PROPERTY(QString countTitle READ countTitle CONSTANT)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
    Q_PROPERTY(QString submitTitle READ submitTitle CONSTANT)
    Q_PROPERTY(QString failureText READ failureText CONSTANT)

public:
    // Which dialog is up: the question, or the count.
    enum class Phase { Ask, Count };
    Q_ENUM(Phase)

    static constexpr int lowestCount = 0;
    static constexpr int highestCount = 9;

    // `flow` must outlive every request; the model only holds it weakly.
    explicit ExtraPrintViewModel(SessionFlowStore *flow, QObject *parent = nullptr);
    ~ExtraPrintViewModel() override;

    [[nodiscard]] Phase phase() const { return m_phase; }
    [[nodiscard]] int count() const { return m_count; }
    // Kept within 0 to 9.
    void setCount(int count);
    [[nodiscard]] bool isSaving() const { return m_isSaving; }
    [[nodiscard]] bool saveFailed() const { return m_saveFailed; }
    [[nodiscard]] bool canSubmit() const { return m_count > 0 && !m_isSaving; }
    [[nodiscard]] static int minimumCount() { return lowestCount; }
    [[nodiscard]] static int maximumCount() { return highestCount; }
    [[nodiscard]] static QString askTitle();
    [[nodiscard]] static QString declineTitle();
    [[nodiscard]] static QString acceptTitle();
    [[nodiscard]] static QString countTitle();
    [[nodiscard]] static QString cancelTitle();
    [[nodiscard]] static QString submitTitle();
    [[nodiscard]] static QString failureText();

    // "Mau,mau,mau": on to the count dialog; the count stays as it is.
    Q_INVOKABLE void accept();
    // "Ngga dulu deh": the session moves on to the rating.
    Q_INVOKABLE void decline();
    // "Eh gak jadi ah": back to the question with the count and the failure cleared.
    Q_INVOKABLE void cancelCount();
    // Asks the store for `count` prints; nothing without prints or while a request runs.
    QCoro::Task<> submit();
    // For the screen's "Lanjut cetak".
    Q_INVOKABLE void startSubmit();

Q_SIGNALS:
    void phaseChanged();
    void countChanged();
    void isSavingChanged();
    void saveFailedChanged();
    void canSubmitChanged();

private:
    void setPhase(Phase phase);
    void setSaving(bool saving);
    void setSaveFailed(bool failed);
    void refreshCanSubmit();

    QPointer<SessionFlowStore> m_flow;
    Phase m_phase = Phase::Ask;
    int m_count = 0;
    bool m_isSaving = false;
    bool m_saveFailed = false;
    bool m_reportedCanSubmit = false;
};
