#pragma once

#include "Database/DatabaseError.h"
#include "DesignSystem/Components/PixelAlertLook.h"
#include "Features/AdminGuard/AdminGuardViewModel.h"
#include "Features/Payment/PaymentFailure.h"
#include "Features/Payment/PaymentPurpose.h"
#include "Platform/MonotonicClock.h"
#include "Services/Backend/Payment.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

class AdminAuthService;
class PaymentService;
class SessionFlowStore;

// One QRIS payment, from the payment screen's opening until its outcome is recorded in the
// customer session: creates the payment, shows its QR code, asks its status every third
// second, watches its window and records the result. Also carries the customer's cancel,
// the retry, the staff skip and the restart. Serves the session's payment and the payment
// for extra prints. Lives on the GUI thread as long as its screen.
//
// The payment window is measured on the session store's monotonic clock from the moment
// the payment arrived, so a change of the wall clock neither ends nor stretches it. Only one
// recording runs at a time, and a payment the backend reported paid is never dropped
// without staff: a held paid recording is re-submitted by the retry and by the staff skip.
class PaymentViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The customer flow builds it with the container's members")

    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    // Why the attempt ended; meaningful in the Failed phase only.
    Q_PROPERTY(PaymentFailures::Failure failure READ failureValue NOTIFY phaseChanged)
    Q_PROPERTY(QImage qrImage READ qrImage NOTIFY qrImageChanged)
    Q_PROPERTY(bool hasQrImage READ hasQrImage NOTIFY qrImageChanged)
    Q_PROPERTY(int attempt READ attempt NOTIFY attemptChanged)
    Q_PROPERTY(bool asksCancel READ asksCancel WRITE setAsksCancel NOTIFY asksCancelChanged)
    Q_PROPERTY(bool showsAdminGuard READ showsAdminGuard WRITE setShowsAdminGuard NOTIFY
                   showsAdminGuardChanged)
    Q_PROPERTY(PaymentPurposes::Purpose purpose READ purpose CONSTANT)
    Q_PROPERTY(qint64 amount READ amount NOTIFY derivedChanged)
    Q_PROPERTY(QString reference READ reference NOTIFY derivedChanged)
    // A paid payment whose recording failed is held: its restart needs the staff unlock.
    Q_PROPERTY(bool holdsPaidCompletion READ holdsPaidCompletion NOTIFY pendingCompletionChanged)
    Q_PROPERTY(bool isCompleting READ isCompleting NOTIFY isCompletingChanged)
    // Nobody waits on the booth here: the payment ended unpaid and nothing about it is still
    // in flight. The walk-away reset may then return the booth to standby.
    Q_PROPERTY(bool nobodyWaits READ nobodyWaits NOTIFY nobodyWaitsChanged)

    // What the screen shows, chosen here by purpose, phase and failure.
    Q_PROPERTY(int stepOrdinal READ stepOrdinal CONSTANT)
    Q_PROPERTY(QString headline READ headline NOTIFY phaseChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY phaseChanged)
    Q_PROPERTY(bool offersRetry READ offersRetry NOTIFY phaseChanged)
    Q_PROPERTY(QString retryTitle READ retryTitle NOTIFY phaseChanged)
    Q_PROPERTY(QString restartTitle READ restartTitle CONSTANT)
    Q_PROPERTY(QString summaryTitle READ summaryTitle NOTIFY phaseChanged)
    // [{label, value}, …]: the summary's two fixed rows.
    Q_PROPERTY(QVariantList orderRows READ orderRows NOTIFY derivedChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY derivedChanged)
    Q_PROPERTY(QString amountText READ amountText NOTIFY derivedChanged)
    Q_PROPERTY(QString qrTitle READ qrTitle CONSTANT)
    Q_PROPERTY(QString instructions READ instructions CONSTANT)
    Q_PROPERTY(QString statusText READ statusText NOTIFY phaseChanged)
    Q_PROPERTY(KilapoTones::Tone statusTone READ statusTone NOTIFY phaseChanged)
    // The cancel link takes taps only while the QR code waits, and is hidden once paid.
    Q_PROPERTY(bool canAskCancel READ canAskCancel NOTIFY phaseChanged)
    Q_PROPERTY(bool showsCancelLink READ showsCancelLink NOTIFY phaseChanged)
    Q_PROPERTY(QString cancelLinkText READ cancelLinkText CONSTANT)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
    Q_PROPERTY(QString cancelMessage READ cancelMessage CONSTANT)
    Q_PROPERTY(QString keepPayingTitle READ keepPayingTitle CONSTANT)
    Q_PROPERTY(QString confirmCancelTitle READ confirmCancelTitle CONSTANT)
    // The staff hotspot opens the unlock overlay in every phase but Paid.
    Q_PROPERTY(bool takesStaffHotspot READ takesStaffHotspot NOTIFY phaseChanged)

