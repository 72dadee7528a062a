/*
 * Tests the frame-selection view model against a fixture that seeds categories and frames in a
 * database, walks a session to the frame step, builds the model and loads it. Table-driven cases
 * check which categories and frames a load offers, which frame ends up chosen, and how the alert,
 * chips and carousel rows follow. Other cases drive category choice, select and move, and check
 * that the selection index stays consistent with the filtered list and that signals fire only on
 * real change. Submit cases cover saving the chosen frame, a single write while a save is pending,
 * refused writes and time-up. The last cases cover thumbnail scaling and the roles of the carousel
 * rows.
 */
#include "Features/FrameSelection/FrameSelectionViewModel.h"
#include "support/FrameSelectionFixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// What the catalogue holds before the first load.
enum class Catalogue {
    // Each value picks one seeding branch of the switch in loadOffersFramesOfActiveCategories;
    // readFails seeds one offered frame, and the test then renames frame_slots so that the load's
    // read fails.
    empty,
    categoriesOnly,
    everyCategoryArchived,
    frameOfArchivedCategory,
    activeCategoryWithoutFrames,
    frameWithoutSlots,
    storedFrameOffered,
    storedFrameNoLongerOffered,
    readFails,
};

} // namespace

// QTest runs the private slots in declaration order, and each slot ending in _data supplies the
// rows for the slot of the same name without that suffix.
class TestFrameSelectionViewModel : public QObject {
    Q_OBJECT

private:
    // Four frames in two categories: Alam holds A1 and A2, Bunga B1 and B2; newest first
    // they are B2, A2, B1, A1.
    static void addFourFrames(FrameSelectionFixture &f) {
        // Categories come back sorted by name, so Alam is categories().front(), which
        // aSecondLoadKeepsTheCategoryAndRechecksTheSelection relies on.
        const QString alam = f.addCategory(QStringLiteral("Alam"));
        const QString bunga = f.addCategory(QStringLiteral("Bunga"));
        // Frames are added oldest first and listed newest first, so this order gives B2, A2, B1,
        // A1 under every category, A2, A1 under Alam and B2, B1 under Bunga.
        f.addFrame(QStringLiteral("A1"), alam);
        f.addFrame(QStringLiteral("B1"), bunga);
        f.addFrame(QStringLiteral("A2"), alam);
        f.addFrame(QStringLiteral("B2"), bunga);
    }

    // A submit whose save the database refuses.
    static void failOneSave(FrameSelectionFixture &f) {
        // Writes are refused only around this one submit, so a later submit in the same test can
        // still save.
        f.refuseSessionWrites();
        // The refusal must be in place while the submit's save runs, so the submit is awaited
        // before writes are allowed again.
        await(f.model->submit());
        f.allowSessionWrites();
        QVERIFY(f.model->saveFailed());
    }

