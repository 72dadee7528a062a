/*
 * Exercises the admin frames page model against a real database and file store that the fixture
 * provides. Each test stores categories and frames, awaits runLoad, then drives sorting,
 * searching, creating, deleting or the designer, and checks the model's derived lists, card roles,
 * messages and signals. Most tests load before they act, because visible names, cards and category
 * lookups are read from the last load. Actions are either awaited or, when started through sheet
 * or confirmation calls that return nothing, polled with the QTRY macros. Failures are provoked by
 * renaming tables or by triggers that abort, and each such test checks which state survives.
 */
#include "Features/AdminFrames/FrameCardListModel.h"
#include "support/AdminFramesFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

// A frame to store: its name, minutes after the base time, and the clones of each slot.
struct StoredFrame {
    QString name;
    // Used only as an ordering offset: a larger minute gives a later creation time, which the
    // Newest and Oldest sorts read.
    int minute = 0;
    // One entry per slot; each value is that slot's clone count, so {1, 1} is two slots holding
    // one clone each.
    std::vector<int> clones;
};
using StoredFrames = QList<StoredFrame>;

// Fixture variant that already holds one active category named Weddings; categoryId is filled by
// the base's addCategory while the object is built, after the base subobject exists.
struct Frames : AdminFramesFixture {
    QString categoryId = addCategory(QStringLiteral("Weddings"));

    // Adds every row to the Weddings category, in list order.
    void store(const StoredFrames &rows) {
        for (const StoredFrame &frame : rows)
            addFrame(frame.name, categoryId, frame.minute, frame.clones);
    }
};

// Reads one role of the card at the given row; the list has a single column, so the row alone
// addresses a card.
QVariant cardData(FrameCardListModel &cards, int row, FrameCardListModel::Role role) {
    return cards.data(cards.index(row), role);
}

} // namespace

// Registers both types with the meta-type system so QTest::addColumn and QFETCH can carry them as
// data columns.
Q_DECLARE_METATYPE(StoredFrames)
Q_DECLARE_METATYPE(std::vector<int>)

class TestAdminFramesViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Pins the default locale to US English for every test, so any text or ordering the model
    // derives from the default locale is the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Restores the C locale once all tests have run, so the pinned locale does not outlive this
    // test object.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void sortOrdersTheGrid_data() {
        QTest::addColumn<StoredFrames>("frames");
        QTest::addColumn<FrameSort>("sort");
        // Empty: the order of the load (equal frames keep it).
        QTest::addColumn<QStringList>("expected");

        // Plain string order would put Frame 10 before Frame 2 and upper case before lower; the
        // expected rows show digits compared by value and case ignored.
        const StoredFrames numbered{{"Frame 10", 0, {}}, {"Frame 2", 1, {}}, {"frame 3", 2, {}}};
        QTest::newRow("names by number, ignoring case")
            << numbered << FrameSort::NameAscending
            << QStringList{"Frame 2", "frame 3", "Frame 10"};
        QTest::newRow("names descending") << numbered << FrameSort::NameDescending
                                          << QStringList{"Frame 10", "frame 3", "Frame 2"};
        // Minutes 0, 1 and 2 make frame 3 the newest and Frame 10 the oldest, whatever the names.
        QTest::newRow("newest first")
            << numbered << FrameSort::Newest << QStringList{"frame 3", "Frame 2", "Frame 10"};
        QTest::newRow("oldest first")
            << numbered << FrameSort::Oldest << QStringList{"Frame 10", "Frame 2", "frame 3"};

        // With each clone adding one to the count: Alpha 2 + 1 + 1 = 4, Gamma 4, Beta 3, Empty 0;
        // Alpha and Gamma tie at 4 and fall back to name order.
        const StoredFrames slotted{{"Beta", 0, {0, 0, 0}},
                                   {"Gamma", 1, {0, 0, 0, 0}},
                                   {"Alpha", 2, {1, 1}},
                                   {"Empty", 3, {}}};
        QTest::newRow("most slots counts clones, ties by name")
            << slotted << FrameSort::MostSlots << QStringList{"Alpha", "Gamma", "Beta", "Empty"};

        // All three share minute 5, so the sort must leave them exactly as loaded in both
        // directions.
        const StoredFrames sameTime{{"One", 5, {}}, {"Two", 5, {}}, {"Three", 5, {}}};
        QTest::newRow("equal creation times keep their order")
            << sameTime << FrameSort::Newest << QStringList();
        QTest::newRow("equal creation times keep their order, oldest")
            << sameTime << FrameSort::Oldest << QStringList();
        // Compared without case these three are equal, so they too stay in load order.
        const StoredFrames sameName{{"Classic", 0, {}}, {"classic", 1, {}}, {"CLASSIC", 2, {}}};
        QTest::newRow("names equal but for case keep their order")
            << sameName << FrameSort::NameAscending << QStringList();
    }

    void sortOrdersTheGrid() {
        QFETCH(StoredFrames, frames);
        QFETCH(FrameSort, sort);
        QFETCH(QStringList, expected);
        Frames f;
        f.store(frames);
        // The sort is set after the load, so the grid must be reordered from frames already
        // loaded.
        await(f.model.runLoad());
        f.model.setSort(sort);
        QCOMPARE(f.visibleNames(), expected.isEmpty() ? f.loadedNames() : expected);
        // The grid's cards follow the same order.
        QStringList cards;
        // Checks the list model the grid reads, not only the view model's name list.
        for (int row = 0; row < f.model.cards()->count(); ++row)
            cards << cardData(*f.model.cards(), row, FrameCardListModel::NameRole).toString();
        QCOMPARE(cards, f.visibleNames());
    }

    void searchFindsByName_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<FrameSort>("sort");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("filtering");

        // The unfiltered Newest order: minutes 2, 1 and 0 put Winter Classic first and Summer
        // Strip last.
        const QStringList all{"Winter Classic", "\u00C9t\u00E9 Polaroid", "Summer Strip"};
        // The search text is matched after trimming, and against frame names only.
        QTest::newRow("spaces around")
            << " summer " << FrameSort::Newest << QStringList{"Summer Strip"} << true;
        QTest::newRow("any case") << "STRIP" << FrameSort::Newest << QStringList{"Summer Strip"}
                                  << true;
        QTest::newRow("accents ignored in the search")
            << "ete" << FrameSort::Newest << QStringList{"\u00C9t\u00E9 Polaroid"} << true;
        QTest::newRow("accents ignored in the name")
            << "\u00C9T\u00C9" << FrameSort::Newest << QStringList{"\u00C9t\u00E9 Polaroid"}
            << true;
        // Both categories contain the word, yet no frame name does, so nothing matches; likewise
        // summer above skips the frame filed under Summer Weddings.
        QTest::newRow("category names never match")
            << "weddings" << FrameSort::Newest << QStringList() << true;
        QTest::newRow("no match") << "zebra" << FrameSort::Newest << QStringList() << true;
        // Whitespace-only text counts as no search: every frame shows and isFiltering stays false.
        QTest::newRow("spaces alone") << "   " << FrameSort::Newest << all << false;
        QTest::newRow("line breaks and tabs alone") << "\n\t \n"
                                                    << FrameSort::Newest << all << false;
        QTest::newRow("nothing") << "" << FrameSort::Newest << all << false;
        // With an empty search, a sort other than Newest still makes isFiltering true.
        QTest::newRow("nothing, oldest first")
            << "" << FrameSort::Oldest
            << QStringList{"Summer Strip", "\u00C9t\u00E9 Polaroid", "Winter Classic"} << true;
        // Every name contains an i; the accented name sorts with the E names, ahead of Summer and
        // Winter.
        QTest::newRow("search and order together")
            << "i" << FrameSort::NameAscending
            << QStringList{"\u00C9t\u00E9 Polaroid", "Summer Strip", "Winter Classic"} << true;
    }

    void searchFindsByName() {
        QFETCH(QString, search);
        QFETCH(FrameSort, sort);
        QFETCH(QStringList, expected);
        QFETCH(bool, filtering);
        Frames f;
        // A second active category whose name holds both summer and weddings, to show that
        // category names are never searched.
        const QString weddings = f.addCategory(QStringLiteral("Summer Weddings"));
        f.addFrame(QStringLiteral("Summer Strip"), f.categoryId, 0);
        f.addFrame(QStringLiteral("\u00C9t\u00E9 Polaroid"), weddings, 1);
        f.addFrame(QStringLiteral("Winter Classic"), weddings, 2);
        await(f.model.runLoad());
        f.model.setSort(sort);
        f.model.setSearchText(search);
        // searchText hands back the text as it was set, untrimmed.
        QCOMPARE(f.model.searchText(), search);
        QCOMPARE(f.visibleNames(), expected);
        QCOMPARE(f.model.isFiltering(), filtering);
        QCOMPARE(f.model.cards()->count(), expected.size());
        // The total counts all three loaded frames, so a single match reads 1 of 3.
        QCOMPARE(f.model.filterCount(), QStringLiteral("%1 of 3").arg(expected.size()));
        // The message quotes the raw search text, surrounding spaces included, and is computed on
        // every row, including rows with matches.
        QCOMPARE(f.model.noMatchMessage(),
                 QStringLiteral("Nothing is named \u201C") + search + QStringLiteral("\u201D."));
    }

    void resetClearsSearchAndOrder() {
        Frames f;
        f.store({{"A", 0, {}}, {"B", 1, {}}});
        await(f.model.runLoad());
        f.model.setSearchText(QStringLiteral("a"));
        f.model.setSort(FrameSort::Oldest);
        // resetFilters clears the search and returns the sort to Newest, the default that leaves
        // isFiltering false.
        f.model.resetFilters();
        QCOMPARE(f.model.searchText(), QString());
        QCOMPARE(f.model.sort(), FrameSort::Newest);
        QVERIFY(!f.model.isFiltering());
        // Newest puts B, at minute 1, ahead of A.
        QCOMPARE(f.visibleNames(), (QStringList{"B", "A"}));
    }

    // Pins the order of allFrameSorts together with each sort's displayed title and stored raw
    // value.
    void sortTitles() {
        QStringList titles;
        for (const FrameSort sort : allFrameSorts())
            titles << title(sort);
        QCOMPARE(titles,
                 (QStringList{"Newest", "Oldest", "Name A\u2013Z", "Name Z\u2013A", "Most slots"}));
        QStringList raw;
        for (const FrameSort sort : allFrameSorts())
            raw << rawValue(sort);
        QCOMPARE(raw,
                 (QStringList{"newest", "oldest", "nameAscending", "nameDescending", "mostSlots"}));
    }

    void categoryNames_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("active") << "active"
                                << "Weddings" << true;
        QTest::newRow("archived") << "archived"
                                  << "Retro" << true;
        QTest::newRow("unknown id") << "unknown"
                                    << "\u2013" << false;
    }

    void categoryNames() {
        QFETCH(QString, which);
        QFETCH(QString, name);
        QFETCH(bool, found);
        Frames f;
        const QString retro = f.addCategory(QStringLiteral("Retro"), true);
        await(f.model.runLoad());
        // Sql::newId yields an id that no category has.
        const QString id = which == "active"     ? f.categoryId
                           : which == "archived" ? retro
                                                 : Sql::newId();
        // An archived category still resolves by name; only an unknown id falls back to the dash
        // and an empty optional.
        QCOMPARE(f.model.categoryName(id), name);
        QCOMPARE(f.model.category(id).has_value(), found);
    }

    void activeCategoriesLeaveArchivedOut() {
        Frames f;
        f.addCategory(QStringLiteral("Anniversary"), true);
        f.addCategory(QStringLiteral("Birthday"));
        await(f.model.runLoad());
        // categories holds all three, the archived one included.
        QCOMPARE(f.model.categories().size(), std::size_t(3));
        QStringList active;
        // activeCategories drops Anniversary and orders by name, so Birthday precedes the Weddings
        // category that was added first.
        for (const CategoryRecord &category : f.model.activeCategories())
            active << category.name;
        QCOMPARE(active, (QStringList{"Birthday", "Weddings"}));
    }

    void cardsSayWhatEachFrameIs_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<std::vector<int>>("clones");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("noSlots");
        QTest::addColumn<bool>("archived");
        // A caption reads category, slot count and size; no slots sets HasNoSlots, and a count of
        // one takes the singular.
        QTest::newRow("new frame")
            << "active" << std::vector<int>{} << "Weddings \u00B7 0 slots \u00B7 1200\u00D71800"
            << true << false;
        // A slot with two clones is still one slot on the caption.
        QTest::newRow("one slot with two clones")
            << "active" << std::vector<int>{2} << "Weddings \u00B7 1 slot \u00B7 1200\u00D71800"
            << false << false;
        QTest::newRow("two slots")
            << "active" << std::vector<int>{0, 0} << "Weddings \u00B7 2 slots \u00B7 1200\u00D71800"
            << false << false;
        QTest::newRow("archived category")
            << "archived" << std::vector<int>{0} << "Retro \u00B7 1 slot \u00B7 1200\u00D71800"
            << false << true;
        QTest::newRow("unknown category")
            << "unknown" << std::vector<int>{} << "\u2013 \u00B7 0 slots \u00B7 1200\u00D71800"
            << true << false;
    }

    void cardsSayWhatEachFrameIs() {
        QFETCH(QString, category);
        QFETCH(std::vector<int>, clones);
        QFETCH(QString, caption);
        QFETCH(bool, noSlots);
        QFETCH(bool, archived);
        Frames f;
        const QString retro = f.addCategory(QStringLiteral("Retro"), true);
        const QString id = category == "archived" ? retro : f.categoryId;
        f.addFrame(QStringLiteral("Classic"), id, 0, clones);
        // Points the frame at a fresh id with no category row, bypassing the fixture's normal add
        // path, so the card must fall back to the dash.
        if (category == "unknown")
            f.execUnchecked(
                QStringLiteral("UPDATE frames SET category_id = '%1'").arg(Sql::newId()));
        await(f.model.runLoad());
        FrameCardListModel &cards = *f.model.cards();
        QCOMPARE(cards.count(), 1);
        QCOMPARE(cardData(cards, 0, FrameCardListModel::CaptionRole).toString(), caption);
        QCOMPARE(cardData(cards, 0, FrameCardListModel::HasNoSlotsRole).toBool(), noSlots);
        QCOMPARE(cardData(cards, 0, FrameCardListModel::IsCategoryArchivedRole).toBool(), archived);
        QCOMPARE(cardData(cards, 0, FrameCardListModel::EditLabelRole).toString(),
                 QStringLiteral("Edit Classic"));
        QCOMPARE(cardData(cards, 0, FrameCardListModel::DeleteLabelRole).toString(),
                 QStringLiteral("Delete Classic"));
        // FrameSlotsRole yields one entry per slot.
        QCOMPARE(cardData(cards, 0, FrameCardListModel::FrameSlotsRole).toList().size(),
                 qsizetype(clones.size()));
    }

    void loadDecodesOverlays() {
        Frames f;
        // The trailing true gives the frame an overlay file, which overlayFile below locates;
        // Without gets none.
        const FrameDetail with = f.addFrame(QStringLiteral("With"), f.categoryId, 0, {}, true);
        const FrameDetail missing =
            f.addFrame(QStringLiteral("Missing"), f.categoryId, 1, {}, true);
        const FrameDetail broken = f.addFrame(QStringLiteral("Broken"), f.categoryId, 2, {}, true);
        const FrameDetail without = f.addFrame(QStringLiteral("Without"), f.categoryId, 3);
        // Missing loses its file and Broken gets bytes that cannot decode; neither may land in
        // overlays or set an error.
        QVERIFY(QFile::remove(f.overlayFile(missing)));
        QFile damaged(f.overlayFile(broken));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not an image");
        damaged.close();

        QVERIFY(!f.model.isLoaded());
        await(f.model.runLoad());
        QVERIFY(f.model.isLoaded());
        QVERIFY(!f.model.hasError());
        QCOMPARE(f.model.overlays().keys(), QList<QString>{with.record.id});
        // The decoded overlay is expected at 120×180.
        QCOMPARE(f.model.overlays().value(with.record.id).size(), QSize(120, 180));
        QVERIFY(!f.model.overlays().contains(without.record.id));

        // A frame that is gone takes its overlay with it at the next load.
        await(f.frames.deleteById(with.record.id));
        await(f.model.runLoad());
        QVERIFY(f.model.overlays().isEmpty());
    }

    void aFailedFirstLoadStillEndsLoading() {
        Frames f;
        // Renaming the table makes the load's read fail; isLoaded must still turn true so the page
        // leaves its loading state.
        f.db.exec(QStringLiteral("ALTER TABLE categories RENAME TO categories_away"));
        await(f.model.runLoad());
        QVERIFY(f.model.isLoaded());
        QCOMPARE(f.model.errorMessage(),
                 std::optional<QString>(QStringLiteral("Couldn't read frames and categories.")));
        QVERIFY(f.model.frames().empty());
    }

    void aFailedReloadKeepsTheCards() {
        Frames f;
        f.store({{"A", 0, {1}}, {"B", 1, {}}});
        f.addFrame(QStringLiteral("C"), f.categoryId, 2, {}, true);
        await(f.model.runLoad());
        // Snapshots of the good load, compared after the failed one.
        const auto frames = f.model.frames();
        const auto categories = f.model.categories();
        // Renaming the frames table makes this reload's read fail.
        f.db.exec(QStringLiteral("ALTER TABLE frames RENAME TO frames_away"));
        await(f.model.runLoad());
        QCOMPARE(f.model.errorMessage(),
                 std::optional<QString>(QStringLiteral("Couldn't read frames and categories.")));
        QVERIFY(f.model.frames() == frames);
        QVERIFY(f.model.categories() == categories);
        // C's overlay survives as well; A and B never had one.
        QCOMPARE(f.model.overlays().size(), 1);
        QCOMPARE(f.model.cards()->count(), 3);

        // The next good load clears the line.
        f.db.exec(QStringLiteral("ALTER TABLE frames_away RENAME TO frames"));
        await(f.model.runLoad());
        // The rename is undone first, so this load reads again and hasError turns false.
        QVERIFY(!f.model.hasError());
    }

    void createFrameStoresANewEmptyFrame() {
        Frames f;
        await(f.model.runLoad());
        // The surrounding spaces and line break are trimmed from the name before it is stored.
        const auto created =
            await(f.model.createFrame(QStringLiteral("  Classic \n"), f.categoryId));
        QVERIFY(created);
        const FrameRecord &record = created->record;
        QCOMPARE(record.name, QStringLiteral("Classic"));
        QCOMPARE(record.categoryId, f.categoryId);
        // A new frame is 1200 wide and 1200 high, with no overlay and no slots, and its two
        // timestamps are equal.
        QCOMPARE(record.width, qint64(1200));
        QCOMPARE(record.height, qint64(1200));
        QCOMPARE(record.frameImagePath, std::nullopt);
        QVERIFY(created->slots.empty());
        QCOMPARE(record.createdAt, record.updatedAt);
        // The id has the form the file store accepts, and the creation time lies within a minute
        // of now in UTC.
        QVERIFY(FileStore::isStoredId(record.id));
        QVERIFY(qAbs(record.createdAt.secsTo(QDateTime::currentDateTimeUtc())) < 60);

        // Read back through the repository to prove the row was stored, not merely returned.
        const auto stored = await(f.frames.findWithSlots(record.id)).value();
        QVERIFY(stored);
        QCOMPARE(stored->record.name, QStringLiteral("Classic"));
        QCOMPARE(stored->record.width, qint64(1200));
        // The page reloaded: the new frame is on it.
        QCOMPARE(f.loadedNames(), QStringList{"Classic"});
    }

    void createFrameAnswersEvenWhenTheReloadFails() {
        Frames f;
        await(f.model.runLoad());
        // The categories can no longer be read; frames still insert.
        f.db.exec(QStringLiteral("ALTER TABLE categories RENAME TO categories_away"));
        // The insert succeeds but the reload after it cannot read categories; the created frame is
        // still returned and the reload's error is set.
        const auto created = await(f.model.createFrame(QStringLiteral(" Classic "), f.categoryId));
        QVERIFY(created);
        QCOMPARE(created->record.name, QStringLiteral("Classic"));
        QCOMPARE(f.storedFrames(), qint64(1));
        QCOMPARE(f.model.errorMessage(),
                 std::optional<QString>(QStringLiteral("Couldn't read frames and categories.")));
        // The failed reload leaves frames as they were, and the first load found none.
        QVERIFY(f.model.frames().empty());
    }

    void createFrameThatCannotBeStoredChangesNothing() {
        Frames f;
        f.store({{"A", 0, {}}});
        await(f.model.runLoad());
        // Spies armed after the load, so only signals caused by the refused create are counted.
        QSignalSpy frames(&f.model, &AdminFramesViewModel::framesChanged);
        QSignalSpy errors(&f.model, &AdminFramesViewModel::errorMessageChanged);
        // No category has this id: the foreign key refuses the row.
        const auto created = await(f.model.createFrame(QStringLiteral("Classic"), Sql::newId()));
        // A refused insert yields an empty result, emits neither signal and sets no error message;
        // only the caller learns of it.
        QVERIFY(!created);
        QCOMPARE(f.storedFrames(), qint64(1));
        QCOMPARE(frames.count(), 0);
        QCOMPARE(errors.count(), 0);
        QVERIFY(!f.model.hasError());
    }

    void deleteRemovesFrameAndOverlay() {
        Frames f;
        const FrameDetail classic =
            f.addFrame(QStringLiteral("Classic"), f.categoryId, 0, {1}, true);
        f.addFrame(QStringLiteral("Other"), f.categoryId, 1);
        await(f.model.runLoad());
        QVERIFY(QFile::exists(f.overlayFile(classic)));
        // deleteFrame takes the loaded detail, not just an id.
        await(f.model.deleteFrame(classic));
        QVERIFY(!QFile::exists(f.overlayFile(classic)));
        QCOMPARE(f.loadedNames(), QStringList{"Other"});
        QCOMPARE(f.storedFrames(), qint64(1));
        // Classic's one slot row goes with it; Other had none, so the table ends empty.
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM frame_slots")), qint64(0));
        QVERIFY(!f.model.hasError());
    }

    // A row's overlay path is read, and deleted with its frame, only when it names a file
    // inside frames/. Any other path a tampered row holds is no overlay: nothing is read
    // through it and nothing it names is deleted.
    void plantedOverlayPathsStayInFrames_data() {
        QTest::addColumn<QString>("planted"); // {id} and {outside} are filled in
        QTest::addColumn<bool>("isOverlay");
        QTest::newRow("the frame's own") << "frames/{id}.png" << true;
        // A plain, visible file name directly inside frames/ counts as an overlay even when it
        // does not match the frame's id.
        QTest::newRow("another name in frames") << "frames/spring.png" << true;
        QTest::newRow("the database beside frames") << "kilapo.sqlite" << false;
        QTest::newRow("climbing out of the root") << "../{outside}" << false;
        // Cleaning this path lands it in the root, beside frames/, so it is refused.
        QTest::newRow("climbing out of frames") << "frames/../kilapo.sqlite" << false;
        QTest::newRow("a folder below frames") << "frames/sub/x.png" << false;
        QTest::newRow("a hidden file in frames") << "frames/.x.png" << false;
        QTest::newRow("frames itself") << "frames/" << false;
        QTest::newRow("an absolute path") << "{absolute}" << false;
    }

    void plantedOverlayPathsStayInFrames() {
        QFETCH(QString, planted);
        QFETCH(bool, isOverlay);
        Frames f;
        const FrameDetail frame = f.addFrame(QStringLiteral("Planted"), f.categoryId);
        // Holds the target of the absolute-path row; it is removed with its contents when the test
        // ends.
        QTemporaryDir elsewhere;
        const QString outsideName = QUuid::createUuid().toString(QUuid::WithoutBraces) + ".png";
        // The file planted by the ../ row lands one level above the storage root; its path is kept
        // so it can be removed afterwards.
        const QString outside = QDir(f.storage.path()).absoluteFilePath("../" + outsideName);
        planted.replace("{id}", frame.record.id)
            .replace("{outside}", outsideName)
            .replace("{absolute}", elsewhere.filePath("secret.png"));
        // Relative paths resolve against the storage root and are cleaned, so ../ and frames/../
        // land where the model would reach if it followed them.
        const QString target =
            QDir::isAbsolutePath(planted) ? planted : QDir::cleanPath(f.storage.filePath(planted));
        // Creates any folder the planted file needs, such as frames/sub.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QImage picture(QSize(30, 40), QImage::Format_ARGB32);
        picture.fill(Qt::red);
        // A path ending in / names a folder, so no file is written there.
        if (!planted.endsWith('/'))
            QVERIFY(picture.save(target, "PNG"));
        // No WHERE clause: the fixture holds only this frame.
        f.db.exec(QStringLiteral("UPDATE frames SET frame_image_path = '%1'").arg(planted));

        await(f.model.runLoad());
        QCOMPARE(f.model.overlays().contains(frame.record.id), isOverlay);
        // A refused path is also dropped from the loaded record.
        QCOMPARE(f.model.frames().front().record.frameImagePath.has_value(), isOverlay);
        await(f.model.deleteFrame(f.model.frames().front()));
        QCOMPARE(f.storedFrames(), qint64(0));
        // Only a real overlay is deleted with its frame; any other planted file must still exist.
        if (!planted.endsWith('/'))
            QCOMPARE(QFile::exists(target), !isOverlay);
        // Removes the file planted above the root, which lies outside the storage root.
        QFile::remove(outside);
    }

    void aRefusedDeleteKeepsCardAndFile() {
        Frames f;
        const FrameDetail classic =
            f.addFrame(QStringLiteral("Classic"), f.categoryId, 0, {}, true);
        await(f.model.runLoad());
        // The trigger aborts every delete on frames, so the row delete fails.
        f.db.exec(QStringLiteral("CREATE TRIGGER keep_frames BEFORE DELETE ON frames "
                                 "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
        // A reload would emit overlaysChanged; the refused delete must emit none.
        QSignalSpy reloads(&f.model, &AdminFramesViewModel::overlaysChanged);
        await(f.model.deleteFrame(classic));
        QCOMPARE(f.model.errorMessage(),
                 std::optional<QString>(QStringLiteral("Couldn't delete \u201CClassic\u201D.")));
        // The overlay file outlives the refused row delete, and the card stays.
        QVERIFY(QFile::exists(f.overlayFile(classic)));
        QCOMPARE(f.loadedNames(), QStringList{"Classic"});
        QCOMPARE(f.model.cards()->count(), 1);
        QCOMPARE(reloads.count(), 0);
    }

    void theDeleteConfirmationNamesTheFrame() {
        Frames f;
        const FrameDetail classic = f.addFrame(QStringLiteral("Classic"), f.categoryId);
        await(f.model.runLoad());
        // requestDelete opens the confirmation for a loaded id; cancelDelete closes it without
        // deleting.
        f.model.requestDelete(classic.record.id);
        QVERIFY(f.model.isConfirmingDelete());
        QCOMPARE(f.model.deleteMessage(),
                 QStringLiteral("\u201CClassic\u201D and its overlay image will be removed. Past "
                                "sessions keep the frame name. This can't be undone."));
        f.model.cancelDelete();
        QVERIFY(!f.model.isConfirmingDelete());
        QCOMPARE(f.storedFrames(), qint64(1));
        f.model.requestDelete(classic.record.id);
        // confirmDelete closes the prompt at once and starts the delete without waiting, so the
        // result is polled.
        f.model.confirmDelete();
        QVERIFY(!f.model.isConfirmingDelete());
        QTRY_COMPARE(f.storedFrames(), qint64(0));
        QTRY_VERIFY(f.model.frames().empty());
    }

    void emptyStateMessages_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("message");
        QTest::newRow("an active category")
            << true << "Create a frame to define where photos appear on the printed strip.";
        QTest::newRow("only archived categories")
            << false
            << "Add a category on the Categories page first, then create a frame and place its "
               "photo slots.";
    }

    void emptyStateMessages() {
        QFETCH(bool, active);
        QFETCH(QString, message);
        // Plain fixture, so the only category is the one added here, archived when active is
        // false.
        AdminFramesFixture f;
        f.addCategory(QStringLiteral("Weddings"), !active);
        await(f.model.runLoad());
        QCOMPARE(f.model.emptyMessage(), message);
        // newFrame opens the creation sheet only when an active category exists, and the
        // needs-category prompt otherwise.
        f.model.newFrame();
        QCOMPARE(f.model.showsNewFrame(), active);
        QCOMPARE(f.model.showsNeedsCategory(), !active);
    }

    void theSheetOffersActiveCategoriesFirstChosen() {
        Frames f;
        f.addCategory(QStringLiteral("Anniversary"), true);
        const QString birthday = f.addCategory(QStringLiteral("Birthday"));
        await(f.model.runLoad());
        f.model.newFrame();
        // The sheet preselects the first active category by name; the archived Anniversary is
        // neither chosen nor offered.
        QCOMPARE(f.model.sheetCategoryId(), birthday);
        QStringList offered;
        for (const QVariant &entry : f.model.sheetCategories())
            offered << entry.toMap().value("name").toString();
        QCOMPARE(offered, (QStringList{"Birthday", "Weddings"}));
        // canCreate stays false until the trimmed sheet name is not empty.
        QVERIFY(!f.model.canCreate());
        f.model.setSheetName(QStringLiteral("   "));
        QVERIFY(!f.model.canCreate());
        f.model.setSheetName(QStringLiteral(" Classic "));
        QVERIFY(f.model.canCreate());
    }

    void aCreationOpensTheDesignerOnceTheSheetCloses() {
        Frames f;
        await(f.model.runLoad());
        f.model.newFrame();
        f.model.setSheetName(QStringLiteral(" Classic "));
        // create returns at once with isCreating set; when it finishes, the sheet closes and the
        // designer opens on the new frame.
        f.model.create();
        QVERIFY(f.model.isCreating());
        QTRY_VERIFY(!f.model.isCreating());
        QVERIFY(!f.model.showsNewFrame());
        QVERIFY(f.model.isDesigning());
        QCOMPARE(f.model.designing()->record.name, QStringLiteral("Classic"));
        QCOMPARE(f.model.designing()->record.width, qint64(1200));
        QCOMPARE(f.loadedNames(), QStringList{"Classic"});
        // makeDesignerModel builds a parentless designer for the frame being designed; the scoped
        // pointer owns it.
        QScopedPointer<FrameDesignerViewModel> designer(f.model.makeDesignerModel(nullptr));
        QVERIFY(designer);
        QCOMPARE(designer->record(), f.model.designing()->record);

        // Closing the designer reloads the page.
        f.db.exec(QStringLiteral("UPDATE frames SET name = 'Renamed'"));
        // The rename went straight to the database, so only the reload that closeDesigner starts
        // can show it.
        f.model.closeDesigner();
        QVERIFY(!f.model.isDesigning());
        QTRY_COMPARE(f.loadedNames(), QStringList{"Renamed"});
    }

    void aSecondCreateWhileOneRunsIsIgnored() {
        Frames f;
        await(f.model.runLoad());
        f.model.newFrame();
        f.model.setSheetName(QStringLiteral("Classic"));
        // The second and third calls arrive while the first runs and are ignored, leaving one
        // stored frame.
        f.model.create();
        f.model.create();
        f.model.create();
        QTRY_VERIFY(!f.model.isCreating());
        QCOMPARE(f.storedFrames(), qint64(1));
    }

    void aSheetClosedWhileCreatingOpensNothing() {
        Frames f;
        await(f.model.runLoad());
        f.model.newFrame();
        f.model.setSheetName(QStringLiteral("Classic"));
        f.model.create();
        // Closing the sheet mid-create still lets the frame be stored and the page reload, but the
        // designer must not open.
        f.model.sheetClosed();
        QVERIFY(!f.model.showsNewFrame());
        QTRY_COMPARE(f.loadedNames(), QStringList{"Classic"});
        // Gives any late opening of the designer time to show.
        QTest::qWait(50);
        QVERIFY(!f.model.isDesigning());

        // A later sheet closed without creating opens nothing either.
        f.model.newFrame();
        // newFrame clears the earlier name and starts with no creation running.
        QVERIFY(!f.model.isCreating());
        QCOMPARE(f.model.sheetName(), QString());
        f.model.sheetClosed();
        QVERIFY(!f.model.isDesigning());
    }

    void aFailedCreationKeepsTheSheet() {
        Frames f;
        await(f.model.runLoad());
        f.model.newFrame();
        f.model.setSheetName(QStringLiteral("Classic"));
        // Refuses every insert, so the create fails.
        f.db.exec(QStringLiteral("CREATE TRIGGER refuse_frames BEFORE INSERT ON frames "
                                 "BEGIN SELECT RAISE(ABORT, 'no'); END"));
        f.model.create();
        QTRY_VERIFY(!f.model.isCreating());
        // The sheet stays open with its error, the entered name and the chosen category, ready for
        // a retry.
        QVERIFY(f.model.showsNewFrame());
        QCOMPARE(f.model.sheetErrorMessage().toString(),
                 QStringLiteral("Couldn't create the frame. Try again."));
        QCOMPARE(f.model.sheetName(), QStringLiteral("Classic"));
        QCOMPARE(f.model.sheetCategoryId(), f.categoryId);
        QVERIFY(!f.model.isDesigning());

        // A retry that succeeds closes the sheet and opens the designer.
        f.db.exec(QStringLiteral("DROP TRIGGER refuse_frames"));
        f.model.create();
        QTRY_VERIFY(f.model.isDesigning());
        QVERIFY(!f.model.showsNewFrame());
    }

    void editOpensTheFrameWithItsOverlay() {
        Frames f;
        const FrameDetail classic =
            f.addFrame(QStringLiteral("Classic"), f.categoryId, 0, {1}, true);
        await(f.model.runLoad());
        // edit opens the designer at once on the loaded frame, with its slots and overlay.
        f.model.edit(classic.record.id);
        QVERIFY(f.model.isDesigning());
        QCOMPARE(f.model.designingName(), QStringLiteral("Classic"));
        QScopedPointer<FrameDesignerViewModel> designer(f.model.makeDesignerModel(nullptr));
        QVERIFY(designer->hasOverlay());
        QVERIFY(designer->slots() == f.model.designing()->slots);
        QCOMPARE(designer->slots().size(), std::size_t(1));
        QCOMPARE(designer->slots()[0].clones.size(), std::size_t(1));
        QCOMPARE(designer->record(), f.model.designing()->record);
        // The designer starts at a zoom of 0.4.
        QCOMPARE(designer->zoom(), 0.4);
    }

    void theDesignerOffersActiveCategoriesAndTheFramesOwn_data() {
        QTest::addColumn<bool>("ownArchived");
        QTest::addColumn<QStringList>("offered");
        // Active categories by name, plus the frame's own archived category marked as such; Old,
        // archived and unused, never appears.
        QTest::newRow("own category active") << false << QStringList{"Birthdays", "Weddings"};
        QTest::newRow("own category archived")
            << true << QStringList{"Birthdays", "Retro (archived)", "Weddings"};
    }

    void theDesignerOffersActiveCategoriesAndTheFramesOwn() {
        QFETCH(bool, ownArchived);
        QFETCH(QStringList, offered);
        Frames f;
        f.addCategory(QStringLiteral("Birthdays"));
        const QString retro = f.addCategory(QStringLiteral("Retro"), true);
        f.addCategory(QStringLiteral("Old"), true);
        const FrameDetail frame =
            f.addFrame(QStringLiteral("Classic"), ownArchived ? retro : f.categoryId);
        await(f.model.runLoad());
        // No frame is being designed yet, so the designer has no categories to offer.
        QVERIFY(f.model.designerCategories().isEmpty());
        f.model.edit(frame.record.id);
        QStringList titles;
        for (const QVariant &entry : f.model.designerCategories())
            titles << entry.toMap().value(QStringLiteral("entryTitle")).toString();
        QCOMPARE(titles, offered);
    }
};

// Provides main, which creates the Qt application object and runs every test slot of this object.
QTEST_MAIN(TestAdminFramesViewModel)
#include "tst_AdminFramesViewModel.moc"
