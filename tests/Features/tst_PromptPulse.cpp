#include "Features/SessionFlow/PromptPulse.h"

#include <QSignalSpy>
#include <QTest>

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
        // A slow fade at a lowered rate: far fewer steps than a 60 Hz display would draw.
        changes.clear();
        QTest::qWait(1000);
        QVERIFY2(changes.count() > 5 && changes.count() <= PromptPulse::framesPerSecond + 2,
                 qPrintable(QString::number(changes.count())));
    }
};

QTEST_GUILESS_MAIN(TestPromptPulse)
#include "tst_PromptPulse.moc"
