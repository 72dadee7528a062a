/*
 * Checks how FrameRepository stores a frame and its slot layout. Top-level slots and their clones
 * share frame_slots, where parent_slot_id links a clone to its slot and position orders siblings.
 * saveWithSlots writes a whole FrameDetail and replaces a stored frame's slots; findWithSlots and
 * listWithSlots rebuild the layout. The tests check both the rebuilt objects and the raw rows,
 * read with slotRows, scalar queries and a statement trace. The Fixture adds a category first
 * because a frame must name a stored one.
 */
#include "Database/StoredDate.h"
#include "Repositories/CategoryRepository.h"
#include "Repositories/FrameRepository.h"
#include "support/TestDatabase.h"

#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <limits>

namespace {
// Fixed UTC instant with milliseconds, so the stored created_at text can be compared exactly.
const QDateTime created(QDate(2024, 3, 1), QTime(9, 30, 0, 125), Qt::UTC);

// One raw frame_slots row; parent is empty for a top-level slot and holds the slot's row id for a
// clone.
struct SlotRow {
    qint64 id = 0;
    std::optional<qint64> parent;
    qint64 position = 0;
    SlotGeometry geometry;
};

// Rows of frame_slots in the order they were written (row id order).
std::vector<SlotRow> slotRows(const TestDatabase &db, const QString &frameId) {
    // Runs the query on a pool connection and reads columns by their index in the SELECT list.
    auto rows = db.pool()->readSync([&](SQLite::Database &d) {
        SQLite::Statement q(d, "SELECT id, parent_slot_id, position, x, y, width, height, rotation "
                               "FROM frame_slots WHERE frame_id = ? ORDER BY id");
        q.bind(1, frameId.toStdString());
        std::vector<SlotRow> listed;
        while (q.executeStep()) {
            SlotRow row{q.getColumn(0).getInt64(), std::nullopt, q.getColumn(2).getInt64(),
                        SlotGeometry{q.getColumn(3).getDouble(), q.getColumn(4).getDouble(),
                                     q.getColumn(5).getDouble(), q.getColumn(6).getDouble(),
                                     q.getColumn(7).getDouble()}};
            // A NULL parent_slot_id marks a top-level slot.
            if (!q.getColumn(1).isNull())
                row.parent = q.getColumn(1).getInt64();
            listed.push_back(row);
        }
        return listed;
    });
    return rows.value();
}

// Every slot and clone gets a new random id, so the ids read back can be checked against these.
FrameSlotLayout slot(SlotGeometry geometry, std::vector<SlotGeometry> clones = {}) {
    FrameSlotLayout layout{QUuid::createUuid(), geometry, {}};
    for (const SlotGeometry &clone : clones)
        layout.clones.push_back({QUuid::createUuid(), clone});
    return layout;
}

// y is derived as x/2 with a fixed size: g(0.4) is {0.4, 0.2, 0.25, 0.2, 0}. Distinct x values
// therefore give distinct geometries for order checks.
SlotGeometry g(double x, double rotation = 0) {
    return SlotGeometry{x, x / 2, 0.25, 0.2, rotation};
}

// Geometries of a layout, slot by slot, each followed by its clones.
QList<SlotGeometry> geometries(const std::vector<FrameSlotLayout> &slots) {
    QList<SlotGeometry> all;
    for (const auto &s : slots) {
        all << s.geometry;
        for (const auto &c : s.clones)
            all << c.geometry;
    }
    return all;
}

// Members are built in declaration order, so db exists before both repositories take its pool. The
// category is added through its own repository and its id reused for every frame.
class Fixture {
public:
    Fixture() : categories(db.pool()), frames(db.pool()) {
        categoryId = await(categories.add(QStringLiteral("Wedding"))).value().id;
    }

    // Each call makes a new frame id, fixes the size at 1200×1800, and sets both timestamps to
    // createdAt.
    FrameDetail frame(const QString &name, std::vector<FrameSlotLayout> slots = {},
                      QDateTime createdAt = created) const {
        return FrameDetail{FrameRecord{Sql::newId(), name, categoryId, 1200, 1800,
                                       QStringLiteral("frames/x.png"), createdAt, createdAt},
                           std::move(slots)};
    }