    // Chooses a category by name; an empty name chooses every category.
    static void chooseCategory(FrameSelectionFixture &f, const QString &name) {
        // An empty name maps to std::nullopt, the every-category choice; the action "category " in
        // choicesMoveTheSelection produces this empty argument.
        if (name.isEmpty()) {
            f.model->selectCategory(std::nullopt);
            return;
        }
        // The id is looked up among the loaded categories, so an unknown name selects nothing and
        // the model stays as it was.
        for (const CategoryRecord &category : f.model->categories()) {
            if (category.name == name)
                f.model->selectCategory(category.id);
        }
    }

private Q_SLOTS:
    // Columns: the seeded catalogue, the expected category and frame names in offered order, the
    // expected chosen frame name (empty for none), and whether the load reports failure.
    void loadOffersFramesOfActiveCategories_data() {
        QTest::addColumn<Catalogue>("catalogue");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("loadFailed");

        QTest::newRow("nothing at all")
            << Catalogue::empty << QStringList() << QStringList() << QString() << false;
        QTest::newRow("categories without frames")
            << Catalogue::categoriesOnly << QStringList() << QStringList() << QString() << false;
        QTest::newRow("every category archived")
            << Catalogue::everyCategoryArchived << QStringList() << QStringList() << QString()
            << false;
        // Daun's category Alam is active, while Tua's category Lama is archived, so neither Lama
        // nor Tua appears, not even in the every-category list.
        QTest::newRow("a frame of an archived category is left out, also under all")
            << Catalogue::frameOfArchivedCategory << QStringList{QStringLiteral("Alam")}
            << QStringList{QStringLiteral("Daun")} << QStringLiteral("Daun") << false;
        // Kota has no frames, so it is dropped from the categories; Mawar is added after Daun, so
        // it is the newest, listed first and chosen.
        QTest::newRow("an active category without offered frames is left out")
            << Catalogue::activeCategoryWithoutFrames
            << QStringList{QStringLiteral("Alam"), QStringLiteral("Bunga")}
            << QStringList{QStringLiteral("Mawar"), QStringLiteral("Daun")}
            << QStringLiteral("Mawar") << false;
        // Kosong is added with zero slots after Daun, yet it is still offered, listed first and
        // chosen as the newest.
        QTest::newRow("a frame without slots is offered")
            << Catalogue::frameWithoutSlots << QStringList{QStringLiteral("Alam")}
            << QStringList{QStringLiteral("Kosong"), QStringLiteral("Daun")}
            << QStringLiteral("Kosong") << false;
        // Daun is written into the session before the model is made, so it stays chosen even
        // though Pohon is newer.
        QTest::newRow("the session's stored frame stays chosen")
            << Catalogue::storedFrameOffered << QStringList{QStringLiteral("Alam")}
            << QStringList{QStringLiteral("Pohon"), QStringLiteral("Daun")}
            << QStringLiteral("Daun") << false;
        // The stored Tua belongs to the archived Lama, so the load falls back to Pohon, the newest
        // frame on offer.
        QTest::newRow("a stored frame no longer offered gives way to the newest")
            << Catalogue::storedFrameNoLongerOffered << QStringList{QStringLiteral("Alam")}
            << QStringList{QStringLiteral("Pohon"), QStringLiteral("Daun")}
            << QStringLiteral("Pohon") << false;
        // The read fails after the model exists, so categories and frames come back empty,
        // loadFailed is true and nothing is chosen.
        QTest::newRow("a failed read offers nothing")
            << Catalogue::readFails << QStringList() << QStringList() << QString() << true;
    }

