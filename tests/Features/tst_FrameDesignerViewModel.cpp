/*
 * Drives FrameDesignerViewModel through the test fixture to check how slots and their clones are
 * numbered, multiplied, moved and removed. It also checks zoom steps and fit, and how an overlay
 * is read, turned upright and saved. Edits made on the model are meant to show up in its placement
 * list model and slot inspector, and to flip hasChanges. Saving is checked against what the
 * fixture reads back as stored. Asynchronous calls are awaited, so later requests can be seen
 * winning over earlier ones still in flight.
 */
#include "support/FrameDesignerFixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every slot built here is 0.3 wide and 0.2 tall, so tests that vary only position and rotation
// can compare whole SlotGeometry values.
SlotGeometry at(double x, double y, double rotation = 0) {
    return SlotGeometry{x, y, 0.3, 0.2, rotation};
}

// Collects the label of each placement in model order, so a test can check numbering and order in
// one comparison.
QStringList labels(const FrameDesignerViewModel &model) {
    QStringList list;
    for (const SlotPlacement &placement : model.placements())
        list << placement.label;
    return list;
}

// A JPEG whose orientation tag says "turn 90° clockwise to show".
QByteArray jpegTurnedClockwise(QSize stored) {
    QByteArray jpeg = FrameDesignerFixture::imageBytes(stored, "jpg");
    // The segment is kept as a fixed byte table so the test needs no EXIF writer; its length field
    // must match its byte count or readers skip it.
    const QByteArray exif = QByteArray::fromHex("ffe10022"
                                                "457869660000"
                                                "4d4d002a00000008"
                                                "0001"
                                                "011200030000000100060000"
                                                "00000000");
    // Offset 2 is just after the two-byte start marker every JPEG begins with, so decoders meet
    // the orientation segment before the image data.
    jpeg.insert(2, exif);
    return jpeg;
}

} // namespace

