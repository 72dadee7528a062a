/*
 * Drives DurationViewModel, the package screen, over a temporary database filled with numbered
 * packages and a SessionFlowStore already at the duration step. A data-driven load test covers
 * paging three packages to a page, keeping or dropping the session's chosen package, the empty and
 * failed-read notices, and a reload after the list shrinks. The other tests cover retrying a
 * failed read, keeping the selection across page turns, the card texts, and confirming a choice.
 * Each test builds the store and repository first, then the model over them, and awaits load()
 * before reading pages, cards or selection.
 */
#include "Features/Duration/DurationViewModel.h"
#include "Features/SessionFlow/SessionFlowStore.h"
#include "Platform/VirtualClock.h"
#include "Repositories/SessionConfigRepository.h"
#include "support/TestDatabase.h"

#include <QTest>

namespace {

// Passed as the chosen index when the session should carry no package, so Packages::choose is not
// called.
constexpr int noPackage = -1;
// A package id that staff have since deleted.
constexpr int deletedPackage = 99;

// The package screen's model over a real database, for a session at the package step.
struct Packages {
    TestDatabase db;
    SessionConfigRepository repository{db.pool()};
    // The store gets no parent and its own VirtualClock; the constructor body moves it to the
    // package step before any model is built over it.
    SessionFlowStore store{nullptr, std::make_shared<VirtualClock>()};
    // Row ids in insertion order, so ids.at(i) is the id of "Paket i+1".
    QStringList ids;

    // `count` packages "Paket 1" … shortest first, each a minute longer than the one before.
    explicit Packages(int count) {
        for (int i = 1; i <= count; ++i) {
            // Zero-pads i to twelve decimal digits, so package 3 gets an id ending in
            // 000000000003.
            const QString id =
                QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QChar('0'));
            // Row i gets a duration of 60 × i seconds and a price of 20000 + 5000 × i, so package
            // 2 is 120 seconds at 30000, which the card test expects as "Rp 30.000". The last
            // column, 10000 + i, is expected back unchanged in the session snapshot.
            db.exec(
                QStringLiteral("INSERT INTO session_configs VALUES ('%1', 'Paket %2', %3, %4, %5)")
                    .arg(id)
                    .arg(i)
                    .arg(60 * i)
                    .arg(20000 + 5000 * i)
                    .arg(10000 + i));
            ids.append(id);
        }
        // beginSession then submitUserInfo leave the path at userInfo, duration; the load and
        // continue tests check that this path is left as it is.
        store.beginSession();
        store.submitUserInfo(QStringLiteral("Ayu"), QStringLiteral("ayu@example.com"));
    }

    // The session's package, as a customer coming back from payment left it.
    void choose(int index) {
        // deletedPackage maps to an id no row has; any other index must be below the package
        // count, or ids.at fails.
        const QString id = index == deletedPackage ? QStringLiteral("gone") : ids.at(index);
        store.updateState([&](SessionState &state) {
            // Only the id has to match a row: the label the tests compare is read from the loaded
            // configs, not from this snapshot.
            state.sessionConfig = SessionConfigSnapshot{id, QStringLiteral("Paket"), 60, 1, 1};
        });
    }

    // Keeps the first `count` packages only.
    void keep(int count) {
        // Deletes from index count onward, so keep(0) empties the table and a count at or above
        // ids.size() deletes nothing.
        for (int i = count; i < ids.size(); ++i)
            db.exec(QStringLiteral("DELETE FROM session_configs WHERE id = '%1'").arg(ids.at(i)));
    }
};

// Labels in the order the model returns them, for comparison with the expected visible list.
QStringList labels(const std::vector<SessionConfigRecord> &configs) {
    QStringList out;
    for (const SessionConfigRecord &config : configs)
        out.append(config.label);
    return out;
}

// Reads TitleRole row by row, so the list model can be checked against visibleConfigs(); both must
// show the same page.
QStringList cardTitles(PackageCardListModel &cards) {
    QStringList out;
    for (int row = 0; row < cards.rowCount(); ++row)
        out.append(cards.data(cards.index(row), PackageCardListModel::TitleRole).toString());
    return out;
}

} // namespace