    void loadOffersFramesOfActiveCategories() {
        QFETCH(Catalogue, catalogue);
        QFETCH(QStringList, categories);
        QFETCH(QStringList, frames);
        QFETCH(QString, selected);
        QFETCH(bool, loadFailed);

        FrameSelectionFixture f;
        // Set only by the two stored-frame branches; it is written into the session state before
        // makeModel.
        std::optional<QString> stored;
        switch (catalogue) {
        case Catalogue::empty:
            break;
        case Catalogue::categoriesOnly:
            f.addCategory(QStringLiteral("Alam"));
            // The second argument true adds the category as archived, as the
            // every-category-archived row relies on.
            f.addCategory(QStringLiteral("Lama"), true);
            break;
        case Catalogue::everyCategoryArchived:
            // addCategory returns the new category's id, which goes straight to addFrame.
            f.addFrame(QStringLiteral("Tua"), f.addCategory(QStringLiteral("Lama"), true));
            f.addFrame(QStringLiteral("Usang"), f.addCategory(QStringLiteral("Kuno"), true));
            break;
        case Catalogue::frameOfArchivedCategory:
            f.addFrame(QStringLiteral("Daun"), f.addCategory(QStringLiteral("Alam")));
            f.addFrame(QStringLiteral("Tua"), f.addCategory(QStringLiteral("Lama"), true));
            break;
        case Catalogue::activeCategoryWithoutFrames: {
            // Added out of name order: the categories come back by name.
            const QString bunga = f.addCategory(QStringLiteral("Bunga"));
            f.addCategory(QStringLiteral("Kota"));
            f.addFrame(QStringLiteral("Daun"), f.addCategory(QStringLiteral("Alam")));
            f.addFrame(QStringLiteral("Mawar"), bunga);
            break;
        }
        case Catalogue::frameWithoutSlots: {
            const QString alam = f.addCategory(QStringLiteral("Alam"));
            f.addFrame(QStringLiteral("Daun"), alam, 2);
            f.addFrame(QStringLiteral("Kosong"), alam, 0);
            break;
        }
        case Catalogue::storedFrameOffered: {
            const QString alam = f.addCategory(QStringLiteral("Alam"));
            // addFrame returns the new frame's id, which is kept so it can be stored in the
            // session.
            stored = f.addFrame(QStringLiteral("Daun"), alam);
            f.addFrame(QStringLiteral("Pohon"), alam);
            break;
        }
        case Catalogue::storedFrameNoLongerOffered: {
            const QString alam = f.addCategory(QStringLiteral("Alam"));
            f.addFrame(QStringLiteral("Daun"), alam);
            f.addFrame(QStringLiteral("Pohon"), alam);
            stored = f.addFrame(QStringLiteral("Tua"), f.addCategory(QStringLiteral("Lama"), true));
            break;
        }
        case Catalogue::readFails:
            f.addFrame(QStringLiteral("Daun"), f.addCategory(QStringLiteral("Alam")));
            break;
        }
        // The session is moved to the frame step and given its stored frame before the model
        // exists, so the model starts from that state.
        f.walkTo(SessionStep::frame);
        if (stored)
            f.store.updateState([&](SessionState &state) { state.frameId = stored; });
        f.makeModel();
        // Before any load, the model already reports the session's stored id, or nullopt when none
        // was stored.
        QCOMPARE(f.model->selectedFrameId(), stored);
        // The rename happens after the model is made and before load, so only the load's read of
        // slots fails.
        if (catalogue == Catalogue::readFails)
            f.db.exec(QStringLiteral("ALTER TABLE frame_slots RENAME TO frame_slots_gone"));

        // isLoadedChanged must fire exactly once, on a failed read as well.
        QSignalSpy loaded(f.model.get(), &FrameSelectionViewModel::isLoadedChanged);
        f.load();
        QVERIFY(f.model->isLoaded());
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(f.model->loadFailed(), loadFailed);
        QCOMPARE(FrameSelectionFixture::names(f.model->categories()), categories);
        QCOMPARE(FrameSelectionFixture::names(f.model->frames()), frames);
        QCOMPARE(f.selectedName(), selected);
        QCOMPARE(f.model->selectedFrameId().has_value(), !selected.isEmpty());
        // indexOf gives -1 for an empty name, which is also what selectedIndexValue reports when
        // nothing is chosen; for frames {Mawar, Daun} with Mawar chosen, both give 0.
        QCOMPARE(f.model->selectedIndexValue(), int(frames.indexOf(selected)));
        // The alert shows exactly when no frame is offered, whether the catalogue is empty or the
        // read failed.
        QCOMPARE(f.model->showsAlert(), frames.isEmpty());
        QCOMPARE(f.model->canContinue(), !selected.isEmpty());
        // What the screen reads: the chips ("Semua" first), the carousel rows.
        QCOMPARE(f.model->chips()->rowCount(), categories.size() + 1);
        QCOMPARE(f.model->chips()->rows().front().title, QStringLiteral("Semua"));
        QCOMPARE(f.model->carouselFrames()->rowCount(), frames.size());
    }

    // An empty offer gives a warning title and a failed read gives an error title; both share one
    // message and both block continuing.
    void theAlertTellsAFailedReadFromAnEmptyOffer_data() {
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<QString>("title");
        QTest::addColumn<KilapoTone>("tone");
        QTest::newRow("no frame on offer")
            << false << QStringLiteral("Belum ada frame") << KilapoTone::Warning;
        QTest::newRow("the read failed")
            << true << QStringLiteral("Frame tidak bisa dimuat") << KilapoTone::Error;
    }

    void theAlertTellsAFailedReadFromAnEmptyOffer() {
        QFETCH(bool, readFails);
        QFETCH(QString, title);
        QFETCH(KilapoTone, tone);
        FrameSelectionFixture f;
        f.atFrame();
        // Before any load no alert shows, even though the catalogue is empty.
        QVERIFY(!f.model->showsAlert());
        if (readFails)
            f.db.exec(QStringLiteral("ALTER TABLE categories RENAME TO categories_gone"));
        f.load();
        QVERIFY(f.model->showsAlert());
        QCOMPARE(f.model->alertTitle(), title);
        QCOMPARE(f.model->alertTone(), tone);
        QCOMPARE(f.model->alertMessage(),
                 QStringLiteral("Minta bantuan admin untuk menyiapkan frame."));
        QVERIFY(!f.model->canContinue());
    }

