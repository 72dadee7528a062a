// KILAPO_TEST_NEEDS_DISPLAY: the customer decoration draws its hills through a shader.
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "Features/Duration/DurationViewModel.h"
#include "Features/SessionFlow/SessionFlowStore.h"
#include "Platform/VirtualClock.h"
#include "Repositories/SessionConfigRepository.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QTest>

namespace {

// Only the view itself; the model comes in as the load's initial property in show.
const QByteArray screenQml = R"QML(
import QtQuick
import Kilapo.Features.Duration
DurationView {}
)QML";

namespace Names = ObjectNames::Duration;

// Members are built in declaration order, so db exists before the repository takes its pool. They
// are destroyed in reverse, so the scene and its view go before the model, store and database they
// read.
struct Screen {
    TestDatabase db;
    SessionConfigRepository repository{db.pool()};
    SessionFlowStore store{nullptr, std::make_shared<VirtualClock>()};
    std::unique_ptr<DurationViewModel> model;
    QuickScene scene;
    QQuickItem *view = nullptr;

    // Each row i gets an id ending in i padded to 12 digits, a label from the list or Paket i past
    // the seventh, and the values 150 × i and 25000 × i. For i = 2 that is an id ending
    // 000000000002, Santai, 300 and 50000. The from argument lets later rows be added without
    // repeating ids.
    void addPackages(int count, int from = 1) {
        const QStringList labels{"Kilat", "Santai", "Seru", "Puas", "Keluarga", "Pesta", "Sultan"};
        for (int i = from; i < from + count; ++i) {
            db.exec(QStringLiteral("INSERT INTO session_configs VALUES "
                                   "('00000000-0000-4000-8000-%1', '%2', %3, %4, 15000)")
                        .arg(i, 12, 10, QChar('0'))
                        .arg(labels.value(i - 1, QStringLiteral("Paket %1").arg(i)))
                        .arg(150 * i)
                        .arg(25000 * i));
        }
    }

    // The session is begun and the user's details submitted before the model is made over the
    // store; a failed load is logged with the scene's errors and reported as false.
    bool show() {
        store.beginSession();
        store.submitUserInfo(QStringLiteral("Ayu"), QStringLiteral("ayu@example.com"));
        model = std::make_unique<DurationViewModel>(&store, &repository);
        view = scene.load(screenQml, {{QStringLiteral("model"),
                                       QVariant::fromValue(static_cast<QObject *>(model.get()))}});
        if (!view)
            qWarning("%s", qPrintable(scene.errorString()));
        return view != nullptr;
    }

    // Reads the title text inside the card at index, or gives an empty string while that card does
    // not exist, so QTRY comparisons can wait for it.
    [[nodiscard]] QString cardTitle(int index) const {
        QQuickItem *card = scene.find(ObjectNames::numbered(Names::packageCardPrefix, index));
        return card ? card->findChild<QQuickItem *>(QLatin1String(ObjectNames::DesignSystem::title))
                          ->property("text")
                          .toString()
                    : QString();
    }
    [[nodiscard]] bool continueEnabled() const {
        return scene.find(QLatin1String(Names::continueButton))->isEnabled();
    }
    // A tap on the named item handed straight to the window, with no turn of the event loop
    // after it (QTest's clicks turn it): what the tap changed is read before any animation
    // frame, however slow the machine.
    void tapBeforeAnyFrame(const QString &objectName) {
        QQuickItem *item = scene.find(objectName);
        QVERIFY(item);
        // The item's centre in scene coordinates, and the same point on screen for the global
        // position the events carry.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        const QPointF global = scene.window()->mapToGlobal(centre);
        QMouseEvent press(QEvent::MouseButtonPress, centre, centre, global, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once, without queuing, so the press and release are handled before
        // this returns.
        QCoreApplication::sendEvent(scene.window(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, centre, global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(scene.window(), &release);
    }
    void settleAndGrab(const QString &name) {
        // A 300 ms wait before the screenshot gives eased changes time to end.
        QTest::qWait(300);
        scene.grab(name);
    }
};

} // namespace

// The package screen: cards three to a page, the pagination, "Lanjut..." and the notices.
class TestDurationView : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QmlWarningGuard> m_guard;

private Q_SLOTS:
    void initTestCase() { QVERIFY(KilapoFonts::load()); }
    void init() { m_guard = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_guard); }