public:
    enum class Phase { Creating, Waiting, Paid, Failed };
    Q_ENUM(Phase)

    // What a recording hands the session store, held for the retry when it fails.
    struct Completion {
        std::optional<QString> transactionId;
        qint64 amount = 0;
        bool skipped = false;

        friend bool operator==(const Completion &, const Completion &) = default;
    };

    // Without a window a payment shows this many seconds left.
    static constexpr int idleSeconds = 300;
    static constexpr std::chrono::milliseconds tick{1000};
    static constexpr int ticksPerCheck = 3;
    static constexpr std::chrono::milliseconds paidPause{1200};

    // `flow`, `payments` and `adminAuth` must outlive the model; `adminAuth` unlocks the
    // staff skip.
    PaymentViewModel(SessionFlowStore *flow, PaymentService *payments, PaymentPurpose purpose,
                     AdminAuthService *adminAuth = nullptr, QObject *parent = nullptr);
    ~PaymentViewModel() override;

    [[nodiscard]] Phase phase() const { return m_phase; }
    // The payment the phase carries (Waiting and Paid).
    [[nodiscard]] const std::optional<Payment> &payment() const { return m_payment; }
    [[nodiscard]] std::optional<PaymentFailure> failure() const { return m_failure; }
    [[nodiscard]] PaymentFailure failureValue() const {
        return m_failure.value_or(PaymentFailure::Unavailable);
    }
    [[nodiscard]] const QImage &qrImage() const { return m_qrImage; }
    [[nodiscard]] bool hasQrImage() const { return !m_qrImage.isNull(); }
    [[nodiscard]] int attempt() const { return m_attempt; }
    [[nodiscard]] bool asksCancel() const { return m_asksCancel; }
    void setAsksCancel(bool asks);
    [[nodiscard]] bool showsAdminGuard() const { return m_showsAdminGuard; }
    // Hiding the overlay (it was cancelled) also drops a restart that waited for it.
    void setShowsAdminGuard(bool shows);
    [[nodiscard]] PaymentPurpose purpose() const { return m_purpose; }
    [[nodiscard]] const std::optional<Completion> &pendingCompletion() const { return m_pending; }
    [[nodiscard]] bool holdsPaidCompletion() const { return m_pending && !m_pending->skipped; }
    [[nodiscard]] bool isCompleting() const { return m_completing; }
    // Whether a status request is awaiting its answer.
    [[nodiscard]] bool isChecking() const { return m_checks > 0; }
    // Failed, cancelled, expired or never created, with no recording held or running and no
    // status answer awaited.
    [[nodiscard]] bool nobodyWaits() const;

    // Whole Rupiah to pay: the package's base price for a session, the waiting prints times
    // the package's price per print for extra prints; 0 without them.
    [[nodiscard]] qint64 amount() const;
    // "KLP-" and the session id's first four characters upper-cased, then " / " and the
    // package's label; parts without their source are left out.
    [[nodiscard]] QString reference() const;

    // Whole seconds left on the payment at `now`, rounded up, never below 0; idleSeconds
    // while there is no payment.
    [[nodiscard]] int remaining(MonotonicClock::TimePoint now) const;
    // The share of the payment window left at `now`: 1 when it arrived, 0 at its end and
    // below 0 after; 1 while there is no payment or the window is empty.
    [[nodiscard]] double progress(MonotonicClock::TimePoint now) const;
    Q_INVOKABLE int remainingNow() const;
    Q_INVOKABLE double progressNow() const;

    [[nodiscard]] int stepOrdinal() const;
    [[nodiscard]] QString headline() const;
    [[nodiscard]] QString failureMessage() const;
    [[nodiscard]] bool offersRetry() const;
    [[nodiscard]] QString retryTitle() const;
    [[nodiscard]] QString restartTitle() const;
    [[nodiscard]] QString summaryTitle() const;
    [[nodiscard]] QVariantList orderRows() const;
    [[nodiscard]] QString totalText() const;
    [[nodiscard]] QString amountText() const;
    [[nodiscard]] QString qrTitle() const;
    [[nodiscard]] QString instructions() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] KilapoTones::Tone statusTone() const;
    [[nodiscard]] bool canAskCancel() const { return m_phase == Phase::Waiting; }
    [[nodiscard]] bool showsCancelLink() const { return m_phase != Phase::Paid; }
    [[nodiscard]] QString cancelLinkText() const;
    [[nodiscard]] QString cancelTitle() const;
    [[nodiscard]] QString cancelMessage() const;
    [[nodiscard]] QString keepPayingTitle() const;
    [[nodiscard]] QString confirmCancelTitle() const;
    [[nodiscard]] bool takesStaffHotspot() const { return m_phase != Phase::Paid; }
    // The QR card's time left, "04:59", for now on the model's clock.
    Q_INVOKABLE QString countdownNow() const;
    // The staff hotspot's long press: closes the cancel dialog and opens the unlock overlay;
    // nothing once paid.
    Q_INVOKABLE void askStaffUnlock();
    // A new model for one opening of the unlock card, owned by `owner`.
    Q_INVOKABLE AdminGuardViewModel *makeGuardModel(QObject *owner) const;

    // Creates the payment when there is none yet, then ticks once a second until it ends or
    // the loop is stopped.
    QCoro::Task<> run();
    // The screen's task: stops a loop already running and runs afresh. Called when shown and
    // whenever `attempt` changes.
    Q_INVOKABLE void start();
    // Stops the loop (the screen was covered or went away); a recording still finishes.
    Q_INVOKABLE void stop();
    // Re-submits the held recording, or starts a fresh payment; nothing while a recording
    // runs.
    Q_INVOKABLE void retry();
    // Ends a waiting payment as cancelled.
    Q_INVOKABLE void cancel();
    // Staff skip: waits for a status answer already asked for, then records the step as
    // skipped with nothing paid, or re-submits a held paid recording; nothing once paid or
    // while a recording runs.
    QCoro::Task<> skip();
    // The restart of the failure panel: leaves the payment without recording anything. With
    // a held paid recording it asks for the staff unlock first; nothing once paid or while a
    // recording runs.
    Q_INVOKABLE void abandon();
    // The staff overlay's unlock: completes the restart that asked for it, else skips.
    Q_INVOKABLE void staffUnlocked();