    void aSecondLoadKeepsTheCategoryAndRechecksTheSelection() {
        FrameSelectionFixture f;
        addFourFrames(f);
        f.atFrame();
        f.load();
        // Under Alam the newest frame, A2, is chosen; move 1 steps to A1 at index 1 of Alam's
        // list.
        chooseCategory(f, QStringLiteral("Alam"));
        f.model->move(1);
        QCOMPARE(f.selectedName(), QStringLiteral("A1"));
        // A1 is gone by the next load: the category's newest frame takes its place.
        f.db.exec(QStringLiteral("DELETE FROM frames WHERE name = 'A1'"));
        // The reload keeps Alam (front of the name-sorted list) and, with A1 gone, falls back to
        // Alam's newest frame, A2, rather than to B2, the newest of all.
        f.load();
        QCOMPARE(f.model->categoryId(), f.model->categories().front().id);
        QCOMPARE(f.selectedName(), QStringLiteral("A2"));
        QCOMPARE(FrameSelectionFixture::names(f.model->filteredFrames()),
                 QStringList{QStringLiteral("A2")});
    }

    // Each action is a verb and an argument: "category NAME" (empty for every category), "select
    // INDEX", "move STEP", "fail" for one refused save, and "choose" for an id that is not in the
    // list.
    void choicesMoveTheSelection_data() {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("saveFailed");
        const QStringList all{QStringLiteral("B2"), QStringLiteral("A2"), QStringLiteral("B1"),
                              QStringLiteral("A1")};
        const QStringList alam{QStringLiteral("A2"), QStringLiteral("A1")};
        const QStringList bunga{QStringLiteral("B2"), QStringLiteral("B1")};

        QTest::newRow("after the load the newest frame") << QStringList() << "B2" << all << false;
        QTest::newRow("a category shows its frames and chooses its newest")
            << QStringList{"category Alam"} << "A2" << alam << false;
        QTest::newRow("back to every category chooses the newest of all")
            << QStringList{"category Alam", "move 1", "category "} << "B2" << all << false;
        // Choosing the category already chosen keeps both the selection B1 and the save error.
        QTest::newRow("the chosen category again changes nothing")
            << QStringList{"category Bunga", "move 1", "fail", "category Bunga"} << "B1" << bunga
            << true;
        // Under every category, move 2 from B2 reaches B1; choosing every category again keeps B1
        // and the error.
        QTest::newRow("every category again changes nothing")
            << QStringList{"move 2", "fail", "category "} << "B1" << all << true;
        QTest::newRow("another category clears the save error")
            << QStringList{"fail", "category Alam"} << "A2" << alam << false;
        QTest::newRow("select chooses by index and clears the save error")
            << QStringList{"fail", "select 2"} << "B1" << all << false;
        QTest::newRow("select of the chosen frame clears the save error")
            << QStringList{"fail", "select 0"} << "B2" << all << false;
        // Indices 4 and -1 both lie outside the four frames and leave B2 chosen.
        QTest::newRow("select out of range changes nothing")
            << QStringList{"select 4", "select -1"} << "B2" << all << false;
        // select 3 reaches A1, the last frame; move 1 cannot go further, yet it still clears the
        // error.
        QTest::newRow("move on the last frame stays and clears the save error")
            << QStringList{"select 3", "fail", "move 1"} << "A1" << all << false;
        QTest::newRow("move back on the first frame stays and clears the save error")
            << QStringList{"fail", "move -1"} << "B2" << all << false;
        // From index 1 a step of 5 would land on 6; it is clamped to the last index, 3, which is
        // A1.
        QTest::newRow("move by five from the second of four reaches the last")
            << QStringList{"select 1", "move 5"} << "A1" << all << false;
        QTest::newRow("move back within a category")
            << QStringList{"category Bunga", "move 1", "move -1"} << "B2" << bunga << false;
        // setSelectedFrameId with a fresh id chooses a frame outside the list, so move has no
        // index to step from and the chosen name stays empty.
        QTest::newRow("move with nothing of the list chosen does nothing")
            << QStringList{"choose unknown", "move 1"} << "" << all << false;
    }

