/*
 * Drives FrameDesignerViewModel::save() against a real database and storage folder from
 * FrameDesignerFixture, and checks that a save either writes everything or leaves everything as
 * opened. EditedFrame opens a frame with one slot and one clone and records its overlay bytes. It
 * then renames the frame, moves the slot, adds a slot and sets a 1600 × 1000 red overlay, so every
 * save writes both rows and the overlay file. Each failure is forced from outside the model: an
 * SQLite trigger that refuses updates, a folder or a plain file in the overlay's way, or a
 * symbolic link. verifyUntouched checks the stored state and verifyEditsKept checks the model.
 */
#include "support/FrameDesignerFixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Lists each slot's geometry followed by its clones' geometries, in stored order, so two details
// compare as one list of geometries with no ids involved.
std::vector<SlotGeometry> geometries(const FrameDetail &detail) {
    std::vector<SlotGeometry> all;
    for (const FrameSlotLayout &slot : detail.slots) {
        all.push_back(slot.geometry);
        for (const FrameSlotLayout::Clone &clone : slot.clones)
            all.push_back(clone.geometry);
    }
    return all;
}

const SlotGeometry first{0.1, 0.1, 0.3, 0.2, 0};
const SlotGeometry firstClone{0.5, 0.5, 0.3, 0.2, 12};

// An opened frame with one slot and a clone, edited in every way a save writes: name, size
// through a new overlay, a moved slot and a new slot.
struct EditedFrame : FrameDesignerFixture {
    // The overlay file's contents as opened, read before setOverlay so verifyUntouched can show
    // the file was never rewritten.
    QByteArray storedOverlay;

    EditedFrame() : FrameDesignerFixture({slot(first, {firstClone})}) {
        storedOverlay = overlayBytes();
        model->setName(QStringLiteral("Renamed"));
        model->setGeometry({model->slots()[0].id, std::nullopt},
                           SlotGeometry{0.4, 0.4, 0.2, 0.2, 30});
        model->addSlot();
        // setOverlay completes asynchronously. qFatal stops the whole run because every test here
        // assumes the overlay edit is in place.
        if (!await(model->setOverlay(imageBytes({1600, 1000}, "png", true, Qt::red))))
            qFatal("overlay not taken");
    }

    // The frame row, its slots and its overlay file are as they were opened, and nothing
    // else lies in frames/.
    void verifyUntouched() const {
        // The record, the geometries and the file bytes must all match the opened frame.
        const FrameDetail now = stored();
        QCOMPARE(now.record, opened.record);
        QCOMPARE(geometries(now), geometries(opened));
        QCOMPARE(overlayBytes(), storedOverlay);
        // Exactly one file may remain, named after the frame id; a staged copy left beside it
        // would fail this.
        QCOMPARE(framesFolder(), QStringList({opened.record.id + QStringLiteral(".png")}));
    }

    // Every edit is still in the model, ready for another try.
    void verifyEditsKept() const {
        QCOMPARE(
            model->errorMessage(),
            QStringLiteral("Couldn't save the frame. Your changes are still here; try again."));
        QVERIFY(!model->isSaving());
        QCOMPARE(model->name(), QStringLiteral("Renamed"));
        QCOMPARE(model->width(), 1600);
        QCOMPARE(model->slots().size(), 2u);
        QVERIFY(model->hasChanges());
    }
};

} // namespace

