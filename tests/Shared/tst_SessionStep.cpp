/*
 * Pins the session flow enum. Each of the ten steps has a fixed ordinal, a place in
 * allSessionSteps, a screen title and a successor from next, with rating last. The metaobject key
 * names must match the enumerator names, and following next from userInfo must visit
 * allSessionSteps in order and then stop.
 */
#include "Shared/SessionStep.h"

#include <QMetaEnum>
#include <QTest>

class TestSessionStep : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stepsInFlowOrder_data() {
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("title");
        // Ordinals run from 0 to 9 in flow order. Payment and extraPayment share one title.
        QTest::newRow("userInfo") << 0 << int(SessionStep::userInfo) << "Kenalan dulu yuk!";
        QTest::newRow("duration") << 1 << int(SessionStep::duration)
                                  << "Eits pilih waktu sesi dulu";
        QTest::newRow("payment") << 2 << int(SessionStep::payment) << "Selangkah lagi menuju seru!";
        QTest::newRow("frame") << 3 << int(SessionStep::frame) << "Cari frame yang kamu banget";
        QTest::newRow("capture") << 4 << int(SessionStep::capture) << "Siap, pose, cekrek!";
        QTest::newRow("review") << 5 << int(SessionStep::review) << "Lihat lagi fotomu";
        QTest::newRow("result") << 6 << int(SessionStep::result) << "Bawa pulang momenmu";
        QTest::newRow("extraPrint")
            << 7 << int(SessionStep::extraPrint) << "Mau cetak foto tambahan?";
        QTest::newRow("extraPayment")
            << 8 << int(SessionStep::extraPayment) << "Selangkah lagi menuju seru!";
        QTest::newRow("rating") << 9 << int(SessionStep::rating)
                                << "Terima kasih telah menggunakan Kilapo";
    }

    void stepsInFlowOrder() {
        QFETCH(int, ordinal);
        QFETCH(int, step);
        QFETCH(QString, title);
        const auto value = static_cast<SessionStep>(step);
        QCOMPARE(::ordinal(value), ordinal);
        QCOMPARE(allSessionSteps.at(ordinal), value);
        QCOMPARE(::title(value), title);
        // Only the last step, rating at 9, has no successor.
        if (ordinal < 9)
            QCOMPARE(next(value), std::optional(allSessionSteps.at(ordinal + 1)));
        else
            QCOMPARE(next(value), std::nullopt);
    }

    void screensNameTheStepsAsTheCodeDoes() {
        const QMetaEnum names = QMetaEnum::fromType<SessionStep>();
        QStringList keys;
        for (const SessionStep step : allSessionSteps)
            keys << QString::fromLatin1(names.valueToKey(ordinal(step)));
        QCOMPARE(keys, (QStringList{"userInfo", "duration", "payment", "frame", "capture", "review",
                                    "result", "extraPrint", "extraPayment", "rating"}));
    }

    void nextWalksTheWholeFlow() {
        QList<SessionStep> walked{SessionStep::userInfo};
        // Follows next until it returns nullopt. The walk must end and match allSessionSteps
        // exactly, with no step skipped or repeated.
        while (auto following = next(walked.last()))
            walked << *following;
        QCOMPARE(walked, QList<SessionStep>(allSessionSteps.begin(), allSessionSteps.end()));
        // Result leads to extraPrint, not straight to rating.
        QCOMPARE(next(SessionStep::result), std::optional(SessionStep::extraPrint));
    }
};

QTEST_GUILESS_MAIN(TestSessionStep)
#include "tst_SessionStep.moc"