    void choicesMoveTheSelection() {
        QFETCH(QStringList, actions);
        QFETCH(QString, selected);
        QFETCH(QStringList, shown);
        QFETCH(bool, saveFailed);
        FrameSelectionFixture f;
        addFourFrames(f);
        f.atFrame();
        f.load();
        for (const QString &action : actions) {
            // section splits at the first space: "category " gives the verb category and an empty
            // argument, and "move -1" gives the argument -1.
            const QString verb = action.section(QLatin1Char(' '), 0, 0);
            const QString argument = action.section(QLatin1Char(' '), 1);
            if (verb == QLatin1String("category"))
                chooseCategory(f, argument);
            else if (verb == QLatin1String("select"))
                f.model->select(argument.toInt());
            else if (verb == QLatin1String("move"))
                f.model->move(argument.toInt());
            else if (verb == QLatin1String("fail"))
                failOneSave(f);
            else if (verb == QLatin1String("choose"))
                f.model->setSelectedFrameId(Sql::newId());
            else
                QFAIL(qPrintable(action));
            // The selection is none, one shown, or (only when set from outside) unknown.
            const auto index = f.model->selectedIndex();
            // After every action the plain index value mirrors the optional one, with -1 standing
            // for none.
            QCOMPARE(f.model->selectedIndexValue(), index.value_or(-1));
            // When there is an index, it must point at the chosen id within the filtered list.
            if (index)
                QCOMPARE(f.model->filteredFrames()[size_t(*index)].record.id,
                         *f.model->selectedFrameId());
        }
        QCOMPARE(f.selectedName(), selected);
        QCOMPARE(FrameSelectionFixture::names(f.model->filteredFrames()), shown);
        QCOMPARE(f.model->saveFailed(), saveFailed);
        // The carousel rows and chips follow.
        QStringList rows;
        // The carousel rows must list the same names, in the same order, as the filtered frames.
        for (const FrameCarouselItem &item : f.model->carouselFrames()->rows())
            rows << item.frame.record.name;
        QCOMPARE(rows, shown);
        int chipsOn = 0;
        // Each chip is on exactly when its id matches categoryIdText, and exactly one chip may be
        // on.
        for (const CategoryChip &chip : f.model->chips()->rows()) {
            chipsOn += chip.isSelected ? 1 : 0;
            QCOMPARE(chip.isSelected, chip.categoryId == f.model->categoryIdText());
        }
        QCOMPARE(chipsOn, 1);
    }

    void selectionSignalsOnlyWhenItChanges() {
        FrameSelectionFixture f;
        addFourFrames(f);
        f.atFrame();
        f.load();
        QSignalSpy ids(f.model.get(), &FrameSelectionViewModel::selectedFrameIdChanged);
        QSignalSpy indices(f.model.get(), &FrameSelectionViewModel::selectedIndexChanged);
        QSignalSpy categories(f.model.get(), &FrameSelectionViewModel::categoryIdChanged);
        // After the load B2 sits at index 0, so move -1 stays put and both select 0 and choosing
        // every category repeat the current state: none of these three signals.
        f.model->move(-1);
        f.model->select(0);
        f.model->selectCategory(std::nullopt);
        QCOMPARE(ids.count(), 0);
        QCOMPARE(indices.count(), 0);
        QCOMPARE(categories.count(), 0);
        // move 1 goes to A2, so the id and the index each change once.
        f.model->move(1);
        QCOMPARE(ids.count(), 1);
        QCOMPARE(indices.count(), 1);
        // Alam's newest, A2, is also the second of all: the index stays 1 across the switch.
        chooseCategory(f, QStringLiteral("Alam"));
        // Switching to Alam keeps A2 chosen, so no second id signal, but A2 sits at index 0 of
        // Alam's list, so the index changes from 1 to 0 and signals again.
        QCOMPARE(categories.count(), 1);
        QCOMPARE(ids.count(), 1);
        QCOMPARE(f.model->selectedIndexValue(), 0);
        QCOMPARE(indices.count(), 2);
    }