Q_SIGNALS:
    void phaseChanged();
    void qrImageChanged();
    void attemptChanged();
    void asksCancelChanged();
    void showsAdminGuardChanged();
    void derivedChanged();
    void pendingCompletionChanged();
    void isCompletingChanged();
    // A status request received its answer and the model acted on it.
    void checkFinished();
    void nobodyWaitsChanged();

private:
    // Records `completion` through the store (its own coroutine, so a recording begun goes
    // on whatever becomes of the model).
    static QCoro::Task<DbResult<void>> record(QPointer<SessionFlowStore> flow,
                                              PaymentPurpose purpose, Completion completion);
    QCoro::Task<> loop(QPointer<QObject> token);
    QCoro::Task<> create();
    // Asks the status of `payment` and acts on the answer. The last ask, at the end of the
    // window, expires the payment unless it was paid.
    QCoro::Task<> check(Payment payment, bool last);
    QCoro::Task<> complete(Completion completion);
    // A paid answer for `payment`: the pause, then its recording.
    QCoro::Task<> completePaid(Payment payment);

    [[nodiscard]] bool isWaitingFor(const Payment &payment) const;
    [[nodiscard]] std::optional<MonotonicClock::TimePoint> windowEnd() const;
    void setPhase(Phase phase, std::optional<Payment> payment = std::nullopt,
                  std::optional<PaymentFailure> failure = std::nullopt);
    void fail(PaymentFailure failure) { setPhase(Phase::Failed, std::nullopt, failure); }
    void setQrImage(QImage image);
    void setPending(std::optional<Completion> pending);
    void setCompleting(bool completing);
    void leave();
    void reportNobodyWaits();

    QPointer<SessionFlowStore> m_flow;
    PaymentService *m_payments;
    const PaymentPurpose m_purpose;
    QPointer<AdminAuthService> m_adminAuth;
    std::shared_ptr<MonotonicClock> m_clock;

    Phase m_phase = Phase::Creating;
    std::optional<Payment> m_payment;
    std::optional<PaymentFailure> m_failure;
    QImage m_qrImage;
    int m_attempt = 0;
    bool m_asksCancel = false;
    bool m_showsAdminGuard = false;
    std::optional<Completion> m_pending;
    bool m_completing = false;
    int m_checks = 0; // status requests awaiting their answer
    bool m_restartAfterUnlock = false;
    // The payment of this attempt and when it arrived, on the monotonic clock: a cancel ends
    // the phase, but a paid answer for this payment still counts.
    std::optional<Payment> m_current;
    MonotonicClock::TimePoint m_arrival{};
    MonotonicClock::Duration m_window{};
    // The running loop's token: destroying it ends the loop's sleep.
    std::unique_ptr<QObject> m_loopToken;
    bool m_reportedNobodyWaits = false;
};