// Packages three to a page, the selection kept on its page, the notice when there are none.
class TestDurationViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The first five columns set up the case: package count, the session's package index, a
    // failing read, a page turn, and how many rows survive before a second load. The rest are what
    // the model must show. Tone is compared only where notice is non-empty, so the Warning on rows
    // without a notice is never checked.
    void load_data() {
        QTest::addColumn<int>("packages");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<int>("turnTo");   // page turned to after a first load; -1 for none
        QTest::addColumn<int>("keepThen"); // packages left before the reload
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QString>("selected"); // the selected package's label
        QTest::addColumn<QString>("notice");
        QTest::addColumn<KilapoTone>("tone");
        const QString noNotice;
        // An empty list still counts as one page, page 0, and shows the warning notice.
        QTest::newRow("no packages")
            << 0 << noPackage << false << -1 << 0 << 0 << 1 << QStringList() << QString()
            << "Belum ada paket" << KilapoTone::Warning;
        // Two packages with the second chosen, but the table is dropped before loading: the chosen
        // id is cleared, nothing is visible, and the notice takes the error tone.
        QTest::newRow("the read fails: notice, selection cleared")
            << 2 << 1 << true << -1 << 0 << 0 << 1 << QStringList() << QString()
            << "Paket tidak bisa dimuat" << KilapoTone::Error;
        QTest::newRow("one package")
            << 1 << noPackage << false << -1 << 0 << 0 << 1 << QStringList{"Paket 1"} << QString()
            << noNotice << KilapoTone::Warning;
        QTest::newRow("three packages, one page") << 3 << noPackage << false << -1 << 0 << 0 << 1
                                                  << QStringList{"Paket 1", "Paket 2", "Paket 3"}
                                                  << QString() << noNotice << KilapoTone::Warning;
        QTest::newRow("four packages, two pages") << 4 << noPackage << false << -1 << 0 << 0 << 2
                                                  << QStringList{"Paket 1", "Paket 2", "Paket 3"}
                                                  << QString() << noNotice << KilapoTone::Warning;
        // turnTo 1 with keepThen 4 keeps all four rows, so the second load leaves page 1 showing
        // Paket 4 alone.
        QTest::newRow("four packages, page 1 shows one")
            << 4 << noPackage << false << 1 << 4 << 1 << 2 << QStringList{"Paket 4"} << QString()
            << noNotice << KilapoTone::Warning;
        // Index 6 is Paket 7; at three per page, row 6 sits on page 6 / 3 = 2 of 3, and the model
        // opens there.
        QTest::newRow("seven, the session's is the seventh: page 2")
            << 7 << 6 << false << -1 << 0 << 2 << 3 << QStringList{"Paket 7"} << "Paket 7"
            << noNotice << KilapoTone::Warning;
        // The session points at an id no row has: the selection is dropped and the view stays on
        // page 0.
        QTest::newRow("the session's package was deleted")
            << 4 << deletedPackage << false << -1 << 0 << 0 << 2
            << QStringList{"Paket 1", "Paket 2", "Paket 3"} << QString() << noNotice
            << KilapoTone::Warning;
        // Seven rows make page 2 valid; deleting down to four leaves two pages, so page 2 is
        // pulled back to the last one, page 1.
        QTest::newRow("page 2, a reload leaving four: page 1")
            << 7 << noPackage << false << 2 << 4 << 1 << 2 << QStringList{"Paket 4"} << QString()
            << noNotice << KilapoTone::Warning;
        // With every row gone, the page falls to 0 and the empty notice appears.
        QTest::newRow("page 2, a reload leaving none: page 0 and the notice")
            << 7 << noPackage << false << 2 << 0 << 0 << 1 << QStringList() << QString()
            << "Belum ada paket" << KilapoTone::Warning;
    }

    void load() {
        QFETCH(int, packages);
        QFETCH(int, chosen);
        QFETCH(bool, readFails);
        QFETCH(int, turnTo);
        QFETCH(int, keepThen);
        QFETCH(int, page);
        QFETCH(int, pageCount);
        QFETCH(QStringList, visible);
        QFETCH(QString, selected);
        QFETCH(QString, notice);
        QFETCH(KilapoTone, tone);
        Packages p(packages);
        if (chosen != noPackage)
            p.choose(chosen);
        // Dropping the table after choose() makes the repository read fail while the session still
        // holds its package.
        if (readFails)
            p.db.exec(QStringLiteral("DROP TABLE session_configs"));
        DurationViewModel model(&p.store, &p.repository);
        // Before the first load: no cards, continue off, no notice.
        QVERIFY(!model.isLoaded());
        QVERIFY(model.visibleConfigs().empty());
        QVERIFY(!model.showsNotice());
        // Before loading, the selection comes only from the session's package, including the id of
        // a deleted package.
        QCOMPARE(model.selectedId().has_value(), chosen != noPackage);

        await(model.load());
        // The page turn is checked to stick; rows beyond keepThen are then removed and the model
        // loads again, so the expected values show how a reload treats a page that may no longer
        // exist.
        if (turnTo >= 0) {
            model.setPage(turnTo);
            QCOMPARE(model.page(), turnTo);
            p.keep(keepThen);
            await(model.load());
        }
        QVERIFY(model.isLoaded());
        QCOMPARE(model.loadFailed(), readFails);
        QCOMPARE(model.page(), page);
        QCOMPARE(model.pageCount(), pageCount);
        QCOMPARE(labels(model.visibleConfigs()), visible);
        QCOMPARE(cardTitles(*model.cards()), visible);
        QString selectedLabel;
        // Searches all loaded configs, not just the visible page, so a selection on another page
        // still yields its label.
        for (const SessionConfigRecord &config : model.configs()) {
            if (model.selectedId() == config.id)
                selectedLabel = config.label;
        }
        QCOMPARE(selectedLabel, selected);
        QCOMPARE(model.selectedId().has_value(), !selected.isEmpty());
        QCOMPARE(model.canContinue(), !selected.isEmpty());
        QCOMPARE(model.showsNotice(), !notice.isEmpty());
        if (!notice.isEmpty()) {
            QCOMPARE(model.noticeTitle(), notice);
            QCOMPARE(model.noticeTone(), tone);
            QCOMPARE(model.noticeMessage(),
                     QStringLiteral("Minta bantuan admin untuk menyiapkan paket sesi."));
        }
        // Loading wrote nothing into the session.
        QCOMPARE(p.store.path().last(), SessionStep::duration);
        QCOMPARE(p.store.state()->sessionConfig.has_value(), chosen != noPackage);
    }

    void aFailedReadThenASuccessfulOneClearsTheFailure() {
        Packages p(2);
        DurationViewModel model(&p.store, &p.repository);
        // Renaming the table away makes the read fail; renaming it back restores the same rows for
        // the second load.
        p.db.exec(QStringLiteral("ALTER TABLE session_configs RENAME TO kept"));
        await(model.load());
        QVERIFY(model.loadFailed());
        p.db.exec(QStringLiteral("ALTER TABLE kept RENAME TO session_configs"));
        await(model.load());
        QVERIFY(!model.loadFailed());
        QVERIFY(!model.showsNotice());
        QCOMPARE(labels(model.configs()), (QStringList{"Paket 1", "Paket 2"}));
    }

    void selectionSurvivesPageTurns() {
        Packages p(4);
        DurationViewModel model(&p.store, &p.repository);
        await(model.load());
        // Paket 2 is row 1 of page 0; page 1 shows only Paket 4, unselected, while canContinue
        // stays true because the selection is kept.
        model.select(p.ids.at(1));
        QCOMPARE(model.page(), 0);
        model.setPage(1);
        QVERIFY(model.canContinue());
        QCOMPARE(model.cards()->data(model.cards()->index(0), PackageCardListModel::IsSelectedRole),
                 QVariant(false));
        model.setPage(0);
        QCOMPARE(model.cards()->data(model.cards()->index(1), PackageCardListModel::IsSelectedRole),
                 QVariant(true));
        QCOMPARE(model.cards()->data(model.cards()->index(0), PackageCardListModel::IsSelectedRole),
                 QVariant(false));
        // Pages that do not exist are refused.
        model.setPage(2);
        model.setPage(-1);
        QCOMPARE(model.page(), 0);
        // Selecting changed nothing in the session.
        QVERIFY(!p.store.state()->sessionConfig);
    }

    void cardsShowFormattedTexts() {
        Packages p(2);
        DurationViewModel model(&p.store, &p.repository);
        await(model.load());
        PackageCardListModel &cards = *model.cards();
        // Package 1 lasts 60 seconds, shown as one minute; package 2's price, 30000, is shown with
        // a dot grouping the thousands.
        QCOMPARE(cards.data(cards.index(0), PackageCardListModel::DurationRole).toString(),
                 QStringLiteral("1 menit"));
        QCOMPARE(cards.data(cards.index(1), PackageCardListModel::PriceRole).toString(),
                 QStringLiteral("Rp 30.000"));
        QCOMPARE(cards.data(cards.index(1), PackageCardListModel::IdRole).toString(), p.ids.at(1));
        QCOMPARE(model.cardEyebrow(), QStringLiteral("Paket sesi"));
        QCOMPARE(model.cardNote(), QStringLiteral("1 cetak + salinan digital"));
        QCOMPARE(model.stepTitle(), QStringLiteral("Eits pilih waktu sesi dulu"));
    }

    void continueCopiesThePackageAndGoesToPayment() {
        Packages p(4);
        DurationViewModel model(&p.store, &p.repository);
        await(model.load());
        // With nothing selected, confirming leaves the snapshot empty and the path at its two
        // steps.
        model.confirmSelection(); // nothing selected: nothing happens
        QVERIFY(!p.store.state()->sessionConfig);
        QCOMPARE(p.store.path().size(), 2);

        model.select(p.ids.at(3));
        model.confirmSelection();
        // The snapshot is copied from Paket 4's row: 60 × 4 = 240, 20000 + 5000 × 4 = 40000 and
        // 10000 + 4 = 10004.
        const SessionConfigSnapshot expected{p.ids.at(3), QStringLiteral("Paket 4"), 240, 40000,
                                             10004};
        QCOMPARE(p.store.state()->sessionConfig, std::optional(expected));
        QCOMPARE(p.store.path(), (QList<SessionStep>{SessionStep::userInfo, SessionStep::duration,
                                                     SessionStep::payment}));
        // The model stays as it was under the payment screen.
        QCOMPARE(model.selectedId(), std::optional(p.ids.at(3)));
        QCOMPARE(model.page(), 0);
    }
};

QTEST_MAIN(TestDurationViewModel)
#include "tst_DurationViewModel.moc"