    void submitSavesTheFrameAndMovesOnToTheCamera() {
        FrameSelectionFixture f;
        addFourFrames(f);
        f.atFrame();
        f.load();
        // Index 1 of the every-category list is A2.
        f.model->select(1);
        await(f.model->submit());
        QVERIFY(f.isAt(SessionStep::capture));
        // After the save, the session state, the sessions row's frame_id and its frame_name all
        // name A2.
        QCOMPARE(f.store.state()->frameId, std::optional(f.frameId(QStringLiteral("A2"))));
        QCOMPARE(f.column(QStringLiteral("frame_id")), f.frameId(QStringLiteral("A2")));
        QCOMPARE(f.column(QStringLiteral("frame_name")), QStringLiteral("A2"));
        QVERIFY(!f.model->isSaving());
        QVERIFY(!f.model->saveFailed());
    }

    void aSecondSubmitWhileSavingMakesNoSecondCall() {
        FrameSelectionFixture f;
        addFourFrames(f);
        f.atFrame();
        f.load();
        // The trigger adds one row per update of sessions, so the count shows how many writes the
        // two submits made.
        f.db.exec(QStringLiteral("CREATE TABLE row_writes (n INTEGER)"));
        f.db.exec(QStringLiteral("CREATE TRIGGER count_writes AFTER UPDATE ON sessions "
                                 "BEGIN INSERT INTO row_writes VALUES (1); END"));
        QSignalSpy saving(f.model.get(), &FrameSelectionViewModel::isSavingChanged);
        std::optional<QCoro::Task<>> first;
        {
            // The first submit starts while hold is in scope and is awaited only after hold is
            // released, so the second submit arrives while the save is still pending.
            WriterHold hold(f.db.pool());
            first.emplace(f.model->submit());
            // Set before the save is awaited: the button is off at once.
            QVERIFY(f.model->isSaving());
            QVERIFY(!f.model->canContinue());
            // The second submit returns without a save of its own; isSavingChanged has fired only
            // once, for the first.
            await(f.model->submit());
            QCOMPARE(saving.count(), 1);
        }
        await(std::move(*first));
        // One counted write means only the first submit updated sessions; isSaving changed twice,
        // on and then off.
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM row_writes")), 1);
        QCOMPARE(saving.count(), 2);
        QVERIFY(f.isAt(SessionStep::capture));
    }

    void submitWithoutAChoiceDoesNothing() {
        FrameSelectionFixture f;
        f.atFrame();
        f.load();
        QSignalSpy saving(f.model.get(), &FrameSelectionViewModel::isSavingChanged);
        // With an empty catalogue nothing is chosen, so submit neither toggles isSaving nor moves
        // the session nor writes frame_id.
        await(f.model->submit());
        QCOMPARE(saving.count(), 0);
        QVERIFY(!f.model->isSaving());
        QVERIFY(f.isAt(SessionStep::frame));
        QCOMPARE(f.column(QStringLiteral("frame_id")), QString());
    }

    void aFailedSaveStaysUntilALaterSubmitSucceeds() {
        FrameSelectionFixture f;
        addFourFrames(f);
        f.atFrame();
        f.load();
        failOneSave(f);
        QVERIFY(!f.model->isSaving());
        // A failed save leaves the choice in place, so the button stays on for a retry while the
        // session's frameId stays unset.
        QVERIFY(f.model->canContinue());
        QVERIFY(f.isAt(SessionStep::frame));
        QCOMPARE(f.store.state()->frameId, std::nullopt);
        // The next submit, with writes allowed, clears saveFailed and moves the session on to
        // capture.
        await(f.model->submit());
        QVERIFY(!f.model->saveFailed());
        QVERIFY(f.isAt(SessionStep::capture));
    }

    void timeUp_data() {
        QTest::addColumn<SessionStep>("onTop");
        QTest::addColumn<bool>("timedOut");
        QTest::newRow("on the frame step") << SessionStep::frame << true;
        QTest::newRow("with the camera on top") << SessionStep::capture << false;
    }

