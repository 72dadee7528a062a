/*
 * Tests both MonotonicClock implementations, the real steady clock and the virtual clock advanced
 * by hand. Both are driven through sleepAndRecord, which stores how sleepUntil ended: true when
 * the deadline was reached, false when its context object went away. Shared rows run the same
 * checks on each clock. The virtual-only tests drive time with advance and count waiting wakes
 * with pendingWakes.
 */
#include "Platform/SteadyClock.h"
#include "Platform/VirtualClock.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

// Sleeps on the clock and writes down how the sleep ended.
QCoro::Task<> sleepAndRecord(MonotonicClock &clock, MonotonicClock::TimePoint deadline,
                             QObject *context, std::optional<bool> *outcome) {
    // QCoro tasks start running at once, so the sleep is registered while sleepAndRecord is still
    // being called; outcome stays unset until the sleep ends.
    auto sleep = clock.sleepUntil(deadline, context);
    *outcome = co_await std::move(sleep);
}

// Any kind other than virtual gives the steady clock.
std::unique_ptr<MonotonicClock> makeClock(const QString &kind) {
    if (kind == QStringLiteral("virtual"))
        return std::make_unique<VirtualClock>();
    return std::make_unique<SteadyClock>();
}

} // namespace

class TestMonotonicClock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bothClocks_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("steady") << QStringLiteral("steady");
        QTest::newRow("virtual") << QStringLiteral("virtual");
    }

    void deadlineAlreadyPastWakesOnTheNextTurn_data() { bothClocks_data(); }
    void deadlineAlreadyPastWakesOnTheNextTurn() {
        QFETCH(QString, kind);
        const auto clock = makeClock(kind);
        QObject context;
        std::optional<bool> outcome;
        // A deadline 5 s gone still ends with true, but only after QTRY has let the event loop
        // turn.
        sleepAndRecord(*clock, clock->now() - 5s, &context, &outcome);
        QVERIFY(!outcome.has_value()); // never from inside the call
        QTRY_COMPARE(outcome, std::optional<bool>(true));
    }

    void destroyingTheContextCancelsAtOnce_data() { bothClocks_data(); }
    void destroyingTheContextCancelsAtOnce() {
        QFETCH(QString, kind);
        const auto clock = makeClock(kind);
        auto context = std::make_unique<QObject>();
        std::optional<bool> outcome;
        sleepAndRecord(*clock, clock->now() + 1h, context.get(), &outcome);
        QVERIFY(!outcome.has_value());
        context.reset();
        // No event-loop turn is needed: destroying the context ends the sleep with false at once.
        // On the virtual clock the wake is also dropped, so advancing past the deadline leaves the
        // result false.
        QCOMPARE(outcome, std::optional<bool>(false));
        if (auto *virtualClock = dynamic_cast<VirtualClock *>(clock.get())) {
            QCOMPARE(virtualClock->pendingWakes(), 0);
            virtualClock->advance(2h);
            QCOMPARE(outcome, std::optional<bool>(false));
        }
    }

    void aContextGoneBeforeTheSleepNeverWaits() {
        VirtualClock clock;
        auto context = std::make_unique<QObject>();
        QPointer<QObject> gone(context.get());
        context.reset();
        std::optional<bool> outcome;
        // The QPointer followed the destroyed object, so gone.data() is null. The sleep then ends
        // with false at once and queues no wake.
        sleepAndRecord(clock, clock.now() + 1s, gone.data(), &outcome);
        QCOMPARE(outcome, std::optional<bool>(false));
        QCOMPARE(clock.pendingWakes(), 0);
    }

    void virtualClockWakesAtTheDeadlineAndNotBefore() {
        VirtualClock clock;
        QObject context;
        std::optional<bool> outcome;
        sleepAndRecord(clock, clock.now() + 300s, &context, &outcome);
        clock.advance(299s);
        // 299 s of 300, plus a processed event turn: one second short, nothing has woken and the
        // single wake is still queued.
        QCoreApplication::processEvents();
        QVERIFY(!outcome.has_value());
        QCOMPARE(clock.pendingWakes(), 1);
        clock.advance(1s);
        // advance runs the wake that has become due itself, so the result is true without any
        // event processing.
        QCOMPARE(outcome, std::optional<bool>(true));
        QCOMPARE(clock.pendingWakes(), 0);
    }

    void virtualClockWakesInDeadlineOrder() {
        VirtualClock clock;
        QObject context;
        QStringList woken;
        const auto start = clock.now();
        clock.wakeAt(start + 3s, &context, [&] { woken << QStringLiteral("third"); });
        clock.wakeAt(start + 1s, &context, [&] { woken << QStringLiteral("first"); });
        clock.wakeAt(start + 2s, &context, [&] { woken << QStringLiteral("second"); });
        // Two wakes share the 2 s deadline, and the one asked for first runs first. Apart from
        // that, the order of the requests does not matter.
        clock.wakeAt(start + 2s, &context, [&] { woken << QStringLiteral("second, asked later"); });
        clock.advance(10s);
        QCOMPARE(woken,
                 (QStringList{QStringLiteral("first"), QStringLiteral("second"),
                              QStringLiteral("second, asked later"), QStringLiteral("third")}));
    }

    void steadyClockSleepsAtLeastUntilTheDeadline() {
        SteadyClock clock;
        QObject context;
        std::optional<bool> outcome;
        const auto start = clock.now();
        const auto deadline = start + 40ms;
        sleepAndRecord(clock, deadline, &context, &outcome);
        QTRY_COMPARE(outcome, std::optional<bool>(true));
        // Only a lower bound is checked; the real clock may wake later than 40 ms.
        QVERIFY(clock.now() >= deadline);
    }
};

QTEST_GUILESS_MAIN(TestMonotonicClock)
#include "tst_MonotonicClock.moc"