class TestFrameDesignerSave : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aNewOverlayReplacesTheStoredFileOnlyWithTheRows() {
        EditedFrame f;
        QVERIFY(await(f.model->save()));
        const FrameDetail now = f.stored();
        QCOMPARE(now.record.name, QStringLiteral("Renamed"));
        QCOMPARE(now.record.width, 1600);
        // The stored path is unchanged while the file behind it now holds the new 1600 × 1000
        // image, so the overlay is replaced under the same name.
        QCOMPARE(now.record.frameImagePath, f.opened.record.frameImagePath);
        QCOMPARE(now.slots.size(), 2u);
        const QImage written(f.overlayFile(), "png");
        QCOMPARE(written.size(), QSize(1600, 1000));
        QCOMPARE(written.pixelColor(10, 10), QColor(Qt::red));
        QCOMPARE(f.framesFolder(), QStringList({f.opened.record.id + QStringLiteral(".png")}));
        QCOMPARE(f.model->errorMessage(), std::nullopt);
    }

    void aRefusedRowWriteLeavesRowAndOverlayAsTheyWere() {
        EditedFrame f;
        // RAISE(ABORT) makes every UPDATE of frames fail, so the row write of the save fails.
        f.db.exec(QStringLiteral("CREATE TRIGGER refuse_frames BEFORE UPDATE ON frames "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY(!await(f.model->save()));
        f.verifyUntouched();
        f.verifyEditsKept();

        // Nothing is lost for the next try.
        f.db.exec(QStringLiteral("DROP TRIGGER refuse_frames"));
        QVERIFY(await(f.model->save()));
        QCOMPARE(f.stored().record.name, QStringLiteral("Renamed"));
        QCOMPARE(QImage(f.overlayFile(), "png").size(), QSize(1600, 1000));
    }

    void aFailedRenamePutsTheOpenedRowsBack() {
        EditedFrame f;
        // A folder where the overlay should be: the staged file cannot take its name.
        QVERIFY(QFile::remove(f.overlayFile()));
        // A non-empty directory now sits at the overlay name, so the staged file cannot be renamed
        // into place. The stored rows must still equal the opened ones, and the directory stays.
        QVERIFY(QDir().mkpath(f.overlayFile() + QStringLiteral("/kept")));
        QVERIFY(!await(f.model->save()));
        const FrameDetail now = f.stored();
        QCOMPARE(now.record, f.opened.record);
        QCOMPARE(geometries(now), geometries(f.opened));
        QVERIFY(QFileInfo(f.overlayFile()).isDir());
        QCOMPARE(f.framesFolder(), QStringList({f.opened.record.id + QStringLiteral(".png")}));
        f.verifyEditsKept();
    }

    void aLinkAtTheOverlayNameIsReplacedNotFollowed() {
        EditedFrame f;
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("precious.txt"));
        {
            QFile file(outside);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        }
        QVERIFY(QFile::remove(f.overlayFile()));
        // The link points at a file outside storage. The save must replace the link itself: the
        // outside file keeps its "keep me" bytes, and a real PNG sits at the overlay name.
        QVERIFY(QFile::link(outside, f.overlayFile()));
        QVERIFY(await(f.model->save()));
        QFile file(outside);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep me"));
        QVERIFY(!QFileInfo(f.overlayFile()).isSymLink());
        QCOMPARE(QImage(f.overlayFile(), "png").size(), QSize(1600, 1000));
    }

    void aSaveWhileSavingIsRefused() {
        EditedFrame f;
        // The AFTER UPDATE trigger adds a row for each updated frames row, so frame_writes counts
        // how many saves reached the table.
        f.db.exec(QStringLiteral("CREATE TABLE frame_writes (n INTEGER)"));
        f.db.exec(QStringLiteral("CREATE TRIGGER count_frames AFTER UPDATE ON frames "
                                 "BEGIN INSERT INTO frame_writes VALUES (1); END"));
        QSignalSpy saved(f.model.get(), &FrameDesignerViewModel::saved);
        auto firstSave = f.model->save();
        QVERIFY(f.model->isSaving());
        // A second save() during the first resolves false, and startSave() adds nothing either.
        // After the first save ends, the 50 ms wait gives any further save time to land before the
        // count must be exactly 1.
        QVERIFY(!await(f.model->save()));
        f.model->startSave();
        QVERIFY(await(std::move(firstSave)));
        QTRY_COMPARE(saved.count(), 1);
        QTest::qWait(50);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM frame_writes")), 1);
        QCOMPARE(saved.count(), 1);
        QCOMPARE(f.model->errorMessage(), std::nullopt);
    }

    void aFailedOverlayWriteChangesNothing() {
        EditedFrame f;
        // frames/ refuses new files: the staged copy cannot be made.
        const QString folder = f.storage.filePath(QStringLiteral("frames"));
        QVERIFY(QFile::remove(f.overlayFile()));
        // frames/ is swapped for a plain file, so the staged copy cannot be created. The record
        // must stay as opened, and the blocker is still a file afterwards.
        QVERIFY(QDir().rmdir(folder));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!await(f.model->save()));
        QCOMPARE(f.stored().record, f.opened.record);
        QVERIFY(QFileInfo(folder).isFile());
        f.verifyEditsKept();
    }

    void theModelGoingAwayMidSaveStillFinishesTheFiles() {
        EditedFrame f;
        auto saving = f.model->save();
        // The view model is destroyed while its save is pending. The returned future must still
        // complete, with the row and overlay written and no staged file left beside it.
        f.model.reset();
        QVERIFY(await(std::move(saving)));
        QCOMPARE(f.stored().record.width, 1600);
        QCOMPARE(QImage(f.overlayFile(), "png").size(), QSize(1600, 1000));
        QCOMPARE(f.framesFolder(), QStringList({f.opened.record.id + QStringLiteral(".png")}));
    }
};

QTEST_GUILESS_MAIN(TestFrameDesignerSave)
#include "tst_FrameDesignerSave.moc"
