#pragma once

#include "Database/DatabaseError.h"
#include "Features/SessionFlow/SessionState.h"
#include "Platform/MonotonicClock.h"
#include "Shared/SessionStep.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class SessionRepository;

// The one customer session in progress: its state, the path of steps the customer
// navigation shows, the deadline with its timer, and the time-up flag. Lives on the GUI
// thread. Each operation acts only at its own step (a call anywhere else does nothing and
// is no error), writes the session's row first and changes memory only once the write has
// succeeded. A write that fails is handed back and leaves state, path and flag as they were,
// so the screen can make the same call again. When the session was reset or replaced while a
// write ran, the write's result is kept in the database but memory is left to the new one.
class SessionFlowStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app's one session store comes from the container")
    // The steps as SessionStep values; the customer navigation writes it back when it pops.
    Q_PROPERTY(QList<int> path READ pathOrdinals WRITE setPathOrdinals NOTIFY pathChanged)
    Q_PROPERTY(bool isTimeUp READ isTimeUp NOTIFY isTimeUpChanged)
    // The state's deadline placed on the wall clock when it was set, for the session timer
    // on screen; invalid while there is none. The time-out itself runs on the monotonic clock.
    Q_PROPERTY(QDateTime deadline READ deadlineOnWallClock NOTIFY stateChanged)

public:
    // What a customer is owed that is still under way: a shot past its countdown until its
    // photo is recorded, and the result's delivery (the render with its upload requests, the
    // Drive link and the e-mail).
    enum class Pending { shot, delivery };
    // Counts for the session it was taken for until destroyed; see hold().
    class Hold;

    // How long the time-out at capture waits for a shot past its countdown (a camera or a
    // disk that never answers) before it goes on without the photo.
    static constexpr std::chrono::seconds shotWaitLimit{5};

    // `sessions` may be null: every operation then skips its database write. When given it
    // must outlive the store. Without a clock the store runs on the system's monotonic clock.
    explicit SessionFlowStore(const SessionRepository *sessions,
                              std::shared_ptr<MonotonicClock> clock = nullptr,
                              QObject *parent = nullptr);
    ~SessionFlowStore() override;

    [[nodiscard]] const std::optional<SessionState> &state() const { return m_state; }
    // Screens write their own fields (package, filter, mirroring, Drive folder, e-mail sent)
    // through this; it notifies only when the value really changes.
    void setState(std::optional<SessionState> state);
    // Changes the state in place when there is one, notifying once.
    template <typename Change> void updateState(Change change) {
        if (!m_state)
            return;
        SessionState changed = *m_state;
        change(changed);
        setState(std::move(changed));
    }

    [[nodiscard]] const QList<SessionStep> &path() const { return m_path; }
    void setPath(QList<SessionStep> path);
    [[nodiscard]] QList<int> pathOrdinals() const;
    // A list holding anything but a step's ordinal is refused whole.
    void setPathOrdinals(const QList<int> &ordinals);

    [[nodiscard]] bool isTimeUp() const { return m_isTimeUp; }
    [[nodiscard]] QDateTime deadlineOnWallClock() const { return m_deadlineOnWallClock; }
    [[nodiscard]] const std::shared_ptr<MonotonicClock> &clock() const { return m_clock; }

    // Reset, then the details step.
    Q_INVOKABLE void beginSession();
    // A new session (new id) with the customer's details, in memory only; then on to the
    // package step when the details step is on top.
    void submitUserInfo(const QString &name, const QString &email);
    // Appends the step after `from` when `from` is on top.
    void advance(SessionStep from);

    // At payment, with a package: writes the session's first row (base paid 0 when staff
    // skipped), then sets the paid amount and the deadline, starts the timer and moves on.
    // A payment's recording (this or completeExtraPayment) made while another runs waits for
    // it and then checks its step afresh: after a success it does nothing, after a failure
    // it runs.
    QCoro::Task<DbResult<void>> completePayment(std::optional<QString> transactionId, qint64 amount,
                                                bool skipped);
    // At frame, before time-up.
    QCoro::Task<DbResult<void>> selectFrame(QString id, QString name);
    // At any step: keeps the slot's photo and clip (no clip drops the old one). The first
    // photo held records the session folder in the row; that write may fail unnoticed.
    QCoro::Task<> setPhoto(QString photo, std::optional<QString> clip, int slot);
    // Before time-up: forgets the slot's photo and clip (their files are the caller's).
    void removePhoto(int slot);
    // At review, before time-up: forgets the slot and goes back to capture.
    void retakeFromReview(int slot);
    // At review (also after time-up, which calls it): records the chosen filter, an unknown
    // one as "none", with the mirroring, then moves on to the result.
    QCoro::Task<DbResult<void>> finishReview();
    void setRenderedFiles(std::optional<QString> composite, std::optional<QString> live);
    // At extraPrint, for at least one print: free prints are recorded at once and the path
    // goes back to the result; otherwise on to their payment.
    QCoro::Task<DbResult<void>> requestExtraPrint(qint64 count);
    void declineExtraPrint();
    // At extraPayment with prints waiting: records them (0 paid when skipped), then back to
    // the result.
    QCoro::Task<DbResult<void>> completeExtraPayment(qint64 amount, bool skipped);
    void cancelExtraPayment();
    // At rating: records the rating (1 to 5, the row refuses others) and the completion time.
    // A session is completed once: while the walk-away's completion runs this waits for it and
    // then does nothing, and a session rated already is not rated again.
    QCoro::Task<DbResult<void>> submitRating(qint64 rating);
    // Stops the timer and clears flag, state and path: back to standby. The row stays.
    Q_INVOKABLE void reset();
    // A customer who walked away: a paid session is completed as the rating's end does, with
    // no rating (a rated one is complete already), then the store is reset. A failed write
    // resets all the same; the row then stays as an abandoned session's. Before payment
    // there is no row: only the reset. A rating being written meanwhile is waited for: once
    // stored it is the completion, and only when it failed is the session completed unrated.
    QCoro::Task<> completeUnrated();

    // Marks `what` as under way for the session held now, until the hold is destroyed; null
    // without a session. The time-out at capture waits for shots, the walk-away reset for
    // deliveries.
    [[nodiscard]] std::unique_ptr<Hold> hold(Pending what);
    // Whether a hold of that kind lives for the session held now.
    [[nodiscard]] bool holds(Pending what) const;