    void timeUp() {
        QFETCH(SessionStep, onTop);
        QFETCH(bool, timedOut);
        FrameSelectionFixture f;
        addFourFrames(f);
        f.atFrame();
        f.load();
        if (onTop == SessionStep::capture)
            await(f.model->submit());
        QVERIFY(f.isAt(onTop));
        QSignalSpy changes(f.model.get(), &FrameSelectionViewModel::timedOutChanged);
        // The test clock is advanced exactly to the session's deadline, and reaching the deadline
        // already counts as time up.
        f.clock->advance(std::chrono::duration_cast<std::chrono::milliseconds>(
            *f.store.state()->deadline - f.clock->now()));
        QVERIFY(f.store.isTimeUp());
        QCOMPARE(f.model->timedOut(), timedOut);
        QCOMPARE(changes.count(), timedOut ? 1 : 0);
        // Once time is up, continuing is blocked in both rows.
        QVERIFY(!f.model->canContinue());
        if (!timedOut)
            return;
        // A press now saves nothing and shows no error: the store refuses quietly.
        await(f.model->submit());
        QVERIFY(!f.model->saveFailed());
        QVERIFY(f.isAt(SessionStep::frame));
        QCOMPARE(f.column(QStringLiteral("frame_id")), QString());
        // With the path emptied the panel is no longer the frame step's.
        f.store.setPath({});
        QVERIFY(!f.model->timedOut());
        // timedOut went true and then false, giving two signals in all.
        QCOMPARE(changes.count(), 2);
    }

    void restartReturnsToStandby() {
        FrameSelectionFixture f;
        addFourFrames(f);
        f.atFrame();
        f.load();
        // The model shows the store's deadline as a wall-clock date.
        QCOMPARE(f.model->deadlineValue().toDateTime(), f.store.deadlineOnWallClock());
        QSignalSpy deadlines(f.model.get(), &FrameSelectionViewModel::deadlineChanged);
        // Other changes of the session leave the timer alone.
        f.store.updateState([](SessionState &state) { state.name = QStringLiteral("Bayu"); });
        QCOMPARE(deadlines.count(), 0);
        // Six minutes takes the clock past the deadline here, as the timedOut check confirms.
        f.clock->advance(std::chrono::minutes(6));
        QVERIFY(f.model->timedOut());
        // restart clears the session: the deadline becomes invalid with one deadlineChanged, the
        // path empties, the state is gone and timedOut falls.
        f.model->restart();
        QCOMPARE(deadlines.count(), 1);
        QVERIFY(!f.model->deadlineValue().isValid());
        QVERIFY(f.store.path().isEmpty());
        QVERIFY(!f.store.state());
        QVERIFY(!f.model->timedOut());
    }

    // The scale keeps the aspect ratio and brings the longer side to at most 480: 600x900 scales
    // by 480/900 to 320x480, 2400x3600 by 480/3600 also to 320x480, and sides of 480 or less stay
    // as they are.
    void thumbnailsAreAtMost480OnTheLongerSide_data() {
        QTest::addColumn<QSize>("overlay");
        QTest::addColumn<QSize>("thumbnail");
        QTest::newRow("a tall overlay") << QSize(600, 900) << QSize(320, 480);
        QTest::newRow("a wide overlay") << QSize(900, 600) << QSize(480, 320);
        QTest::newRow("a small overlay keeps its size") << QSize(400, 300) << QSize(400, 300);
        QTest::newRow("exactly 480") << QSize(480, 200) << QSize(480, 200);
        QTest::newRow("a large print") << QSize(2400, 3600) << QSize(320, 480);
    }

    void thumbnailsAreAtMost480OnTheLongerSide() {
        QFETCH(QSize, overlay);
        QFETCH(QSize, thumbnail);
        FrameSelectionFixture f;
        const QString alam = f.addCategory(QStringLiteral("Alam"));
        // The frame gets one slot and an overlay file written at the row's size.
        f.addFrame(QStringLiteral("Daun"), alam, 1,
                   f.writeOverlay(QStringLiteral("daun"), overlay));
        f.atFrame();
        f.load();
        const QString id = f.frameId(QStringLiteral("Daun"));
        // Thumbnails are keyed by frame id.
        QVERIFY(f.model->thumbnails().contains(id));
        QCOMPARE(f.model->thumbnails().value(id).size(), thumbnail);
        // The carousel row carries the same image.
        const FrameCarouselModel &rows = *f.model->carouselFrames();
        const QImage shown =
            rows.data(rows.index(0), FrameCarouselModel::OverlayRole).value<QImage>();
        QCOMPARE(shown.size(), thumbnail);
        QVERIFY(rows.data(rows.index(0), FrameCarouselModel::HasOverlayRole).toBool());
    }