    TestDatabase db;
    CategoryRepository categories;
    FrameRepository frames;
    QString categoryId;
};
} // namespace

class TestFrameRepository : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows are written slot first, then its clones, then the next slot. Position starts at 1 and
    // counts within each parent: the two top-level slots are 1 and 2, and the clones of the first
    // are also 1 and 2.
    void saveWritesSlotThenItsClones() {
        Fixture f;
        const FrameDetail detail = f.frame(QStringLiteral("Strip"),
                                           {slot(g(0.1), {g(0.2, 15), g(0.3, -30)}), slot(g(0.4))});
        QVERIFY(await(f.frames.saveWithSlots(detail)).has_value());

        const auto rows = slotRows(f.db, detail.record.id);
        QCOMPARE(rows.size(), size_t(4));
        QCOMPARE(rows[0].parent, std::nullopt);
        QCOMPARE(rows[0].position, 1);
        QCOMPARE(rows[0].geometry, g(0.1));
        QCOMPARE(rows[1].parent, std::optional(rows[0].id));
        QCOMPARE(rows[1].position, 1);
        QCOMPARE(rows[1].geometry, g(0.2, 15));
        QCOMPARE(rows[2].parent, std::optional(rows[0].id));
        QCOMPARE(rows[2].position, 2);
        QCOMPARE(rows[2].geometry, g(0.3, -30));
        QCOMPARE(rows[3].parent, std::nullopt);
        QCOMPARE(rows[3].position, 2);
        QCOMPARE(rows[3].geometry, g(0.4));

        // The read rebuilds the same tree and geometries in the same order, but slot and clone ids
        // are newly made rather than the ones saved. placementCount is 2 slots + 2 clones = 4.
        const auto read = await(f.frames.findWithSlots(detail.record.id)).value();
        QVERIFY(read.has_value());
        QCOMPARE(read->record, detail.record);
        QCOMPARE(read->slots.size(), size_t(2));
        QCOMPARE(read->slots[0].clones.size(), size_t(2));
        QCOMPARE(read->slots[1].clones.size(), size_t(0));
        QCOMPARE(geometries(read->slots), geometries(detail.slots));
        QVERIFY(read->slots[0].id != detail.slots[0].id);
        QVERIFY(read->slots[0].clones[0].id != detail.slots[0].clones[0].id);
        QCOMPARE(read->placementCount(), 4);
    }

    // The expected count is slots × (1 + clonesEach): 3 × 2 = 6 and 1 × 5 = 5.
    void placementCount_data() {
        QTest::addColumn<int>("slots");
        QTest::addColumn<int>("clonesEach");
        QTest::addColumn<int>("expected");
        QTest::newRow("no slots") << 0 << 0 << 0;
        QTest::newRow("three slots, one clone each") << 3 << 1 << 6;
        QTest::newRow("two slots, no clones") << 2 << 0 << 2;
        QTest::newRow("one slot, four clones") << 1 << 4 << 5;
    }

    // The same count must hold in memory, after a read, and as the number of frame_slots rows.
    void placementCount() {
        QFETCH(int, slots);
        QFETCH(int, clonesEach);
        QFETCH(int, expected);
        Fixture f;
        std::vector<FrameSlotLayout> layout;
        for (int i = 0; i < slots; ++i)
            layout.push_back(slot(g(0.1 * i), std::vector<SlotGeometry>(clonesEach, g(0.05))));
        const FrameDetail detail = f.frame(QStringLiteral("Count"), layout);
        QCOMPARE(detail.placementCount(), expected);
        QVERIFY(await(f.frames.saveWithSlots(detail)).has_value());
        const auto read = await(f.frames.findWithSlots(detail.record.id)).value();
        QCOMPARE(read->placementCount(), expected);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM frame_slots")), expected);
    }

    // Equality of FrameDetail includes slot ids, and each read makes new ones, so two reads differ
    // while their record and geometries match. A plain copy compares equal.
    void twoReadsDifferOnlyInTheirIds() {
        Fixture f;
        const FrameDetail detail = f.frame(QStringLiteral("Twice"), {slot(g(0.1), {g(0.2)})});
        QVERIFY(await(f.frames.saveWithSlots(detail)).has_value());
        const auto first = await(f.frames.findWithSlots(detail.record.id)).value();
        const auto second = await(f.frames.findWithSlots(detail.record.id)).value();
        QVERIFY(!(*first == *second));
        QCOMPARE(first->record, second->record);
        QCOMPARE(geometries(first->slots), geometries(second->slots));
        const FrameDetail copy = *first;
        QCOMPARE(copy, *first);
    }

    // An unknown id is a successful read of nullopt, not an error.
    void unknownFrameIsAbsent() {
        Fixture f;
        const auto found = await(f.frames.findWithSlots(Sql::newId()));
        QVERIFY(found.has_value());
        QCOMPARE(*found, std::nullopt);
    }

    // Five stored rows are replaced by two. The frame row is updated in place, so there is still
    // one. The new slot rows get ids above the old maximum, showing they are freshly inserted.
    // Resetting the image path stores NULL.
    void resaveWithFewerSlotsReplacesThem() {
        Fixture f;
        FrameDetail detail = f.frame(QStringLiteral("Grid"), {slot(g(0.1), {g(0.15)}), slot(g(0.2)),
                                                              slot(g(0.3), {g(0.35)})});
        QVERIFY(await(f.frames.saveWithSlots(detail)).has_value());
        const qint64 highest = f.db.scalar(QStringLiteral("SELECT max(id) FROM frame_slots"));

        detail.record.name = QStringLiteral("Grid, fewer");
        detail.record.updatedAt = created.addDays(1);
        detail.record.frameImagePath.reset();
        detail.slots = {slot(g(0.5), {g(0.55)})};
        QVERIFY(await(f.frames.saveWithSlots(detail)).has_value());

        QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM frames")), 1);
        const auto rows = slotRows(f.db, detail.record.id);
        QCOMPARE(rows.size(), size_t(2));
        QVERIFY(rows[0].id > highest);
        QCOMPARE(rows[0].geometry, g(0.5));
        QCOMPARE(rows[1].parent, std::optional(rows[0].id));
        const auto read = await(f.frames.findWithSlots(detail.record.id)).value();
        QCOMPARE(read->record, detail.record);
        QCOMPARE(geometries(read->slots), geometries(detail.slots));
        QVERIFY(f.db.scalar(QStringLiteral("SELECT frame_image_path IS NULL FROM frames")) == 1);
    }

    // The unknown category must fail as a foreign key error. Width 0 and non-finite values must
    // fail as constraints.
    void failedSaveChangesNothing_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("unknown category") << 0;
        QTest::newRow("width 0") << 1;
        QTest::newRow("NaN in a slot") << 2;
        QTest::newRow("infinity in a clone") << 3;
        QTest::newRow("minus infinity rotation in the last slot") << 4;
    }

    // Whatever fails, the stored frame and its slot rows, with the same row ids, must remain. The
    // last case breaks the third slot, after earlier slots would already have been written.
    void failedSaveChangesNothing() {
        QFETCH(int, fault);
        Fixture f;
        const FrameDetail stored =
            f.frame(QStringLiteral("Kept"), {slot(g(0.1), {g(0.2)}), slot(g(0.3))});
        QVERIFY(await(f.frames.saveWithSlots(stored)).has_value());
        const auto rowsBefore = slotRows(f.db, stored.record.id);

        FrameDetail changed = stored;
        changed.record.name = QStringLiteral("Changed");
        changed.slots = {slot(g(0.6)), slot(g(0.7), {g(0.8)}), slot(g(0.9))};
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        switch (fault) {
        case 0:
            changed.record.categoryId = Sql::newId();
            break;
        case 1:
            changed.record.width = 0;
            break;
        case 2:
            changed.slots[0].geometry.x = nan;
            break;
        case 3:
            changed.slots[1].clones[0].geometry.height = inf;
            break;
        case 4:
            changed.slots[2].geometry.rotation = -inf;
            break;
        }
        const auto saved = await(f.frames.saveWithSlots(changed));
        QVERIFY(!saved.has_value());
        QVERIFY(saved.error().isConstraint());
        if (fault == 0)
            QVERIFY(saved.error().isForeignKey());

        const auto read = await(f.frames.findWithSlots(stored.record.id)).value();
        QCOMPARE(read->record, stored.record);
        QCOMPARE(geometries(read->slots), geometries(stored.slots));
        const auto rowsAfter = slotRows(f.db, stored.record.id);
        QCOMPARE(rowsAfter.size(), rowsBefore.size());
        for (size_t i = 0; i < rowsAfter.size(); ++i)
            QCOMPARE(rowsAfter[i].id, rowsBefore[i].id);
    }

    // A new frame that fails on its category leaves neither a frame row nor any slot row.
    void newFrameWithUnknownCategoryStoresNothing() {
        Fixture f;
        FrameDetail detail = f.frame(QStringLiteral("Orphan"), {slot(g(0.1))});
        detail.record.categoryId = Sql::newId();
        QVERIFY(!await(f.frames.saveWithSlots(detail)).has_value());
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM frames")), 0);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM frame_slots")), 0);
    }

    // Large finite values are stored and read back unchanged; only pixelRect holds the resulting
    // pixel coordinates to ±pixelLimit.
    void hugeFiniteGeometryIsStoredAsIs() {
        Fixture f;
        const SlotGeometry huge{1e300, -1e300, 1e300, 2.5, 1e300};
        const FrameDetail detail = f.frame(QStringLiteral("Far"), {slot(huge)});
        QVERIFY(await(f.frames.saveWithSlots(detail)).has_value());
        const auto read = await(f.frames.findWithSlots(detail.record.id)).value();
        QCOMPARE(read->slots[0].geometry, huge);
        const QRect pixels = read->slots[0].geometry.pixelRect(read->record.pixelSize());
        QCOMPARE(pixels.x(), SlotGeometry::pixelLimit);
        QCOMPARE(pixels.y(), -SlotGeometry::pixelLimit);
    }

    // The frames are saved out of order but listed by creation time, newest first. The frame
    // without slots is listed with an empty layout and a count of 0.
    void listNewestFirstWithTheirOwnSlots() {
        Fixture f;
        const FrameDetail old = f.frame(QStringLiteral("Old"), {slot(g(0.1))}, created.addDays(-2));
        const FrameDetail empty = f.frame(QStringLiteral("Empty"), {}, created.addDays(-1));
        const FrameDetail fresh =
            f.frame(QStringLiteral("Fresh"), {slot(g(0.2), {g(0.25)}), slot(g(0.3))}, created);
        for (const auto &d : {empty, fresh, old})
            QVERIFY(await(f.frames.saveWithSlots(d)).has_value());

        const auto listed = await(f.frames.listWithSlots());
        QVERIFY(listed.has_value());
        QCOMPARE(listed->size(), size_t(3));
        QCOMPARE((*listed)[0].record, fresh.record);
        QCOMPARE(geometries((*listed)[0].slots), geometries(fresh.slots));
        QCOMPARE((*listed)[1].record, empty.record);
        QVERIFY((*listed)[1].slots.empty());
        QCOMPARE((*listed)[1].placementCount(), 0);
        QCOMPARE((*listed)[2].record, old.record);
        QCOMPARE(geometries((*listed)[2].slots), geometries(old.slots));
    }

    // F11 has the latest creation time, so it comes first. The listing must take two SELECT
    // statements for twelve frames.
    void listingIsTwoQueriesWhateverTheFrameCount() {
        Fixture f;
        for (int i = 0; i < 12; ++i)
            QVERIFY(await(f.frames.saveWithSlots(f.frame(QStringLiteral("F%1").arg(i),
                                                         {slot(g(0.1), {g(0.2)}), slot(g(0.3))},
                                                         created.addSecs(i))))
                        .has_value());
        // The trace callback is a captureless lambda turned into a C function pointer, so the
        // counter must be static to be reached. It is atomic because the callback runs on
        // whichever thread owns the connection.
        static std::atomic<int> selects;
        selects = 0;
        f.db.pool()->addConnectionSetup([](SQLite::Database &db) {
            sqlite3_trace_v2(
                db.getHandle(), SQLITE_TRACE_STMT,
                [](unsigned, void *, void *, void *sql) {
                    // Only statements whose text begins with SELECT are counted.
                    if (qstrncmp(static_cast<const char *>(sql), "SELECT", 6) == 0)
                        ++selects;
                    return 0;
                },
                nullptr);
        });
        const auto listed = await(f.frames.listWithSlots());
        QCOMPARE(listed.value().size(), size_t(12));
        QCOMPARE(listed->front().record.name, QStringLiteral("F11"));
        QCOMPARE(selects.load(), 2);
    }

    // Rows inserted by hand: top-level 10 (position 2), 11 (position 1) and 12 (position 2);
    // clones 14 (position 1) and 13 (position 2) under 11; and 15 under clone 14. The expected
    // order is 11, then 10 before 12 by row id, with clones 14 then 13. Row 15 is not placed, so
    // the count is 3 + 2 = 5.
    void layoutFollowsPositionThenRowId() {
        Fixture f;
        const FrameDetail detail = f.frame(QStringLiteral("Raw"));
        QVERIFY(await(f.frames.saveWithSlots(detail)).has_value());
        const QString id = detail.record.id;
        // Written out of order by hand: equal positions, clones stored before their slot, a
        // clone of a clone and a clone of a missing slot.
        f.db.exec(
            QStringLiteral("INSERT INTO frame_slots (id, frame_id, parent_slot_id, position, x, y, "
                           "width, height) VALUES "
                           "(10, '%1', NULL, 2, 0.2, 0, 0.1, 0.1),"
                           "(11, '%1', NULL, 1, 0.1, 0, 0.1, 0.1),"
                           "(12, '%1', NULL, 2, 0.3, 0, 0.1, 0.1),"
                           "(13, '%1', 11, 2, 0.12, 0, 0.1, 0.1),"
                           "(14, '%1', 11, 1, 0.11, 0, 0.1, 0.1),"
                           "(15, '%1', 14, 1, 0.9, 0, 0.1, 0.1)")
                .arg(id));
        const auto read = await(f.frames.findWithSlots(id)).value();
        QCOMPARE(read->slots.size(), size_t(3));
        QCOMPARE(read->slots[0].geometry.x, 0.1);
        QCOMPARE(read->slots[1].geometry.x, 0.2);
        QCOMPARE(read->slots[2].geometry.x, 0.3);
        QCOMPARE(read->slots[0].clones.size(), size_t(2));
        QCOMPARE(read->slots[0].clones[0].geometry.x, 0.11);
        QCOMPARE(read->slots[0].clones[1].geometry.x, 0.12);
        QCOMPARE(read->placementCount(), 5);
        // Rows stored without a rotation take the column's default.
        QCOMPARE(read->slots[1].geometry.rotation, 0.0);
        // The whole list groups the same way.
        const auto listed = await(f.frames.listWithSlots()).value();
        QCOMPARE(geometries(listed[0].slots), geometries(read->slots));
    }

    // 9e999 overflows to infinity when SQLite parses it, and SQLite prints that as "Inf". Both the
    // single read and the full list must then fail, with a message naming the non-finite value.
    void damagedSlotRowFailsTheRead() {
        Fixture f;
        const FrameDetail detail = f.frame(QStringLiteral("Damaged"), {slot(g(0.1))});
        QVERIFY(await(f.frames.saveWithSlots(detail)).has_value());
        f.db.exec(QStringLiteral("UPDATE frame_slots SET width = 9e999"));
        QCOMPARE(f.db.text(QStringLiteral("SELECT width FROM frame_slots")), QStringLiteral("Inf"));
        const auto found = await(f.frames.findWithSlots(detail.record.id));
        QVERIFY(!found.has_value());
        QVERIFY(found.error().message.contains(QStringLiteral("not finite")));
        QVERIFY(!await(f.frames.listWithSlots()).has_value());
    }

    // Deleting one frame removes its slot and both clones but leaves the other frame's single row.
    // Deleting the same id again reports false.
    void deleteTakesSlotsAndClones() {
        Fixture f;
        const FrameDetail gone = f.frame(QStringLiteral("Gone"), {slot(g(0.1), {g(0.2), g(0.3)})});
        const FrameDetail kept = f.frame(QStringLiteral("Kept"), {slot(g(0.4))});
        QVERIFY(await(f.frames.saveWithSlots(gone)).has_value());
        QVERIFY(await(f.frames.saveWithSlots(kept)).has_value());
        QCOMPARE(await(f.frames.deleteById(gone.record.id)).value(), true);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM frame_slots")), 1);
        QCOMPARE(await(f.frames.findWithSlots(gone.record.id)).value(), std::nullopt);
        QCOMPARE(await(f.frames.deleteById(gone.record.id)).value(), false);
    }

    // A reset image path is stored as NULL. created_at is kept as UTC text with milliseconds, and
    // find returns a record equal to the one saved.
    void recordRoundTrip() {
        Fixture f;
        FrameDetail detail = f.frame(QStringLiteral("Plain"));
        detail.record.frameImagePath.reset();
        detail.record.updatedAt = created.addSecs(90);
        QVERIFY(await(f.frames.saveWithSlots(detail)).has_value());
        QCOMPARE(f.db.scalar(
                     QStringLiteral("SELECT count(*) FROM frames WHERE frame_image_path IS NULL")),
                 1);
        QCOMPARE(f.db.text(QStringLiteral("SELECT created_at FROM frames")),
                 QStringLiteral("2024-03-01 09:30:00.125"));
        QCOMPARE(await(f.frames.find(detail.record.id)).value(), std::optional(detail.record));
    }

    // insert fills each record's id from its new row id, so the second insert gets a higher id and
    // its own position.
    void slotRecordTakesItsRowId() {
        Fixture f;
        const FrameDetail detail = f.frame(QStringLiteral("Rows"));
        QVERIFY(await(f.frames.saveWithSlots(detail)).has_value());
        auto ids = f.db.pool()->writeSync([&](SQLite::Database &db) {
            FrameSlotRecord first{
                std::nullopt, detail.record.id, std::nullopt, 1, 0.1, 0.1, 0.2, 0.2, 5};
            FrameSlotRecord second = first;
            second.position = 2;
            first.insert(db);
            second.insert(db);
            return std::pair(first.id, second.id);
        });
        QVERIFY(ids.has_value());
        QVERIFY(ids->first.has_value());
        QVERIFY(*ids->second > *ids->first);
        QCOMPARE(
            f.db.scalar(
                QStringLiteral("SELECT position FROM frame_slots WHERE id = %1").arg(*ids->second)),
            2);
    }

    // A width of 2^40 does not fit in an int, so pixelSize holds it at pixelLimit while the height
    // stays 1800.
    void pixelSizeIsClamped_data() {
        QTest::addColumn<qint64>("width");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("ordinary") << qint64(1200) << QSize(1200, 1800);
        QTest::newRow("beyond int") << (qint64(1) << 40) << QSize(SlotGeometry::pixelLimit, 1800);
    }

    void pixelSizeIsClamped() {
        QFETCH(qint64, width);
        QFETCH(QSize, expected);
        FrameRecord record{QStringLiteral("id"),
                           QStringLiteral("n"),
                           QStringLiteral("c"),
                           width,
                           1800,
                           std::nullopt,
                           created,
                           created};
        QCOMPARE(record.pixelSize(), expected);
    }
};

QTEST_GUILESS_MAIN(TestFrameRepository)
#include "tst_FrameRepository.moc"