    void choosesAPackageAcrossPages() {
        Screen s;
        // Four packages make two pages of three: Kilat, Santai and Seru on the first, and Puas
        // alone on the second.
        s.addPackages(4);
        QVERIFY(s.show());
        QTRY_VERIFY(s.model->isLoaded());
        QTRY_VERIFY(s.scene.isShown(ObjectNames::numbered(Names::packageCardPrefix, 2)));
        QCOMPARE(s.cardTitle(0), QStringLiteral("Kilat"));
        QVERIFY(!s.scene.isShown(QLatin1String(Names::packageNotice)));
        QVERIFY(s.scene.isShown(QLatin1String(Names::packagePagination)));
        QVERIFY(!s.continueEnabled());
        QCOMPARE(s.scene.find(QLatin1String(ObjectNames::DesignSystem::headline))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Eits pilih waktu sesi dulu"));
        // The cards at 0.825 of their 400 × 252, 24 apart.
        QQuickItem *first = s.scene.find(ObjectNames::numbered(Names::packageCardPrefix, 0));
        QCOMPARE(first->width(), 330.0);
        QCOMPARE(first->height(), 207.9);

        QQuickItem *panel =
            s.scene.find(ObjectNames::numbered(Names::packageCardPrefix, 1))
                ->findChild<QQuickItem *>(QLatin1String(ObjectNames::DesignSystem::panel));
        const QColor unselected = panel->property("fill").value<QColor>();
        // Card 1 is the second package, so its id ends in 2.
        s.tapBeforeAnyFrame(ObjectNames::numbered(Names::packageCardPrefix, 1));
        QCOMPARE(s.model->selectedIdText(), QStringLiteral("00000000-0000-4000-8000-000000000002"));
        // The card eases into its selected look rather than jumping to it: the tap is taken,
        // and until a frame moves its animation on the card still shows its old look.
        QCOMPARE(panel->property("fill").value<QColor>(), unselected);
        QTRY_VERIFY(s.continueEnabled());
        s.settleAndGrab(QStringLiteral("customer-packages-page0.png"));
        const QColor selected = panel->property("fill").value<QColor>();
        QVERIFY(selected != unselected);

        // On page 1 the only card is numbered 0, and the selection made on page 0 keeps the
        // continue button enabled.
        s.scene.click(ObjectNames::numbered(ObjectNames::DesignSystem::pagePrefix, 1));
        QTRY_COMPARE(s.model->page(), 1);
        QTRY_COMPARE(s.cardTitle(0), QStringLiteral("Puas"));
        QVERIFY(!s.scene.find(ObjectNames::numbered(Names::packageCardPrefix, 1)));
        QVERIFY(s.continueEnabled());
        s.settleAndGrab(QStringLiteral("customer-packages-page1.png"));
        s.scene.click(QLatin1String(ObjectNames::DesignSystem::previousPage));
        QTRY_COMPARE(s.model->page(), 0);

        // "Lanjut..." takes the touch though the mascot hangs over it.
        s.scene.click(QLatin1String(Names::continueButton));
        // Continuing moves the flow on to payment, with the chosen package, Santai, in the session
        // state.
        QCOMPARE(s.store.path().last(), SessionStep::payment);
        QCOMPARE(s.store.state()->sessionConfig->label, QStringLiteral("Santai"));
    }

    void onePageHidesThePagination() {
        Screen s;
        // Three packages fill exactly one page, so no pagination is shown.
        s.addPackages(3);
        QVERIFY(s.show());
        QTRY_VERIFY(s.model->isLoaded());
        QTRY_COMPARE(s.cardTitle(2), QStringLiteral("Seru"));
        QVERIFY(!s.scene.isShown(QLatin1String(Names::packagePagination)));
    }

    void notices_data() {
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shot");
        // Both an empty table and a failed read show the notice, each with its own title but the
        // same message, and both hide the continue button; dropping the table is what makes the
        // read fail.
        QTest::newRow("no packages") << false << "Belum ada paket"
                                     << "customer-packages-none.png";
        QTest::newRow("read fails") << true << "Paket tidak bisa dimuat"
                                    << "customer-packages-failed.png";
    }

    void notices() {
        QFETCH(bool, readFails);
        QFETCH(QString, title);
        QFETCH(QString, shot);
        Screen s;
        if (readFails)
            s.db.exec(QStringLiteral("DROP TABLE session_configs"));
        QVERIFY(s.show());
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::packageNotice)));
        QQuickItem *notice = s.scene.find(QLatin1String(Names::packageNotice));
        QCOMPARE(notice->property("title").toString(), title);
        QCOMPARE(notice->property("message").toString(),
                 QStringLiteral("Minta bantuan admin untuk menyiapkan paket sesi."));
        QCOMPARE(notice->width(), 520.0);
        QVERIFY(!s.scene.isShown(QLatin1String(Names::continueButton)));
        s.settleAndGrab(shot);
    }

    void loadsAgainWhenShownAgain() {
        Screen s;
        s.addPackages(1);
        QVERIFY(s.show());
        QTRY_COMPARE(s.cardTitle(0), QStringLiteral("Kilat"));
        // Hiding the view and showing it again after a second package is added must read the
        // packages anew, as the second card appearing shows.
        s.view->setVisible(false);
        s.addPackages(1, 2);
        s.view->setVisible(true);
        QTRY_COMPARE(s.cardTitle(1), QStringLiteral("Santai"));
    }
};

// QTEST_MAIN is used because the test shows QML scenes in a window.
QTEST_MAIN(TestDurationView)
#include "tst_DurationView.moc"