    void framesWithoutAReadableOverlayHaveNoThumbnail_data() {
        QTest::addColumn<QString>("overlay");
        QTest::newRow("no overlay named") << QString();
        QTest::newRow("the file was deleted") << QStringLiteral("deleted");
        QTest::newRow("the file is not an image") << QStringLiteral("garbage");
    }

    void framesWithoutAReadableOverlayHaveNoThumbnail() {
        QFETCH(QString, overlay);
        FrameSelectionFixture f;
        const QString alam = f.addCategory(QStringLiteral("Alam"));
        std::optional<QString> path;
        if (!overlay.isEmpty()) {
            path = f.writeOverlay(overlay, QSize(300, 300));
            // "deleted" writes a real file and then removes it, so the frame names a path that no
            // longer exists.
            if (overlay == QLatin1String("deleted"))
                QVERIFY(QFile::remove(f.storage.filePath(*path)));
            else {
                // Otherwise the file is overwritten with text, so it exists but cannot be read as
                // an image.
                QFile file(f.storage.filePath(*path));
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write("not a picture at all");
            }
        }
        f.addFrame(QStringLiteral("Daun"), alam, 1, path);
        // A good one beside it still gets its preview.
        f.addFrame(QStringLiteral("Pohon"), alam, 1,
                   f.writeOverlay(QStringLiteral("pohon"), QSize(100, 100)));
        f.atFrame();
        f.load();
        // Only Pohon has a thumbnail; Daun is left out of the map rather than given an empty
        // image.
        QCOMPARE(f.model->thumbnails().keys(), QList<QString>{f.frameId(QStringLiteral("Pohon"))});
        const FrameCarouselModel &rows = *f.model->carouselFrames();
        // Daun is row 1 because Pohon, added later, is newest and listed first; Daun's row still
        // exists, only without an overlay.
        QCOMPARE(rows.data(rows.index(1), FrameCarouselModel::NameRole).toString(),
                 QStringLiteral("Daun"));
        QVERIFY(!rows.data(rows.index(1), FrameCarouselModel::HasOverlayRole).toBool());
    }

    void carouselRowsCarryWhatAnItemDraws() {
        FrameSelectionFixture f;
        const QString alam = f.addCategory(QStringLiteral("Alam"));
        // Three slots, no overlay, and a last argument of 2, which the checks below show as two
        // clones on the first slot.
        f.addFrame(QStringLiteral("Daun"), alam, 3, std::nullopt, 2);
        f.atFrame();
        f.load();
        const FrameCarouselModel &rows = *f.model->carouselFrames();
        const QModelIndex first = rows.index(0);
        // Clones are not counted: three photos to take.
        QCOMPARE(rows.data(first, FrameCarouselModel::AccessibleLabelRole).toString(),
                 QStringLiteral("Daun, 3 foto"));
        QCOMPARE(rows.data(first, FrameCarouselModel::SlotCountRole).toInt(), 3);
        QCOMPARE(rows.data(first, FrameCarouselModel::FrameSizeRole).toSizeF(), QSizeF(1200, 1800));
        const QVariantList slots = rows.data(first, FrameCarouselModel::FrameSlotsRole).toList();
        QCOMPARE(slots.size(), 3);
        QCOMPARE(slots[0].toMap().value(QStringLiteral("clones")).toList().size(), 2);
        QCOMPARE(slots[1].toMap().value(QStringLiteral("y")).toDouble(), 0.35);
        // The role name is the key that QML delegates bind to, so renaming it breaks the screen's
        // delegates.
        QCOMPARE(rows.roleNames().value(FrameCarouselModel::FrameSlotsRole),
                 QByteArray("frameSlots"));
    }
};

QTEST_MAIN(TestFrameSelectionViewModel)
#include "tst_FrameSelectionViewModel.moc"