Q_SIGNALS:
    void stateChanged();
    void pathChanged();
    void isTimeUpChanged();
    // A payment's recording ended; one waiting for it may go on.
    void paymentRecordingEnded();
    // A hold was taken or ended.
    void holdsChanged();
    // A completion's write ended (and memory followed it); one waiting for it may go on.
    void completionEnded();

private:
    // Which session an operation started for: a reset or a new session while its write
    // runs makes it stale.
    struct Ticket {
        QString sessionId;
        quint64 resets = 0;
    };

    [[nodiscard]] Ticket ticket() const;
    [[nodiscard]] bool stillHolds(const Ticket &ticket) const;
    // Starts a write of the current session's row and awaits it: the write's error, else
    // whether memory may follow it (false once the store is gone or the session was reset
    // or replaced meanwhile). Without a repository nothing is written and memory may follow.
    using RowWrite =
        std::function<QCoro::Task<DbResult<void>>(const SessionRepository &, const QString &)>;
    QCoro::Task<DbResult<bool>> writeRow(RowWrite write);
    [[nodiscard]] bool isAt(SessionStep step) const;
    void backToResult();
    QCoro::Task<DbResult<void>> addExtraPrint(qint64 count, qint64 paid);
    QCoro::Task<DbResult<void>> recordPayment(std::optional<QString> transactionId, qint64 amount,
                                              bool skipped);
    QCoro::Task<DbResult<void>> recordExtraPayment(qint64 amount, bool skipped);
    // Returns once no payment's recording runs.
    QCoro::Task<> awaitPaymentRecording();
    void endPaymentRecording();
    // Returns once no completion of that session is being written.
    QCoro::Task<> awaitCompletion(QString sessionId);
    void endCompletion(const QString &sessionId);
    void startTimer();
    // Sleeps until the deadline and then calls timeUp, holding the store weakly; ends at
    // once, doing nothing, when its token is destroyed.
    static QCoro::Task<> runTimer(QPointer<SessionFlowStore> store,
                                  std::shared_ptr<MonotonicClock> clock,
                                  MonotonicClock::TimePoint deadline, QObject *token);
    void timeUp();
    // Time is up at capture: on to review, which then finishes by itself, once a shot past
    // its countdown has its photo recorded (shotWaitLimit at most).
    void leaveCaptureOnTimeOut();
    void leaveCaptureNow();
    void release(Pending what, const QString &sessionId);
    [[nodiscard]] QHash<QString, int> &holdCounts(Pending what);
    [[nodiscard]] const QHash<QString, int> &holdCounts(Pending what) const;
    void setTimeUp(bool timeUp);

    const SessionRepository *m_sessions;
    std::shared_ptr<MonotonicClock> m_clock;
    std::optional<SessionState> m_state;
    QList<SessionStep> m_path;
    bool m_isTimeUp = false;
    QDateTime m_deadlineOnWallClock;
    quint64 m_resets = 0;
    bool m_recordingPayment = false;
    // Sessions whose completion (rated or not) is being written.
    QSet<QString> m_completing;
    // The running timer's token: destroying it cancels the timer.
    std::unique_ptr<QObject> m_timerTask;
    // Live holds by session id.
    QHash<QString, int> m_shotHolds;
    QHash<QString, int> m_deliveryHolds;
    // The time-out's wait for a shot at capture: destroying it cancels the wait's limit.
    std::unique_ptr<QObject> m_captureWait;
};

class SessionFlowStore::Hold {
public:
    Hold(QPointer<SessionFlowStore> store, Pending what, QString sessionId)
        : m_store(std::move(store)), m_what(what), m_sessionId(std::move(sessionId)) {}
    ~Hold();
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

private:
    QPointer<SessionFlowStore> m_store;
    Pending m_what;
    QString m_sessionId;
};
