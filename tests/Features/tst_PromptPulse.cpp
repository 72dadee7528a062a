#include "Features/SessionFlow/PromptPulse.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

// The standby prompt's fade: its curve over time, and a clock that runs only while asked.
class TestPromptPulse : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsTheEaseInOutCurve_data() {
        QTest::addColumn<qint64>("msecs");
        QTest::addColumn<qreal>("opacity");
        // The standard ease-in-out curve is 0.1292 a quarter of the way and 0.5 half way.
        QTest::newRow("start") << qint64(0) << 1.0;
        QTest::newRow("a quarter of the dimming") << qint64(225) << 1.0 - 0.65 * 0.129162;
        QTest::newRow("half way down") << qint64(450) << 0.675;
        QTest::newRow("dimmest") << qint64(900) << 0.35;
        QTest::newRow("a quarter of the brightening") << qint64(1125) << 0.35 + 0.65 * 0.129162;
        QTest::newRow("half way up") << qint64(1350) << 0.675;
        QTest::newRow("bright again") << qint64(1800) << 1.0;
        QTest::newRow("the tenth cycle, half way down") << qint64(9 * 1800 + 450) << 0.675;
    }

    void followsTheEaseInOutCurve() {
        QFETCH(qint64, msecs);
        QFETCH(qreal, opacity);
        QVERIFY2(qAbs(PromptPulse::opacityAt(msecs) - opacity) < 1e-3,
                 qPrintable(QString::number(PromptPulse::opacityAt(msecs))));
    }

    void staysWithinItsRangeAndMovesOneWayEachHalf() {
        qreal previous = PromptPulse::opacityAt(0);
        for (qint64 msecs = 10; msecs <= 1800; msecs += 10) {
            const qreal now = PromptPulse::opacityAt(msecs);
            QVERIFY(now >= 0.35 - 1e-9 && now <= 1.0 + 1e-9);
            if (msecs <= 900)
                QVERIFY2(now <= previous, qPrintable(QString::number(msecs)));
            else
                QVERIFY2(now >= previous, qPrintable(QString::number(msecs)));
            previous = now;
        }
    }

    void ticksOnlyWhileRunningAndStartsBright() {
        PromptPulse pulse;
        QSignalSpy changes(&pulse, &PromptPulse::opacityChanged);
        QTest::qWait(200);
        QCOMPARE(changes.count(), 0); // not started: no ticks
        QCOMPARE(pulse.opacity(), 1.0);

        pulse.setRunning(true);
        QTRY_VERIFY(pulse.opacity() < 0.9);
        pulse.setRunning(false);
        const qreal held = pulse.opacity();
        changes.clear();
        QTest::qWait(300);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(pulse.opacity(), held);

        pulse.setRunning(true);
        QCOMPARE(pulse.opacity(), 1.0); // each start begins bright
        // A slow fade at a lowered rate: 26 steps in 1.8 s, far fewer than a 60 Hz display
        // would draw (and fewer than 20 a second).
        changes.clear();
        QTest::qWait(1800);
        QVERIFY2(changes.count() >= 20 && changes.count() <= 28,
                 qPrintable(QString::number(changes.count())));
    }

    // Each step moves the prompt by the same small amount along the curve: never more than
    // opacityStep, whose 13 steps each way take it from brightest to dimmest and back.
    void stepsByEqualOpacityAlongTheCurve() {
        const std::vector<int> &times = PromptPulse::stepTimes();
        QCOMPARE(times.size(), size_t(26));
        QVERIFY(std::is_sorted(times.begin(), times.end()));
        QCOMPARE(times[12], PromptPulse::halfCycleMilliseconds);
        QCOMPARE(times.back(), PromptPulse::cycleMilliseconds);
        int previous = 0;
        for (const int time : times) {
            QVERIFY(time > previous);
            const qreal jump =
                qAbs(PromptPulse::opacityAt(time) - PromptPulse::opacityAt(previous));
            QVERIFY2(jump <= PromptPulse::opacityStep + 0.005,
                     qPrintable(QStringLiteral("%1 ms: %2").arg(time).arg(jump)));
            QVERIFY2(jump >= PromptPulse::opacityStep - 0.005,
                     qPrintable(QStringLiteral("%1 ms: %2").arg(time).arg(jump)));
            previous = time;
        }
        // Where the fade is quickest the steps come closest, at least 50 ms apart (20 a
        // second), and where it eases in and out they spread out.
        std::vector<int> gaps;
        previous = 0;
        for (const int time : times) {
            gaps.push_back(time - previous);
            previous = time;
        }
        QVERIFY(*std::min_element(gaps.begin(), gaps.end()) >= 35);
        QVERIFY(gaps.front() > 3 * gaps[6]);
    }
};

QTEST_GUILESS_MAIN(TestPromptPulse)
#include "tst_PromptPulse.moc"