// Each private slot is a QTest case, and each `_data` slot feeds one row per run to the slot of
// the same name without that suffix.
class TestFrameDesignerViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void labelsNumberSlotsAndTheirCopies() {
        FrameDesignerFixture f(
            {FrameDesignerFixture::slot(at(0.1, 0.1), {at(0.2, 0.2), at(0.3, 0.3)}),
             FrameDesignerFixture::slot(at(0.5, 0.5))});
        const FrameDesignerViewModel &m = *f.model;
        // A clone is labelled with its slot number and its place counted from 2, since the slot
        // itself is number 1, and labels follow list order.
        QCOMPARE(labels(m), QStringList({"1", "1 (2)", "1 (3)", "2"}));
        const auto &slots = m.slots();
        // clones[1] is the second clone and so the third placement of slot 1; label() adds a
        // "Clone" or "Slot" prefix that placement labels lack.
        QCOMPARE(m.label({slots[0].id, slots[0].clones[1].id}), QStringLiteral("Clone 1 (3)"));
        QCOMPARE(m.label({slots[1].id, std::nullopt}), QStringLiteral("Slot 2"));
        // An unknown slot id gives an empty label, and an unknown clone id under a known slot
        // gives no geometry.
        QCOMPARE(m.label({QUuid::createUuid(), std::nullopt}), QString());
        QCOMPARE(m.geometry({slots[0].id, QUuid::createUuid()}), std::nullopt);
        QCOMPARE(m.geometry({slots[0].id, slots[0].clones[0].id}), at(0.2, 0.2));
        QCOMPARE(f.model->placementModel()->rowCount(), 4);
    }

    void addSlotAppendsTheDefaultSlotSelected() {
        FrameDesignerFixture f({}, false);
        f.model->addSlot();
        QCOMPARE(f.model->slots().size(), 1u);
        // The slot that addSlot appends starts at 0.1, 0.1 and is 0.3 square with no rotation, and
        // it becomes the selection with no clone part.
        QCOMPARE(f.model->slots()[0].geometry, (SlotGeometry{0.1, 0.1, 0.3, 0.3, 0}));
        QCOMPARE(f.model->selection(), (SlotRef{f.model->slots()[0].id, std::nullopt}));
    }

    void multiplySteps_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("times");
        QTest::addColumn<double>("expected");
        // Each clone sits 0.03 further along both axes than the last: 0.5 gives 0.53, and a clone
        // of that clone gives 0.56.
        QTest::newRow("one clone of 0.5") << 0.5 << 1 << 0.53;
        QTest::newRow("a clone of the clone") << 0.5 << 2 << 0.56;
        // Positions are held at 0.95, so 0.96 comes down to it, and 0.93 plus 0.03, which would be
        // 0.96, stops there too.
        QTest::newRow("0.96 drops to the cap") << 0.96 << 1 << 0.95;
        QTest::newRow("0.93 stops at the cap") << 0.93 << 1 << 0.95;
    }

    void multiplySteps() {
        QFETCH(double, x);
        QFETCH(int, times);
        QFETCH(double, expected);
        FrameDesignerFixture f({FrameDesignerFixture::slot(SlotGeometry{x, x, 0.2, 0.1, 15})},
                               false);
        const QUuid slotId = f.model->slots()[0].id;
        for (int i = 0; i < times; ++i)
            f.model->multiply(slotId);
        const auto &clones = f.model->slots()[0].clones;
        // Size and rotation are copied unchanged, the source slot keeps its own x, and the newest
        // clone becomes the selection.
        QCOMPARE(static_cast<int>(clones.size()), times);
        const SlotGeometry last = clones.back().geometry;
        QCOMPARE(last.x, expected);
        QCOMPARE(last.y, expected);
        QCOMPARE(last.width, 0.2);
        QCOMPARE(last.height, 0.1);
        QCOMPARE(last.rotation, 15.0);
        QCOMPARE(f.model->slots()[0].geometry.x, x);
        QCOMPARE(f.model->selection(), (SlotRef{slotId, clones.back().id}));
    }

    // The id handed in may live in the very slot list the clone replaces: the screen and the
    // tests pass slots()[i].id. The new clone is selected under that slot's id all the same.
    void multiplyTakesAnIdFromTheSlotList_data() {
        // Rows pick the first and last slot, so the replaced slot sits at either end of the list.
        QTest::addColumn<int>("index");
        QTest::newRow("first slot") << 0;
        QTest::newRow("last slot") << 2;
    }

    void multiplyTakesAnIdFromTheSlotList() {
        QFETCH(int, index);
        FrameDesignerFixture f({FrameDesignerFixture::slot(at(0.1, 0.1)),
                                FrameDesignerFixture::slot(at(0.4, 0.4), {at(0.5, 0.5)}),
                                FrameDesignerFixture::slot(at(0.6, 0.6))},
                               false);
        // This local shadows the at() helper for the rest of the function.
        const auto at = static_cast<std::size_t>(index);
        const QUuid slotId = f.model->slots()[at].id;
        // The id is passed straight from slots() on purpose, as the screen does, while slotId
        // holds a copy taken beforehand for the checks.
        f.model->multiply(f.model->slots()[at].id);
        const FrameSlotLayout &slot = f.model->slots()[at];
        QCOMPARE(slot.id, slotId);
        QCOMPARE(slot.clones.size(), 1u);
        QCOMPARE(f.model->selection(), (SlotRef{slotId, slot.clones.back().id}));
        // A selection that names a clone which does not exist would give no geometry, so this
        // checks that the selected clone is really there.
        QVERIFY(f.model->geometry(*f.model->selection()));
    }

    // A save asked for while a picked overlay is still being read stores nothing; once the
    // overlay is in, the saved frame holds it at its size.
    void aSaveWaitsForAPickedOverlay() {
        // The fixture starts with no slots here, so the only change the test looks at comes from
        // the overlay.
        FrameDesignerFixture f({}, false);
        QTemporaryDir dir;
        const QString path = dir.filePath("wide.png");
        QVERIFY(FrameDesignerFixture::writeFile(
            path, FrameDesignerFixture::imageBytes({2400, 1000}, "png", true)));
        f.model->pickOverlay(QUrl::fromLocalFile(path),
                             FrameDesignerViewModel::OverlaySource::Files);
        // pickOverlay returns before the file is read, so the model is still loading when the
        // first save is asked for.
        QVERIFY(f.model->isLoadingOverlay());
        // That save fails and leaves the stored record equal to the one first opened.
        QVERIFY(!await(f.model->save()));
        QCOMPARE(f.stored().record, f.opened.record);
        // QTRY_VERIFY keeps running the event loop until the read has finished; 2400 lies within
        // the 200 to 4800 range, so the second save passes.
        QTRY_VERIFY(!f.model->isLoadingOverlay());
        QCOMPARE(f.model->width(), 2400);
        QVERIFY(await(f.model->save()));
        const FrameRecord stored = f.stored().record;
        QCOMPARE(QSize(int(stored.width), int(stored.height)), QSize(2400, 1000));
        QVERIFY(stored.frameImagePath);
        QCOMPARE(QImage(f.overlayFile()).size(), QSize(2400, 1000));
    }

    // Multiply, remove and setGeometry are each handed an id that matches nothing, and slots,
    // selection and hasChanges must all stay as they were.
    void unknownIdsChangeNothing() {
        FrameDesignerFixture f({FrameDesignerFixture::slot(at(0.1, 0.1), {at(0.2, 0.2)})}, false);
        const SlotRef selected{f.model->slots()[0].id, std::nullopt};
        f.model->setSelection(selected);
        const auto before = f.model->slots();
        f.model->multiply(QUuid::createUuid());
        f.model->remove({QUuid::createUuid(), std::nullopt});
        f.model->setGeometry({f.model->slots()[0].id, QUuid::createUuid()}, at(0.9, 0.9));
        QCOMPARE(f.model->slots(), before);
        QCOMPARE(f.model->selection(), selected);
        QVERIFY(!f.model->hasChanges());
    }

    void removeTakesASlotWithItsClonesOrOneClone() {
        FrameDesignerFixture f(
            {FrameDesignerFixture::slot(at(0.1, 0.1), {at(0.2, 0.2), at(0.3, 0.3)}),
             FrameDesignerFixture::slot(at(0.5, 0.5), {at(0.6, 0.6)})},
            false);
        // This is a copy, not a reference, because the removals below change the live list while
        // its ids are still needed.
        const auto slots = f.model->slots();
        f.model->setSelection(SlotRef{slots[1].id, std::nullopt});
        f.model->remove({slots[0].id, slots[0].clones[0].id});
        // Removing the first clone renumbers the one left, so the clone at 0.3 is now "1 (2)".
        QCOMPARE(labels(*f.model), QStringList({"1", "1 (2)", "2", "2 (2)"}));
        QCOMPARE(f.model->slots()[0].clones[0].geometry, at(0.3, 0.3));
        // The selection was slot 2, not the removed clone, yet the test expects it to be cleared.
        QCOMPARE(f.model->selection(), std::nullopt);

        // Removing a slot takes its clones with it, and what was slot 2 becomes slot 1 with its
        // own clone relabelled.
        f.model->remove({slots[0].id, std::nullopt});
        QCOMPARE(labels(*f.model), QStringList({"1", "1 (2)"}));
        QCOMPARE(f.model->slots()[0].id, slots[1].id);
        QCOMPARE(f.model->placementModel()->rowCount(), 2);
    }

    void setGeometryStoresWhatItIsGivenButNeverANonNumber() {
        FrameDesignerFixture f({FrameDesignerFixture::slot(at(0.1, 0.1), {at(0.2, 0.2)})}, false);
        const SlotRef slot{f.model->slots()[0].id, std::nullopt};
        // Values outside 0 to 1, and a rotation below -180, are stored as given; setGeometry does
        // not clamp.
        const SlotGeometry outside{-0.4, 1.7, 2.5, 0.01, -200};
        f.model->setGeometry(slot, outside);
        QCOMPARE(*f.model->geometry(slot), outside);
        QCOMPARE(f.model->slots()[0].clones[0].geometry, at(0.2, 0.2));
        // A NaN or infinite x or rotation is refused as a whole, so the geometry stays the one
        // stored above.
        for (const double bad : {qQNaN(), qInf(), -qInf()}) {
            f.model->setGeometry(slot, SlotGeometry{bad, 0.1, 0.2, 0.2, 0});
            f.model->setGeometry(slot, SlotGeometry{0.1, 0.1, 0.2, 0.2, bad});
        }
        QCOMPARE(*f.model->geometry(slot), outside);
    }

    void zoomSteps_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<double>("expected");
        // The upper limit is 2: 1.95 zoomed in stops at 2, and zooming in at 2 stays there.
        QTest::newRow("in at 1.95") << 1.95 << "in" << 2.0;
        QTest::newRow("in at 2") << 2.0 << "in" << 2.0;
        // The lower limit is 0.05; 0.4 steps out to 0.3, and 0.1 steps out to the floor of 0.05.
        QTest::newRow("out at 0.1") << 0.1 << "out" << 0.05;
        QTest::newRow("out at 0.4") << 0.4 << "out" << 0.3;
        // setZoom clamps to 0.05 to 2, so 5 gives 2 and 0 gives 0.05; NaN and infinity leave the
        // zoom where it was.
        QTest::newRow("set 5") << 0.4 << "set 5" << 2.0;
        QTest::newRow("set 0") << 0.4 << "set 0" << 0.05;
        QTest::newRow("set NaN") << 0.7 << "set nan" << 0.7;
        QTest::newRow("set infinity") << 0.7 << "set inf" << 0.7;
    }

    void zoomSteps() {
        QFETCH(double, start);
        QFETCH(QString, action);
        QFETCH(double, expected);
        FrameDesignerFixture f({}, false);
        f.model->setZoom(start);
        if (action == "in")
            f.model->zoomIn();
        else if (action == "out")
            f.model->zoomOut();
        else if (action == "set nan")
            f.model->setZoom(qQNaN());
        else if (action == "set inf")
            f.model->setZoom(qInf());
        else
            f.model->setZoom(action.mid(4).toDouble());
        QVERIFY(qAbs(f.model->zoom() - expected) < 1e-9);
    }

    void fitFindsTheZoom_data() {
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<QSizeF>("canvas");
        QTest::addColumn<double>("expected");
        // The 48 px padding is taken off each side of the canvas, leaving 1000 by 652; the smaller
        // ratio wins, 652/1200, about 0.543.
        QTest::newRow("1200 square in 1048 x 700")
            << qint64(1200) << qint64(1200) << QSizeF(1048, 700) << 652.0 / 1200;
        // No room left after the padding means fit keeps the zoom it had, 0.4.
        QTest::newRow("canvas as wide as the padding")
            << qint64(1200) << qint64(1200) << QSizeF(48, 700) << 0.4;
        QTest::newRow("canvas as tall as the padding")
            << qint64(1200) << qint64(1200) << QSizeF(700, 48) << 0.4;
        // 200 px would fit at 3.26 and is held at 2, while 48000 px would need about 0.0136 and is
        // raised to 0.05.
        QTest::newRow("small frame stops at 2")
            << qint64(200) << qint64(200) << QSizeF(1048, 700) << 2.0;
        QTest::newRow("huge frame stops at 0.05")
            << qint64(48000) << qint64(48000) << QSizeF(1048, 700) << 0.05;
        // A zero width also leaves the zoom at its starting 0.4 instead of dividing by zero.
        QTest::newRow("width 0 leaves the zoom")
            << qint64(0) << qint64(1200) << QSizeF(1048, 700) << 0.4;
    }

    void fitFindsTheZoom() {
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(QSizeF, canvas);
        QFETCH(double, expected);
        FrameDesignerFixture f({}, false);
        f.model->setWidth(width);
        f.model->setHeight(height);
        f.model->fit(canvas, 48);
        QVERIFY2(qAbs(f.model->zoom() - expected) < 1e-9,
                 qPrintable(QString::number(f.model->zoom())));
        // Rounding to thousandths pins the first row's result to 543, or 0.543.
        if (QTest::currentDataTag() == QByteArray("1200 square in 1048 x 700"))
            QCOMPARE(qRound(f.model->zoom() * 1000), 543);
    }

    // The overlay sets the frame size even when it lies outside the valid range; 5000 only raises
    // the size error and still counts as a change.
    void anOverlaySetsTheFrameSize() {
        FrameDesignerFixture f({}, false);
        QVERIFY(await(f.model->setOverlay(FrameDesignerFixture::imageBytes({3000, 5000}, "png"))));
        QCOMPARE(f.model->width(), 3000);
        QCOMPARE(f.model->height(), 5000);
        QCOMPARE(f.model->overlay().size(), QSize(3000, 5000));
        QCOMPARE(f.model->sizeError(), QStringLiteral("Width and height must be 200 to 4800 px."));
        QVERIFY(f.model->hasChanges());
    }

    void theOverlayIsTurnedUprightByItsOrientationTag() {
        FrameDesignerFixture f({}, false);
        QVERIFY(await(f.model->setOverlay(jpegTurnedClockwise({600, 400}))));
        // The picture is stored 600 wide by 400 tall, and turning it upright swaps these, so the
        // frame becomes 400 by 600.
        QCOMPARE(f.model->width(), 400);
        QCOMPARE(f.model->height(), 600);
    }

    // The fixture opens with an overlay and a width of 1200, and bytes that are not an image
    // change neither of them.
    void dataThatIsNoImageOnlySetsTheMessage() {
        FrameDesignerFixture f;
        const QImage before = f.model->overlay();
        QVERIFY(!await(f.model->setOverlay("this is not a picture")));
        QCOMPARE(f.model->errorMessage(),
                 QStringLiteral("That file isn't an image this device can read."));
        QCOMPARE(f.model->overlay(), before);
        QCOMPARE(f.model->width(), 1200);
        // A failed decode sets only the error message and does not count as an edit.
        QVERIFY(!f.model->hasChanges());
        // A later successful overlay clears the message again.
        QVERIFY(await(f.model->setOverlay(FrameDesignerFixture::imageBytes({800, 600}, "png"))));
        QCOMPARE(f.model->errorMessage(), std::nullopt);
    }

    void transparencyFollowsTheAlphaChannel_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<bool>("expected");
        QTest::newRow("JPEG") << QByteArray("jpg") << false << false;
        QTest::newRow("PNG without alpha") << QByteArray("png") << false << false;
        // An RGBA PNG counts as transparent even when every pixel is opaque, so the check goes by
        // the alpha channel and not by pixel values.
        QTest::newRow("opaque RGBA PNG") << QByteArray("png") << true << true;
    }

    void transparencyFollowsTheAlphaChannel() {
        QFETCH(QByteArray, format);
        QFETCH(bool, alpha);
        QFETCH(bool, expected);
        FrameDesignerFixture f({}, false);
        QVERIFY(!f.model->overlayHasTransparency());
        QVERIFY(await(f.model->setOverlay(
            FrameDesignerFixture::imageBytes({400, 400}, format.constData(), alpha))));
        QCOMPARE(f.model->overlayHasTransparency(), expected);
    }

    // Starting a second overlay makes the first one resolve false whatever order they finish in,
    // so the frame takes the second picture's size.
    void aLaterOverlayWinsOverAnEarlierDecode() {
        FrameDesignerFixture f({}, false);
        auto first = f.model->setOverlay(FrameDesignerFixture::imageBytes({2400, 2400}, "png"));
        auto second = f.model->setOverlay(FrameDesignerFixture::imageBytes({300, 500}, "png"));
        // The second future is awaited first, which shows its result does not wait on the earlier
        // decode.
        QVERIFY(await(std::move(second)));
        QVERIFY(!await(std::move(first)));
        QCOMPARE(f.model->width(), 300);
        QCOMPARE(f.model->height(), 500);
    }

    void removingTheOverlay() {
        FrameDesignerFixture without({}, false);
        without.model->removeOverlay();
        // Removing an overlay that is not there counts as no change.
        QVERIFY(!without.model->hasChanges());

        FrameDesignerFixture with;
        QVERIFY(with.model->hasOverlay());
        with.model->removeOverlay();
        QVERIFY(!with.model->hasOverlay());
        QVERIFY(with.model->hasChanges());
        // Removing the overlay leaves the frame size as it was opened.
        QCOMPARE(with.model->width(), 1200);
    }

    // hasChanges compares against the opened frame, not the edit history, so undoing an edit by
    // hand clears it again.
    void hasChangesComesBackWhenAnEditIsUndone() {
        FrameDesignerFixture f({FrameDesignerFixture::slot(at(0.1, 0.1))});
        QSignalSpy changes(f.model.get(), &FrameDesignerViewModel::hasChangesChanged);
        QVERIFY(!f.model->hasChanges());
        f.model->addSlot();
        QVERIFY(f.model->hasChanges());
        // addSlot selected the new slot, so removing the selection takes away exactly that slot.
        f.model->remove(*f.model->selection());
        QVERIFY(!f.model->hasChanges());
        f.model->setName(QStringLiteral("Other"));
        QVERIFY(f.model->hasChanges());
        f.model->setName(QStringLiteral("Classic strip"));
        QVERIFY(!f.model->hasChanges());
        // Four flips, on, off, on and off, give four signals, so the signal fires only when the
        // value changes.
        QCOMPARE(changes.count(), 4);
    }

    // Rows check each rule on its own and which message wins when both fail.
    void validation_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<QString>("message");
        const QString size = QStringLiteral("Width and height must be 200 to 4800 px.");
        QTest::newRow("spaces only")
            << "  \t\n " << qint64(1200) << qint64(1200) << "Name is required.";
        QTest::newRow("width 199") << "A" << qint64(199) << qint64(1200) << size;
        QTest::newRow("height 4801") << "A" << qint64(1200) << qint64(4801) << size;
        // An empty name with a 0 by 0 size reports the name, so the name is checked before the
        // size.
        QTest::newRow("name before size") << "" << qint64(0) << qint64(0) << "Name is required.";
        // Both ends of the range, 200 and 4800, are accepted.
        QTest::newRow("200 x 4800") << "A" << qint64(200) << qint64(4800) << QString();
    }

    void validation() {
        QFETCH(QString, name);
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(QString, message);
        FrameDesignerFixture f;
        f.model->setName(name);
        f.model->setWidth(width);
        f.model->setHeight(height);
        // The spy is attached after the edits so that it counts only what save itself emits.
        QSignalSpy saving(f.model.get(), &FrameDesignerViewModel::isSavingChanged);
        const bool stored = await(f.model->save());
        QCOMPARE(stored, message.isEmpty());
        QCOMPARE(f.model->errorMessageText(), message);
        if (!message.isEmpty()) {
            // A save that fails validation never enters the saving state and leaves the store as
            // it was.
            QCOMPARE(saving.count(), 0);
            QCOMPARE(f.stored().record, f.opened.record);
        }
    }

    // The slot starts with one clone, so multiply leaves two.
    void aSaveStoresTheTrimmedNameAndANewTime() {
        FrameDesignerFixture f({FrameDesignerFixture::slot(at(0.1, 0.1), {at(0.2, 0.2)})});
        f.model->setName(QStringLiteral("  Spring strip \n"));
        f.model->multiply(f.model->slots()[0].id);
        // One second is taken off to allow for clock resolution, so a fresh updatedAt is always
        // later than this.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        QVERIFY(await(f.model->save()));
        const FrameDetail stored = f.stored();
        QCOMPARE(stored.record.name, QStringLiteral("Spring strip"));
        // createdAt and the overlay path are kept from the opened record.
        QVERIFY(stored.record.updatedAt > before);
        QCOMPARE(stored.record.createdAt, f.opened.record.createdAt);
        QCOMPARE(stored.record.frameImagePath, f.opened.record.frameImagePath);
        QCOMPARE(stored.slots.size(), 1u);
        QCOMPARE(stored.slots[0].clones.size(), 2u);
        // Only the stored name is trimmed, and the editor keeps what was typed.
        QCOMPARE(f.model->name(), QStringLiteral("  Spring strip \n"));
        QVERIFY(!f.model->isSaving());
    }

    // The opened overlay file exists until the save, and the save both clears the record's path
    // and deletes the file.
    void aRemovedOverlayIsDeletedAfterTheRowsDropIt() {
        FrameDesignerFixture f;
        QVERIFY(QFile::exists(f.overlayFile()));
        f.model->removeOverlay();
        QVERIFY(await(f.model->save()));
        QCOMPARE(f.stored().record.frameImagePath, std::nullopt);
        QVERIFY(!QFile::exists(f.overlayFile()));
    }

    // Removing and then picking again reuses the frame's own image path instead of clearing it.
    void aNewOverlayAfterARemovalReplacesTheFile() {
        FrameDesignerFixture f;
        f.model->removeOverlay();
        const QByteArray picked = FrameDesignerFixture::imageBytes({900, 600}, "jpg");
        QVERIFY(await(f.model->setOverlay(picked)));
        QVERIFY(await(f.model->save()));
        QCOMPARE(f.stored().record.frameImagePath, f.opened.record.frameImagePath);
        QCOMPARE(f.stored().record.width, 900);
        // The picked JPEG is written out as PNG at the picked size.
        const QImage written(f.overlayFile(), "png");
        QCOMPARE(written.size(), QSize(900, 600));
        // Only the file named after the frame id is left in the folder, so nothing extra is left
        // behind by the removal.
        QCOMPARE(f.framesFolder(), QStringList({f.opened.record.id + ".png"}));
    }

    // Row 1 is the slot's clone, since rows list a slot and then its clones.
    void placementRowsFollowTheSelection() {
        FrameDesignerFixture f({FrameDesignerFixture::slot(at(0.1, 0.1), {at(0.2, 0.2)})}, false);
        PlacementListModel *rows = f.model->placementModel();
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        const SlotRef clone{f.model->slots()[0].id, f.model->slots()[0].clones[0].id};
        f.model->setSelection(clone);
        QCOMPARE(rows->data(rows->index(1), PlacementListModel::IsSelectedRole).toBool(), true);
        QCOMPARE(rows->data(rows->index(0), PlacementListModel::IsSelectedRole).toBool(), false);
        f.model->setGeometry(clone, at(0.7, 0.7));
        QCOMPARE(rows->data(rows->index(1), PlacementListModel::SlotXRole).toDouble(), 0.7);
        // Selection and a move together give exactly two dataChanged signals and no reset, so rows
        // change in place.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 2);
    }

    // Picks from Photos always get the same message; picks from Files tell a URL that cannot be
    // opened apart from one that cannot be read.
    void aPickThatCannotBeReadSaysWhy_data() {
        QTest::addColumn<QString>("pick");
        QTest::addColumn<bool>("photos");
        QTest::addColumn<QString>("message");
        const QString loadPhoto = QStringLiteral("Couldn't load that photo.");
        QTest::newRow("files, web address") << "web" << false << "Couldn't open that file.";
        QTest::newRow("photos, web address") << "web" << true << loadPhoto;
        QTest::newRow("files, missing") << "missing" << false << "Couldn't read that file.";
        QTest::newRow("photos, missing") << "missing" << true << loadPhoto;
        QTest::newRow("files, folder") << "folder" << false << "Couldn't read that file.";
        // The limit is 128 MiB, 134217728 bytes, and these files are one byte over it.
        QTest::newRow("files, over 128 MB") << "huge" << false << "Couldn't read that file.";
        QTest::newRow("photos, over 128 MB") << "huge" << true << loadPhoto;
    }

    void aPickThatCannotBeReadSaysWhy() {
        QFETCH(QString, pick);
        QFETCH(bool, photos);
        QFETCH(QString, message);
        FrameDesignerFixture f;
        QTemporaryDir dir;
        QUrl url;
        if (pick == "web") {
            url = QUrl(QStringLiteral("https://example.com/frame.png"));
        } else if (pick == "missing") {
            url = QUrl::fromLocalFile(dir.filePath("gone.png"));
        } else if (pick == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("folder.png"));
            url = QUrl::fromLocalFile(dir.filePath("folder.png"));
        } else {
            // Sparse: one byte past the limit costs no disk.
            QFile file(dir.filePath("huge.png"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // resize only sets the length, so the file reads as 134217729 bytes without writing
            // them.
            QVERIFY(file.resize(128LL * 1024 * 1024 + 1));
            url = QUrl::fromLocalFile(file.fileName());
        }
        QSignalSpy loaded(f.model.get(), &FrameDesignerViewModel::overlayLoaded);
        const auto source = photos ? FrameDesignerViewModel::OverlaySource::Photos
                                   : FrameDesignerViewModel::OverlaySource::Files;
        QVERIFY(!await(f.model->importOverlay(url, source)));
        QCOMPARE(f.model->errorMessage(), std::optional(message));
        // A rejected pick emits no overlayLoaded and leaves the opened overlay, size and
        // hasChanges untouched.
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(f.model->width(), 1200);
        QVERIFY(f.model->hasOverlay());
        QVERIFY(!f.model->hasChanges());
    }

    void aPickedFileAtTheLimitIsRead() {
        FrameDesignerFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath("frame.png");
        QVERIFY(FrameDesignerFixture::writeFile(
            path, FrameDesignerFixture::imageBytes({640, 960}, "png", true)));
        // The error set beforehand must be cleared by the successful import.
        f.model->setErrorMessage(QStringLiteral("Couldn't read that file."));
        QSignalSpy loaded(f.model.get(), &FrameDesignerViewModel::overlayLoaded);
        QVERIFY(await(f.model->importOverlay(QUrl::fromLocalFile(path),
                                             FrameDesignerViewModel::OverlaySource::Files)));
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(f.model->width(), 640);
        QCOMPARE(f.model->height(), 960);
        QCOMPARE(f.model->errorMessage(), std::nullopt);
        // The PNG was written with an alpha channel, so the overlay reports transparency.
        QVERIFY(f.model->overlayHasTransparency());
    }

    // The removal comes after the import starts but before it is awaited.
    void aRemovalWhileAPickIsReadWins() {
        FrameDesignerFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath("frame.png");
        QVERIFY(FrameDesignerFixture::writeFile(
            path, FrameDesignerFixture::imageBytes({640, 960}, "png")));
        auto importing = f.model->importOverlay(QUrl::fromLocalFile(path),
                                                FrameDesignerViewModel::OverlaySource::Files);
        f.model->removeOverlay();
        // The import then resolves false, and the removal stands with the size unchanged.
        QVERIFY(!await(std::move(importing)));
        QVERIFY(!f.model->hasOverlay());
        QCOMPARE(f.model->width(), 1200);
    }

    void toolbarTexts_data() {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QString>("zoomText");
        QTest::addColumn<bool>("canZoomIn");
        QTest::addColumn<bool>("canZoomOut");
        QTest::newRow("opening") << 0.4 << "40%" << true << true;
        // Zoom text is rounded to whole percent, so 12.5% shows as 13%.
        QTest::newRow("half up") << 0.125 << "13%" << true << true;
        // At the limits, 0.05 cannot zoom out and 2 cannot zoom in.
        QTest::newRow("smallest") << 0.05 << "5%" << true << false;
        QTest::newRow("largest") << 2.0 << "200%" << false << true;
    }

    void toolbarTexts() {
        QFETCH(double, zoom);
        QFETCH(QString, zoomText);
        QFETCH(bool, canZoomIn);
        QFETCH(bool, canZoomOut);
        FrameDesignerFixture f;
        f.model->setZoom(zoom);
        QCOMPARE(f.model->zoomText(), zoomText);
        QCOMPARE(f.model->canZoomIn(), canZoomIn);
        QCOMPARE(f.model->canZoomOut(), canZoomOut);
    }

    void placementRowsAndRemovalTexts() {
        FrameDesignerFixture f({FrameDesignerFixture::slot(SlotGeometry{0.1, 0.1, 0.125, 0.3, 0}),
                                FrameDesignerFixture::slot(SlotGeometry{0.5, 0.5, 0.3, 0.05, 0},
                                                           {SlotGeometry{0.6, 0.6, 0.2, 0.2, 0}})});
        PlacementListModel *rows = f.model->placementModel();
        QCOMPARE(rows->rowCount(), 3);
        const auto row = [rows](int r, PlacementListModel::Role role) {
            return rows->data(rows->index(r), role).toString();
        };
        QCOMPARE(row(0, PlacementListModel::TitleRole), QStringLiteral("Slot 1"));
        // The summary gives width and height as percentages, with width 0.125 rounded to 13%.
        QCOMPARE(row(0, PlacementListModel::SummaryRole), QStringLiteral("13% \u00D7 30%"));
        QCOMPARE(row(1, PlacementListModel::MultiplyLabelRole), QStringLiteral("Multiply slot 2"));
        QCOMPARE(row(1, PlacementListModel::SummaryRole), QStringLiteral("30% \u00D7 5%"));
        QCOMPARE(row(2, PlacementListModel::TitleRole), QStringLiteral("2 (2)"));
        // The refs come from the opened record, whose ids the model keeps.
        const SlotRef slot{f.opened.slots[1].id, std::nullopt};
        const SlotRef clone{f.opened.slots[1].id, f.opened.slots[1].clones[0].id};
        QCOMPARE(f.model->removalTitle(slot), QStringLiteral("Remove slot?"));
        QCOMPARE(f.model->removalMessage(slot),
                 QStringLiteral("Slot 2 and its clones will be removed."));
        QCOMPARE(f.model->removalTitle(clone), QStringLiteral("Remove clone?"));
        QCOMPARE(f.model->removalMessage(clone), QStringLiteral("Clone 2 (2) will be removed."));
    }

    void theInspectorWritesThroughTheModel() {
        FrameDesignerFixture f({FrameDesignerFixture::slot(SlotGeometry{0.1, 0.2, 0.3, 0.4, 10})});
        SlotInspector *inspector = f.model->inspector();
        QVERIFY(!inspector->isShown());
        // With nothing selected the inspector is hidden, reads 0, and setX writes nothing to the
        // slot.
        QCOMPARE(inspector->x(), 0.0);
        inspector->setX(50);
        QCOMPARE(f.model->geometry({f.opened.slots[0].id, std::nullopt})->x, 0.1);
        QSignalSpy changed(inspector, &SlotInspector::changed);
        f.model->setSelection(SlotRef{f.opened.slots[0].id, std::nullopt});
        // At least one changed signal is required, since selecting may refresh several fields.
        QVERIFY(changed.count() >= 1);
        QVERIFY(inspector->isShown());
        QCOMPARE(inspector->title(), QStringLiteral("Slot 1"));
        QCOMPARE(inspector->removeTitle(), QStringLiteral("Remove slot"));
        // The inspector shows fractions as percent, so y of 0.2 reads 20.
        QCOMPARE(inspector->y(), 20.0);
        QCOMPARE(inspector->rotation(), 10.0);
        // A height of 1 percent is 0.01, which the test expects raised to 0.05, unlike
        // setGeometry, which stored 0.01 as given.
        inspector->setHeight(1);
        // A rotation is passed on as typed, not wrapped into a turn.
        inspector->setRotation(-725.5);
        const SlotGeometry g = *f.model->geometry({f.opened.slots[0].id, std::nullopt});
        QCOMPARE(g.height, 0.05);
        QCOMPARE(g.rotation, -725.5);
        QCOMPARE(inspector->height(), 5.0);
    }
};

// QTEST_GUILESS_MAIN runs every slot under a QCoreApplication, and the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestFrameDesignerViewModel)
#include "tst_FrameDesignerViewModel.moc"
