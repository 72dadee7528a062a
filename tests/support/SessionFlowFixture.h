#pragma once

#include "Features/SessionFlow/SessionFlowStore.h"
#include "Platform/VirtualClock.h"
#include "Repositories/SessionRepository.h"
#include "support/SessionRows.h"
#include "support/TestDatabase.h"

#include <QSemaphore>
#include <QTest>

#include <memory>
#include <optional>

// Keeps the database writer busy until released: a write started meanwhile waits behind it,
// so a test can act while that write is surely still in flight.
class WriterHold {
public:
    explicit WriterHold(const std::shared_ptr<DatabasePool> &writer)
        : m_gate(std::make_shared<QSemaphore>()) {
        auto wait = [gate = m_gate](SQLite::Database &) { gate->acquire(); };
        m_held.emplace(writer->write(std::move(wait)));
    }
    WriterHold(const WriterHold &) = delete;
    WriterHold &operator=(const WriterHold &) = delete;
    ~WriterHold() { release(); }

    // Lets the writer go on; returns once the held block has ended.
    void release() {
        if (!m_held)
            return;
        m_gate->release();
        auto held = std::move(*m_held);
        m_held.reset();
        if (!await(std::move(held)))
            qFatal("the held write failed");
    }

private:
    std::shared_ptr<QSemaphore> m_gate;
    std::optional<QCoro::Task<DbResult<void>>> m_held;
};

// A session store over a real temporary database and a virtual clock, with the customer's
// moves that bring a session to any step.
struct SessionFlowFixture {
    // The writing operations, each at its own step.
    enum class Write {
        completePayment,
        selectFrame,
        finishReview,
        requestFreeExtraPrint,
        completeExtraPayment,
        submitRating,
    };

    TestDatabase db;
    SessionRepository sessions{db.pool()};
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    SessionConfigSnapshot package = SessionRows::addPackage(db, QStringLiteral("Paket 5 menit"));
    QString frame = SessionRows::addFrame(db, QStringLiteral("Ceria"));
    SessionFlowStore store{&sessions, clock};

    [[nodiscard]] QString sessionId() const {
        return store.state() ? store.state()->id : QString();
    }
    [[nodiscard]] SessionStep step() const { return store.path().last(); }
    [[nodiscard]] bool isAt(SessionStep step) const {
        return !store.path().isEmpty() && store.path().last() == step;
    }

    // A column of the session's row, as text.
    [[nodiscard]] QString column(const QString &name) const {
        return db.text(
            QStringLiteral("SELECT %1 FROM sessions WHERE id = '%2'").arg(name, sessionId()));
    }
    [[nodiscard]] qint64 rowCount() const {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sessions"));
    }

    // Every insert and update of a session row fails until allowed again.
    void refuseSessionWrites() const {
        db.exec(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON sessions "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        db.exec(QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON sessions "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    void allowSessionWrites() const {
        db.exec(QStringLiteral("DROP TRIGGER refuse_insert"));
        db.exec(QStringLiteral("DROP TRIGGER refuse_update"));
    }

    // The customer's next move from the step on top (standby when the path is empty).
    // `extraPrints` answers the extra-print question: 0 declines.
    void moveOn(qint64 extraPrints = 0) {
        if (store.path().isEmpty()) {
            store.beginSession();
            return;
        }
        switch (step()) {
        case SessionStep::userInfo:
            store.submitUserInfo(QStringLiteral("Ayu"), QStringLiteral("ayu@example.com"));
            break;
        case SessionStep::duration:
            store.updateState([this](SessionState &state) { state.sessionConfig = package; });
            store.advance(SessionStep::duration);
            break;
        case SessionStep::payment:
            mustSucceed(store.completePayment(QStringLiteral("TX-1"), package.basePrice, false));
            break;
        case SessionStep::frame:
            mustSucceed(store.selectFrame(frame, QStringLiteral("Ceria")));
            break;
        case SessionStep::capture:
            await(store.setPhoto(QStringLiteral("/photos/raw-photo-1.jpg"),
                                 QStringLiteral("/photos/live-photo-1.mp4"), 0));
            store.advance(SessionStep::capture);
            break;
        case SessionStep::review:
            mustSucceed(store.finishReview());
            break;
        case SessionStep::result:
            store.advance(SessionStep::result);
            break;
        case SessionStep::extraPrint:
            if (extraPrints > 0)
                mustSucceed(store.requestExtraPrint(extraPrints));
            else
                store.declineExtraPrint();
            break;
        case SessionStep::extraPayment:
            mustSucceed(store.completeExtraPayment(package.extraPhotoPrice * extraPrints, false));
            break;
        case SessionStep::rating:
            mustSucceed(store.submitRating(5));
            break;
        }
    }

    // Starts a new session and moves it on until `target` is on top; extra prints are
    // requested on the way to the extra-print payment only.
    void walkTo(SessionStep target) {
        store.reset();
        for (int moves = 0; moves < 12 && !isAt(target); ++moves)
            moveOn(target == SessionStep::extraPayment ? 2 : 0);
        if (!isAt(target))
            qFatal("cannot walk the session to step %d", ordinal(target));
    }

    // Makes extra prints free for the running session.
    void makeExtraPrintsFree() {
        store.updateState([](SessionState &state) {
            if (state.sessionConfig)
                state.sessionConfig->extraPhotoPrice = 0;
        });
    }

    // Where each writing operation acts; the free extra prints need a free package.
    void walkToStepOf(Write write) {
        switch (write) {
        case Write::completePayment:
            walkTo(SessionStep::payment);
            break;
        case Write::selectFrame:
            walkTo(SessionStep::frame);
            break;
        case Write::finishReview:
            walkTo(SessionStep::review);
            break;
        case Write::requestFreeExtraPrint:
            walkTo(SessionStep::extraPrint);
            makeExtraPrintsFree();
            break;
        case Write::completeExtraPayment:
            walkTo(SessionStep::extraPayment);
            break;
        case Write::submitRating:
            walkTo(SessionStep::rating);
            break;
        }
    }

    [[nodiscard]] QCoro::Task<DbResult<void>> start(Write write) {
        switch (write) {
        case Write::completePayment:
            return store.completePayment(QStringLiteral("TX-1"), package.basePrice, false);
        case Write::selectFrame:
            return store.selectFrame(frame, QStringLiteral("Ceria"));
        case Write::finishReview:
            return store.finishReview();
        case Write::requestFreeExtraPrint:
            return store.requestExtraPrint(2);
        case Write::completeExtraPayment:
            return store.completeExtraPayment(30000, false);
        case Write::submitRating:
            return store.submitRating(4);
        }
        qFatal("unknown write");
    }

    static void mustSucceed(QCoro::Task<DbResult<void>> &&task) {
        const auto result = await(std::move(task));
        if (!result)
            qFatal("session write failed: %s", qPrintable(result.error().message));
    }
};
