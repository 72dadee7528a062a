/*
 * Tests ReviewViewModel directly, with no QML: where its selection and mirroring start from the
 * session, how choices go into the session store but not into the database until a save, and the
 * order in which a load reports the frame, the overlay, the filtered previews and the photos. It
 * also covers when a retake is refused and what an accepted one deletes, and how finish saves
 * once, reports a refusal, and keeps running after the model is gone. ReviewFixture provides the
 * store, the database and the model. A WriterHold keeps a save pending so the saving state can be
 * checked.
 */
#include "Features/Review/ReviewViewModel.h"
#include "support/ReviewFixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// How the session stands when the view model is built.
enum class Start { noSession, nothingChosen, sepia, unknownFilter, mirroringOff };

// What keeps a retake from happening.
enum class Refusal { slotWithoutPhoto, timeUp, saving, reviewNotOnTop };

} // namespace

// Each data-driven test reads its cases from the matching _data slot, one row at a time.
class TestReviewViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsFromTheSessionsChoice_data() {
        QTest::addColumn<Start>("start");
        QTest::addColumn<int>("selectedIndex");
        QTest::addColumn<bool>("mirrored");
        // With no session the model falls back to the first filter with mirroring on.
        QTest::newRow("no session: the first filter, mirrored") << Start::noSession << 0 << true;
        QTest::newRow("nothing chosen yet") << Start::nothingChosen << 0 << true;
        // "sepia" is at index 2 of the filter list.
        QTest::newRow("sepia is the third filter") << Start::sepia << 2 << true;
        // "sparkle" is not one of the filters, so the index falls back to 0 rather than failing.
        QTest::newRow("an unknown filter gives the first") << Start::unknownFilter << 0 << true;
        QTest::newRow("mirroring off as stored") << Start::mirroringOff << 0 << false;
    }

    void startsFromTheSessionsChoice() {
        QFETCH(Start, start);
        QFETCH(int, selectedIndex);
        QFETCH(bool, mirrored);
        ReviewFixture f;
        // atReview already builds a model. The store is changed afterwards and makeModel builds a
        // new model, so that one reads the changed state.
        f.atReview();
        switch (start) {
        case Start::noSession:
            f.store.reset();
            break;
        case Start::nothingChosen:
            break;
        case Start::sepia:
            f.store.updateState([](SessionState &s) { s.filterId = QStringLiteral("sepia"); });
            break;
        case Start::unknownFilter:
            f.store.updateState([](SessionState &s) { s.filterId = QStringLiteral("sparkle"); });
            break;
        case Start::mirroringOff:
            f.store.updateState([](SessionState &s) { s.mirrored = false; });
            break;
        }
        // A copy of the state taken before the build, so any write made by the constructor would
        // show up in the comparison.
        const std::optional<SessionState> before = f.store.state();
        f.makeModel();
        QCOMPARE(f.model->selectedIndex(), selectedIndex);
        QCOMPARE(f.model->mirrored(), mirrored);
        // There are ten filters in all, so the valid indexes run from 0 to 9.
        QCOMPARE(f.model->filters().size(), size_t(10));
        QVERIFY(!f.model->isSaving());
        QVERIFY(!f.model->saveFailed());
        // Building it writes nothing back.
        QCOMPARE(f.store.state(), before);
        // Only the no-session row goes on to test loading.
        if (start != Start::noSession)
            return;
        // Without a session there is nothing to load.
        QSignalSpy frames(f.model.get(), &ReviewViewModel::frameChanged);
        QSignalSpy filtered(f.model.get(), &ReviewViewModel::filteredChanged);
        f.load();
        QVERIFY(!f.model->hasFrame());
        // Neither signal fires, so nothing was loaded from the store that was reset.
        QCOMPARE(frames.count() + filtered.count(), 0);
    }

    void choicesGoIntoTheSessionAtOnce_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("selectedIndex");
        QTest::addColumn<std::optional<QString>>("stateFilter");
        QTest::addColumn<bool>("stateMirrored");
        QTest::addColumn<int>("indexSignals");
        // -1 and 10 lie outside 0 to 9. Both are ignored and leave the stored filter unset.
        QTest::newRow("select -1 changes nothing")
            << "select -1" << 0 << std::optional<QString>() << true << 0;
        QTest::newRow("select 10 changes nothing")
            << "select 10" << 0 << std::optional<QString>() << true << 0;
        QTest::newRow("select 3 chooses invert")
            << "select 3" << 3 << std::optional(QStringLiteral("invert")) << true << 1;
        // Selecting the filter already selected emits no index signal, yet "none" is still written
        // into the store.
        QTest::newRow("select of the chosen filter writes it back")
            << "select 0" << 0 << std::optional(QStringLiteral("none")) << true << 0;
        // Turning mirroring off writes the current filter as well, so the stored filter is "none"
        // rather than unset.
        QTest::newRow("mirroring off keeps the chosen filter")
            << "mirror off" << 0 << std::optional(QStringLiteral("none")) << false << 0;
    }

    void choicesGoIntoTheSessionAtOnce() {
        QFETCH(QString, action);
        QFETCH(int, selectedIndex);
        QFETCH(std::optional<QString>, stateFilter);
        QFETCH(bool, stateMirrored);
        QFETCH(int, indexSignals);
        ReviewFixture f;
        f.atReview();
        QSignalSpy indices(f.model.get(), &ReviewViewModel::selectedIndexChanged);
        QSignalSpy deadlines(f.model.get(), &ReviewViewModel::deadlineChanged);
        QSignalSpy retakes(f.model.get(), &ReviewViewModel::retakeSlotsChanged);
        QSignalSpy mirrors(f.model.get(), &ReviewViewModel::mirroredChanged);
        if (action.startsWith(QLatin1String("select")))
            f.model->select(action.section(QLatin1Char(' '), 1).toInt());
        else
            f.model->setMirrored(false);
        QCOMPARE(f.model->selectedIndex(), selectedIndex);
        QCOMPARE(indices.count(), indexSignals);
        QCOMPARE(f.model->mirrored(), stateMirrored);
        // mirroredChanged fires once only in the row that turns mirroring off.
        QCOMPARE(mirrors.count(), stateMirrored ? 0 : 1);
        QCOMPARE(f.store.state()->filterId, stateFilter);
        QCOMPARE(f.store.state()->mirrored, stateMirrored);
        // The write-back touches neither the timer nor the retake chips.
        QCOMPARE(deadlines.count(), 0);
        QCOMPARE(retakes.count(), 0);
        // The model's deadline still matches the store's deadline on the wall clock, so the choice
        // did not move the timer.
        QCOMPARE(f.model->deadlineValue().toDateTime(), f.store.deadlineOnWallClock());
        // Nothing reaches the database before the save.
        QCOMPARE(f.column(QStringLiteral("filter_id")), QString());
    }

    void loadSetsFrameThenOverlayThenFilteredPreviews() {
        ReviewFixture f;
        f.atReview(2);
        f.model->select(7);
        QStringList order;
        // note(label) returns a slot that appends the label, so `order` records the signals in the
        // order they arrive.
        const auto note = [&order](const char *what) {
            return [&order, what] { order << QString::fromLatin1(what); };
        };
        // `this` is the context object, so these connections are dropped together with the test
        // object.
        connect(f.model.get(), &ReviewViewModel::frameChanged, this, note("frame"));
        connect(f.model.get(), &ReviewViewModel::overlayChanged, this, note("overlay"));
        connect(f.model.get(), &ReviewViewModel::filteredChanged, this, note("filtered"));
        connect(f.model.get(), &ReviewViewModel::photosChanged, this, note("photos"));
        QVERIFY(f.model->photos().isEmpty());
        f.load();
        // The frame and overlay come before the filtered previews, and the panel's photos come
        // last because they are taken from those previews.
        QCOMPARE(order, (QStringList{"frame", "overlay", "filtered", "photos"}));
        QCOMPARE(f.model->frame()->record.id, f.frame);
        QCOMPARE(f.model->frameSize(), QSizeF(1200, 1800));
        QCOMPARE(f.model->frameSlots().size(), 2);
        // The overlay at most 800 on its longer side, the photos at most 360.
        QCOMPARE(f.model->overlay().size(), QSize(533, 800));
        QCOMPARE(f.model->filtered().size(), 10);
        for (const PhotoFilter &filter : PhotoFilter::all()) {
            const QMap<int, QImage> previews = f.model->filtered().value(filter.id);
            // Each filter has a preview for each of the two slots, keyed 0 and 1.
            QCOMPARE(previews.keys(), (QList<int>{0, 1}));
            QCOMPARE(previews.value(0).size(), QSize(360, 270));
        }
        // The chosen filter's previews are the panel's photos.
        QCOMPARE(f.model->photos().value(1).cacheKey(),
                 f.model->filtered().value(QStringLiteral("vintage")).value(1).cacheKey());
        // photoImages uses the slot numbers as string keys, "0" and "1".
        QCOMPARE(f.model->photoImages().keys(), (QStringList{"0", "1"}));
        QCOMPARE(f.model->filteredImages().size(), 10);
        // Filters differ in colour: the grayscale preview of a teal still is grey.
        const QColor mono =
            f.model->filtered().value(QStringLiteral("grayscale")).value(0).pixelColor(10, 10);
        // In the grayscale preview the red, green and blue values are within 2 of one another at
        // this pixel.
        QVERIFY(qAbs(mono.red() - mono.green()) <= 2 && qAbs(mono.green() - mono.blue()) <= 2);
        const QColor plain =
            f.model->filtered().value(QStringLiteral("none")).value(0).pixelColor(10, 10);
        // The unfiltered preview keeps its colour, with green more than 40 above red.
        QVERIFY(plain.green() > plain.red() + 40);
    }

    void choosingAndMirroringRenderNothing() {
        ReviewFixture f;
        f.atReview(2);
        f.load();
        QSignalSpy filtered(f.model.get(), &ReviewViewModel::filteredChanged);
        QSignalSpy photos(f.model.get(), &ReviewViewModel::photosChanged);
        // The sepia preview's cacheKey is taken before any change, so it can be compared after the
        // select.
        const qint64 sepia = f.model->filtered().value(QStringLiteral("sepia")).value(0).cacheKey();
        f.model->setMirrored(false);
        f.model->setMirrored(true);
        // Mirroring leaves the photos as they are, because the mirroring is left to the view.
        QCOMPARE(photos.count(), 0);
        f.model->select(2);
        // Choosing a filter swaps the photos once, to the sepia preview already rendered, and
        // filteredChanged never fires.
        QCOMPARE(photos.count(), 1);
        QCOMPARE(f.model->photos().value(0).cacheKey(), sepia);
        QCOMPARE(filtered.count(), 0);
    }

    void aSecondLoadReadsNothing() {
        ReviewFixture f;
        f.atReview(2);
        f.load();
        const qint64 before = f.model->photos().value(0).cacheKey();
        // Were anything read again, the frame would be gone and the photos missing.
        f.db.exec(QStringLiteral("UPDATE frames SET name = 'Lain'"));
        QVERIFY(QFile::remove(f.photoFile(0)));
        QSignalSpy frames(f.model.get(), &ReviewViewModel::frameChanged);
        QSignalSpy filtered(f.model.get(), &ReviewViewModel::filteredChanged);
        f.load();
        // The second load emits neither signal and keeps the frame name and photo from the first.
        QCOMPARE(frames.count() + filtered.count(), 0);
        QCOMPARE(f.model->frame()->record.name, QStringLiteral("Ceria"));
        QCOMPARE(f.model->photos().value(0).cacheKey(), before);
    }

    void aMissingFrameStillLoadsThePhotos() {
        ReviewFixture f;
        f.atReview(2);
        // With the frames table empty, the session's frame cannot be found.
        f.db.exec(QStringLiteral("DELETE FROM frames"));
        f.load();
        QVERIFY(!f.model->hasFrame());
        QVERIFY(f.model->overlay().isNull());
        // Without a frame the photos still load, while the overlay and slot list stay empty.
        QCOMPARE(f.model->photos().keys(), (QList<int>{0, 1}));
        QCOMPARE(f.model->frameSlots(), QVariantList());
    }

    void retakeRefuses_data() {
        QTest::addColumn<Refusal>("refusal");
        // Rows: four conditions under which retake must change nothing.
        QTest::newRow("a slot without a photo") << Refusal::slotWithoutPhoto;
        QTest::newRow("after time-up") << Refusal::timeUp;
        QTest::newRow("while saving") << Refusal::saving;
        QTest::newRow("with the result on top") << Refusal::reviewNotOnTop;
    }

    void retakeRefuses() {
        QFETCH(Refusal, refusal);
        ReviewFixture f;
        f.atReview(2);
        // Slot 1 has a photo, so in every row except the first, the refusal comes from the
        // condition and not from the slot.
        int slot = 1;
        // Declared outside the switch, so the hold and the pending save outlive their case and are
        // released only after the checks.
        std::optional<WriterHold> hold;
        std::optional<QCoro::Task<>> finishing;
        switch (refusal) {
        case Refusal::slotWithoutPhoto:
            // With two slots only 0 and 1 have photos, so slot 2 has nothing to retake.
            slot = 2;
            QCOMPARE(f.model->retakeSlots(), (QList<int>{0, 1}));
            break;
        case Refusal::timeUp: {
            // The store's own save fails, so review stays on screen with the time up.
            f.refuseSessionWrites();
            QSignalSpy slotsChanged(f.model.get(), &ReviewViewModel::retakeSlotsChanged);
            f.runOutOfTime();
            QVERIFY(f.store.isTimeUp());
            // Time running out empties the retake slots and reports it once.
            QCOMPARE(slotsChanged.count(), 1);
            QVERIFY(f.model->retakeSlots().isEmpty());
            break;
        }
        case Refusal::saving:
            hold.emplace(f.db.pool());
            // Under the hold, finish stays pending and the model is saving, and the retake slots
            // are empty while it saves.
            finishing.emplace(f.model->finish());
            QVERIFY(f.model->isSaving());
            QVERIFY(f.model->retakeSlots().isEmpty());
            break;
        case Refusal::reviewNotOnTop:
            // A saved review stays below the result, its photos still in the session.
            await(f.model->finish());
            QVERIFY(f.isAt(SessionStep::result));
            QCOMPARE(f.model->retakeSlots(), (QList<int>{0, 1}));
            break;
        }
        const SessionStep onTop = f.step();
        QCOMPARE(onTop,
                 refusal == Refusal::reviewNotOnTop ? SessionStep::result : SessionStep::review);
        // The step, the session's photo keys and every slot's photo and clip files must all come
        // through the retake as they were.
        f.model->retake(slot);
        QCOMPARE(f.step(), onTop);
        QCOMPARE(f.store.state()->photos.keys(), (QList<int>{0, 1}));
        for (int s = 0; s < 2; ++s) {
            QVERIFY(QFile::exists(f.photoFile(s)));
            QVERIFY(QFile::exists(f.clipFile(s)));
        }
        if (finishing) {
            // Releasing the hold lets the pending save complete before the test ends.
            hold.reset();
            await(std::move(*finishing));
            // The chips come back only with a failed save; this one moved on.
            QVERIFY(f.isAt(SessionStep::result));
        }
    }

    void retakeDeletesTheSlotsFilesAndReturnsToTheCamera_data() {
        QTest::addColumn<bool>("photoStillThere");
        QTest::newRow("photo and clip") << true;
        // This row deletes the photo before the retake, so the retake must cope with a file that
        // is already gone.
        QTest::newRow("the photo already gone") << false;
    }

    void retakeDeletesTheSlotsFilesAndReturnsToTheCamera() {
        QFETCH(bool, photoStillThere);
        ReviewFixture f;
        // Three slots, so retaking the middle one leaves a slot on each side.
        f.atReview(3);
        if (!photoStillThere)
            QVERIFY(QFile::remove(f.photoFile(1)));
        f.model->retake(1);
        QVERIFY(f.isAt(SessionStep::capture));
        QVERIFY(!QFile::exists(f.photoFile(1)));
        QVERIFY(!QFile::exists(f.clipFile(1)));
        // Slot 1 leaves both the photos map and the liveClips map, while keys 0 and 2 stay.
        QCOMPARE(f.store.state()->photos.keys(), (QList<int>{0, 2}));
        QCOMPARE(f.store.state()->liveClips.keys(), (QList<int>{0, 2}));
        // The other slots keep their files.
        QVERIFY(QFile::exists(f.photoFile(0)) && QFile::exists(f.clipFile(2)));
    }

    void finishSavesTheChoiceAndMovesOn() {
        ReviewFixture f;
        f.atReview();
        // Index 4 is "saturate". The database stores mirrored as the text "0" when it is off.
        f.model->select(4);
        f.model->setMirrored(false);
        await(f.model->finish());
        QVERIFY(f.isAt(SessionStep::result));
        QCOMPARE(f.column(QStringLiteral("filter_id")), QStringLiteral("saturate"));
        QCOMPARE(f.column(QStringLiteral("mirrored")), QStringLiteral("0"));
        QVERIFY(!f.model->isSaving());
        QVERIFY(!f.model->saveFailed());
    }

    void finishTwiceWritesOnce() {
        ReviewFixture f;
        f.atReview();
        // The trigger adds one row to row_writes for each UPDATE on sessions, which counts the
        // writes made to the database.
        f.db.exec(QStringLiteral("CREATE TABLE row_writes (n INTEGER)"));
        f.db.exec(QStringLiteral("CREATE TRIGGER count_writes AFTER UPDATE ON sessions "
                                 "BEGIN INSERT INTO row_writes VALUES (1); END"));
        QSignalSpy saving(f.model.get(), &ReviewViewModel::isSavingChanged);
        std::optional<QCoro::Task<>> first;
        {
            WriterHold hold(f.db.pool());
            first.emplace(f.model->finish());
            QVERIFY(f.model->isSaving());
            // This second finish returns while the hold is still in place, so it does not wait on
            // a write, and isSavingChanged has fired only once.
            await(f.model->finish());
            QCOMPARE(saving.count(), 1);
        }
        await(std::move(*first));
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM row_writes")), 1);
        // Two changes in all, saving on and then off, and only one UPDATE despite two calls to
        // finish.
        QCOMPARE(saving.count(), 2);
        QVERIFY(f.isAt(SessionStep::result));
    }

    void aRefusedSaveStaysOnReviewUntilOneSucceeds() {
        ReviewFixture f;
        f.atReview();
        f.model->select(1);
        f.refuseSessionWrites();
        await(f.model->finish());
        // The refused save sets saveFailed and clears isSaving. The session stays at review with
        // both chips.
        QVERIFY(f.model->saveFailed());
        QVERIFY(!f.model->isSaving());
        QVERIFY(f.isAt(SessionStep::review));
        QCOMPARE(f.model->retakeSlots(), (QList<int>{0, 1}));
        // A later choice does not clear the line; only a successful save does.
        f.model->select(2);
        QVERIFY(f.model->saveFailed());
        f.allowSessionWrites();
        await(f.model->finish());
        QVERIFY(!f.model->saveFailed());
        QVERIFY(f.isAt(SessionStep::result));
        // Index 2 is "sepia", the last choice made before the save that succeeded.
        QCOMPARE(f.column(QStringLiteral("filter_id")), QStringLiteral("sepia"));
    }

    void finishAwayFromReviewWritesNothingAndShowsNoError() {
        ReviewFixture f;
        f.atReview();
        // With the session reset there is no review to save, so finish returns with no write and
        // no failure.
        f.store.reset();
        await(f.model->finish());
        QVERIFY(!f.model->saveFailed());
        QVERIFY(!f.model->isSaving());
    }

    void timeUpOnReviewSavesTheLastChoiceAndMovesOn() {
        ReviewFixture f;
        f.atReview();
        // Index 7 is "vintage". With mirroring off, the store's own save at time-up must record
        // both choices.
        f.model->select(7);
        f.model->setMirrored(false);
        QSignalSpy slotsChanged(f.model.get(), &ReviewViewModel::retakeSlotsChanged);
        f.runOutOfTime();
        QVERIFY(f.model->retakeSlots().isEmpty());
        // At least once, because time running out can report the slots more than once.
        QVERIFY(slotsChanged.count() >= 1);
        QTRY_VERIFY(f.isAt(SessionStep::result));
        QCOMPARE(f.column(QStringLiteral("filter_id")), QStringLiteral("vintage"));
        QCOMPARE(f.column(QStringLiteral("mirrored")), QStringLiteral("0"));
        // The view model was not told: it shows no save of its own.
        QVERIFY(!f.model->isSaving());
        QVERIFY(!f.model->saveFailed());
    }

    void finishOutlivesItsScreen() {
        ReviewFixture f;
        f.atReview();
        // Index 9 is "fade", the last filter.
        f.model->select(9);
        std::optional<QCoro::Task<>> finishing;
        {
            WriterHold hold(f.db.pool());
            finishing.emplace(f.model->finish());
            // The model is destroyed while its save is still pending under the hold.
            f.model.reset();
        }
        // The task still runs to the end and saves "fade", even though the model that started it
        // is gone.
        await(std::move(*finishing));
        QVERIFY(f.isAt(SessionStep::result));
        QCOMPARE(f.column(QStringLiteral("filter_id")), QStringLiteral("fade"));
    }

    void texts() {
        ReviewFixture f;
        f.atReview();
        QCOMPARE(f.model->stepTitle(), QStringLiteral("Lihat lagi fotomu"));
        QCOMPARE(f.model->heading(), QStringLiteral("Sesuaikan suasananya"));
        QCOMPARE(f.model->finishTitle(), QStringLiteral("Sempurna"));
        QCOMPARE(f.model->saveErrorText(), QStringLiteral("Pilihanmu belum tersimpan. Coba lagi."));
        // filterList gives each filter as a map. The entry at index 7 carries the id "vintage" and
        // the label a screen reader uses.
        const QVariantMap vintage = f.model->filterList().at(7).toMap();
        QCOMPARE(vintage.value(QStringLiteral("id")).toString(), QStringLiteral("vintage"));
        QCOMPARE(vintage.value(QStringLiteral("accessibleLabel")).toString(),
                 QStringLiteral("Filter Vintage"));
    }
};

// Runs each private slot in turn. Unlike the view test, no init or cleanup runs between them.
QTEST_MAIN(TestReviewViewModel)
#include "tst_ReviewViewModel.moc"
