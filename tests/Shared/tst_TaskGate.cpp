#include "Shared/TaskGate.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

namespace {

struct Log {
    std::vector<QString> through;
    int emptySlots = 0;
};

// Takes a slot, notes its name once through, and holds the slot until `release` is set.
QCoro::Task<void> holder(TaskGate &gate, QString name, int priority, std::shared_ptr<Log> log,
                         std::shared_ptr<bool> release) {
    auto turn = gate.turn(priority);
    const TaskGate::Slot slot = co_await turn;
    if (!slot) {
        ++log->emptySlots;
        co_return;
    }
    log->through.push_back(name);
    while (!*release) {
        auto tick = QCoro::sleepFor(std::chrono::milliseconds(1));
        co_await std::move(tick);
    }
}

struct Waiting {
    QString name;
    int priority;
};

} // namespace

Q_DECLARE_METATYPE(std::vector<Waiting>)

class TestTaskGate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Two hold the gate; the others wait, then go through by priority, then by arrival, only
    // as places come free.
    void waitersGoThroughByPriorityThenArrival_data() {
        QTest::addColumn<std::vector<Waiting>>("waiting");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("same priority: first come")
            << std::vector<Waiting>{{"c", 0}, {"d", 0}, {"e", 0}} << QStringList{"c", "d", "e"};
        QTest::newRow("a later one asked first")
            << std::vector<Waiting>{{"c", 0}, {"d", 0}, {"e", 5}} << QStringList{"e", "c", "d"};
        QTest::newRow("the latest ask highest")
            << std::vector<Waiting>{{"c", 1}, {"d", 2}, {"e", 0}} << QStringList{"d", "c", "e"};
    }

    void waitersGoThroughByPriorityThenArrival() {
        QFETCH(std::vector<Waiting>, waiting);
        QFETCH(QStringList, order);
        TaskGate gate(2);
        auto log = std::make_shared<Log>();
        std::vector<std::shared_ptr<bool>> releases;
        std::vector<QCoro::Task<void>> tasks;
        const auto add = [&](const QString &name, int priority) {
            releases.push_back(std::make_shared<bool>(false));
            tasks.push_back(holder(gate, name, priority, log, releases.back()));
        };
        add(QStringLiteral("a"), 0);
        add(QStringLiteral("b"), 0);
        for (const Waiting &w : waiting)
            add(w.name, w.priority);
        QCOMPARE(gate.held(), 2);
        QCOMPARE(gate.waiting(), int(waiting.size()));
        QCOMPARE(log->through.size(), std::size_t(2));

        // One place frees at a time: exactly one waiter goes through for each.
        QStringList through;
        for (int freed = 0; freed < int(waiting.size()); ++freed) {
            *releases.at(freed) = true;
            QVERIFY(QTest::qWaitFor([&] { return int(log->through.size()) == 3 + freed; }));
            QTest::qWait(20);
            QCOMPARE(int(log->through.size()), 3 + freed);
            QCOMPARE(gate.held(), 2);
            through.append(log->through.back());
        }
        QCOMPARE(through, order);
        for (const auto &release : releases)
            *release = true;
        QVERIFY(QTest::qWaitFor([&] { return gate.held() == 0; }));
    }

    // A waiter never runs inside the call that gave its place back: the one that gave it goes
    // on first.
    void aPlaceIsGivenFromTheEventLoop() {
        TaskGate gate(1);
        auto log = std::make_shared<Log>();
        auto release = std::make_shared<bool>(true);
        std::optional<TaskGate::Slot> held;
        {
            auto turn = gate.turn();
            QVERIFY(turn.await_ready());
            held = turn.await_resume();
        }
        QCoro::Task<void> waiter = holder(gate, QStringLiteral("w"), 0, log, release);
        QCOMPARE(gate.waiting(), 1);
        held.reset();
        QVERIFY(log->through.empty());
        QVERIFY(QTest::qWaitFor([&] { return log->through.size() == 1; }));
    }

    // Waiters still queued when the gate goes resume with no place, and nothing holds it.
    void waitersOfAGateThatGoesResumeEmpty() {
        auto log = std::make_shared<Log>();
        auto release = std::make_shared<bool>(false);
        std::vector<QCoro::Task<void>> tasks;
        {
            TaskGate gate(1);
            for (int i = 0; i < 3; ++i)
                tasks.push_back(holder(gate, QString::number(i), 0, log, release));
            QCOMPARE(gate.waiting(), 2);
        }
        QVERIFY(QTest::qWaitFor([&] { return log->emptySlots == 2; }));
        QCOMPARE(log->through, std::vector<QString>{QStringLiteral("0")});
        *release = true;
        QTest::qWait(20);
    }

    // A waiter given its slot is resumed later from the event loop. When the gate goes in
    // between, that waiter resumes without a slot too, like those still queued.
    void aWaiterGivenASlotResumesEmptyWhenTheGateGoes() {
        auto log = std::make_shared<Log>();
        auto release = std::make_shared<bool>(true);
        auto gate = std::make_unique<TaskGate>(1);
        std::optional<TaskGate::Slot> held;
        {
            auto turn = gate->turn();
            QVERIFY(turn.await_ready());
            held = turn.await_resume();
        }
        std::vector<QCoro::Task<void>> tasks;
        tasks.push_back(holder(*gate, QStringLiteral("given"), 1, log, release));
        tasks.push_back(holder(*gate, QStringLiteral("queued"), 0, log, release));
        QCOMPARE(gate->waiting(), 2);
        held.reset();
        // "given" has the slot and waits for the event loop; "queued" still waits its turn.
        QCOMPARE(gate->waiting(), 1);
        QCOMPARE(gate->held(), 1);
        gate.reset();
        QVERIFY(QTest::qWaitFor([&] { return log->emptySlots + int(log->through.size()) == 2; }));
        QCOMPARE(log->through, std::vector<QString>{});
        QCOMPARE(log->emptySlots, 2);
    }
};

QTEST_GUILESS_MAIN(TestTaskGate)
#include "tst_TaskGate.moc"
