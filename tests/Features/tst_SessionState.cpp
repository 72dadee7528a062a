/*
 * Checks SessionState's defaults and its equality operator, plus SessionConfigSnapshot's equality
 * and hash. aState builds one fully filled sample state. Each data row copies it and changes
 * exactly one of the twenty fields, so every row proves that operator== reads that field. The
 * defaults test pins which fields start as empty optionals and which start with a set value.
 */
#include "Features/SessionFlow/SessionState.h"

#include <QTest>

namespace {
// Fills enough fields that changing any single one yields a different state. sessionConfig is set,
// so resetting it in row 4 counts as a change, and photos and liveClips each already hold slot 0.
SessionState aState() {
    SessionState state;
    state.id = QStringLiteral("0b7f0d3e-4a4c-4bb8-9f4e-5d7c2a1b9e10");
    state.name = QStringLiteral("Ayu");
    state.email = QStringLiteral("ayu@example.com");
    state.sessionConfig =
        SessionConfigSnapshot{QStringLiteral("p1"), QStringLiteral("5 menit"), 300, 35000, 15000};
    state.photos = {{0, QStringLiteral("/s/raw-photo-1.jpg")}};
    state.liveClips = {{0, QStringLiteral("/s/live-photo-1.mp4")}};
    return state;
}
} // namespace

class TestSessionState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A default state has mirrored on, every counter at zero and emailSent off, and every optional
    // field listed here must be empty.
    void aNewStateStartsEmpty() {
        const SessionState state;
        QCOMPARE(state.mirrored, true);
        QCOMPARE(state.emailSent, false);
        QCOMPARE(state.totalPaid, 0);
        QCOMPARE(state.extraPrintCount, 0);
        QCOMPARE(state.extraPrintAmount, 0);
        QVERIFY(state.photos.isEmpty());
        QVERIFY(state.liveClips.isEmpty());
        QVERIFY(!state.sessionConfig && !state.deadline && !state.paymentTransactionId &&
                !state.frameId && !state.filterId && !state.extraPrintRequest &&
                !state.compositePath && !state.liveVideoPath && !state.driveFolderId &&
                !state.rating);
    }

    // Row "field n" carries the zero-based index n-1 that selects a case in the switch below, so
    // the loop bound of 20 has to match the number of cases.
    void equalityLooksAtEveryField_data() {
        QTest::addColumn<int>("field");
        for (int field = 0; field < 20; ++field)
            QTest::addRow("field %d", field + 1) << field;
    }

    // Changing any one of the twenty fields makes the states differ.
    void equalityLooksAtEveryField() {
        QFETCH(int, field);
        const SessionState original = aState();
        SessionState changed = original;
        // The untouched copy must compare equal first, or the inequality checked at the end would
        // prove nothing.
        QCOMPARE(changed, original);
        switch (field) {
        case 0:
            changed.id = QStringLiteral("other");
            break;
        case 1:
            changed.name = QStringLiteral("Budi");
            break;
        case 2:
            changed.email = QStringLiteral("budi@example.com");
            break;
        case 3:
            // aState sets a config, so resetting it turns the field from present to absent.
            changed.sessionConfig.reset();
            break;
        case 4:
            changed.deadline = MonotonicClock::TimePoint(std::chrono::seconds(5));
            break;
        case 5:
            changed.paymentTransactionId = QStringLiteral("TX-1");
            break;
        case 6:
            // aState leaves totalPaid at its default of 0, so 35000 differs.
            changed.totalPaid = 35000;
            break;
        case 7:
            changed.frameId = QStringLiteral("f1");
            break;
        case 8:
            changed.filterId = QStringLiteral("sepia");
            break;
        case 9:
            changed.mirrored = false;
            break;
        case 10:
            // Adds slot 1 beside the existing slot 0, so the maps differ in size.
            changed.photos.insert(1, QStringLiteral("/s/raw-photo-2.jpg"));
            break;
        // Only the location stored for one slot's clip differs.
        case 11:
            changed.liveClips[0] = QStringLiteral("/t/live-photo-1.mp4");
            break;
        case 12:
            changed.extraPrintCount = 1;
            break;
        case 13:
            changed.extraPrintAmount = 15000;
            break;
        case 14:
            changed.extraPrintRequest = 2;
            break;
        case 15:
            changed.compositePath = QStringLiteral("/s/frame-composite.jpg");
            break;
        case 16:
            changed.liveVideoPath = QStringLiteral("/s/live-photo.mp4");
            break;
        case 17:
            changed.driveFolderId = QStringLiteral("drive-1");
            break;
        case 18:
            changed.emailSent = true;
            break;
        case 19:
            changed.rating = 5;
            break;
        }
        // A negated == is used, so the check depends on operator== alone.
        QVERIFY(!(changed == original));
    }

    // Two snapshots that differ only in basePrice must compare unequal. Copies must compare equal
    // and hash alike, as QHash keys need.
    void snapshotsOfOnePackageBeforeAndAfterAPriceChangeDiffer() {
        const SessionConfigSnapshot before{QStringLiteral("p1"), QStringLiteral("5 menit"), 300,
                                           35000, 15000};
        SessionConfigSnapshot after = before;
        after.basePrice = 40000;
        QVERIFY(!(before == after));
        QCOMPARE(before, SessionConfigSnapshot(before));
        QCOMPARE(qHash(before), qHash(SessionConfigSnapshot(before)));
    }
};

QTEST_GUILESS_MAIN(TestSessionState)
#include "tst_SessionState.moc"
