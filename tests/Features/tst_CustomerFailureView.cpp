// KILAPO_TEST_NEEDS_DISPLAY: laid over the customer decoration, whose hills are a shader.
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"

#include <QQuickItem>
#include <QTest>

namespace {

// The panel as a host lays it over the decoration, with actions that count their calls.
const QByteArray sceneQml = R"QML(
import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.SessionFlow

Item {
    id: scene
    required property string message
    required property bool givesRetryTitle
    required property bool givesRetryAction
    property int retries: 0
    property int restarts: 0

    CustomerScreenDecoration {
        anchors.fill: parent
        step: 3
        stepTitle: "Cari frame yang kamu banget"
        showsStepBar: true
        showsTitle: true
    }

    CustomerFailureView {
        id: panel
        anchors.fill: parent
        message: scene.message
        retryTitle: scene.givesRetryTitle ? "Coba lagi" : null
        restartTitle: "Mulai ulang"
        restartAction: () => scene.restarts += 1
    }

    Component.onCompleted: {
        if (scene.givesRetryAction)
            panel.retryAction = () => scene.retries += 1
    }
}
)QML";

namespace Names = ObjectNames::SessionFlow;

} // namespace

// The failure panel shows what its host gives and calls the host's actions, once per press.
class TestCustomerFailureView : public QObject {
    Q_OBJECT

private:
    // A fresh warning guard for each test function, made in init and handed to finish in cleanup,
    // so each function's QML warnings are checked on their own.
    std::unique_ptr<QmlWarningGuard> m_guard;

private Q_SLOTS:
    // The fonts are loaded once before any scene is built, so text measures and screenshots use
    // them.
    void initTestCase() { QVERIFY(KilapoFonts::load()); }
    void init() { m_guard = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_guard); }

    // The retry button shows only when the host gives both a title and an action; either one alone
    // leaves the restart button by itself. Only two rows take a screenshot, and an empty name
    // skips it.
    void buttons_data() {
        QTest::addColumn<bool>("retryTitle");
        QTest::addColumn<bool>("retryAction");
        QTest::addColumn<bool>("showsRetry");
        QTest::addColumn<QString>("shot");
        QTest::newRow("retry title and action")
            << true << true << true << "customer-failure-retry.png";
        QTest::newRow("retry title without action") << true << false << false << QString();
        QTest::newRow("retry action without title") << false << true << false << QString();
        QTest::newRow("neither") << false << false << false << "customer-failure-restart.png";
    }

    void buttons() {
        QFETCH(bool, retryTitle);
        QFETCH(bool, retryAction);
        QFETCH(bool, showsRetry);
        QFETCH(QString, shot);
        QuickScene scene;
        const QString message = QStringLiteral("Pembayaran belum berhasil.");
        // The scene root's three required properties are set at load. retryTitle becomes null when
        // none is given, and retryAction is assigned only in Component.onCompleted, so the panel
        // must react to an action that arrives after it was created.
        QQuickItem *root = scene.load(sceneQml, {{"message", message},
                                                 {"givesRetryTitle", retryTitle},
                                                 {"givesRetryAction", retryAction}});
        QVERIFY2(root, qPrintable(scene.errorString()));
        // QTRY waits for the scene to lay out and show the restart button before anything else is
        // read.
        QTRY_VERIFY(scene.isShown(QLatin1String(Names::restartButton)));
        QCOMPARE(scene.isShown(QLatin1String(Names::retryButton)), showsRetry);
        QCOMPARE(scene.find(QLatin1String(Names::failureMessage))->property("text").toString(),
                 message);
        QCOMPARE(scene.find(QLatin1String(Names::failureMascot))->property("pose").toString(),
                 QStringLiteral("error"));
        QQuickItem *restart = scene.find(QLatin1String(Names::restartButton));
        QCOMPARE(restart->property("text").toString(), QStringLiteral("Mulai ulang"));
        QQuickItem *row = scene.find(QLatin1String(Names::failureButtons));
        // The row's horizontal middle in scene coordinates, the point a lone restart button must
        // centre on.
        const QPointF rowCentre = row->mapToScene({row->width() / 2, 0});
        if (showsRetry) {
            QQuickItem *retry = scene.find(QLatin1String(Names::retryButton));
            QCOMPARE(retry->property("text").toString(), QStringLiteral("Coba lagi"));
            QCOMPARE(retry->property("iconName").toString(), QStringLiteral("refresh"));
            // Retry's right edge lying left of restart's left edge puts retry first in the row,
            // with no overlap.
            QTRY_VERIFY(retry->mapToScene({retry->width(), 0}).x() <
                        restart->mapToScene({0, 0}).x());
        } else {
            // Alone, the restart button stands in the middle of its row.
            QTRY_COMPARE(restart->mapToScene({restart->width() / 2, 0}).x(), rowCentre.x());
        }
        if (!shot.isEmpty()) {
            // A short wait lets the scene settle before the screenshot is taken.
            QTest::qWait(200);
            scene.grab(shot);
        }

        // Each press is counted once, by its own action: restart leaves retries at 0, and retry
        // afterwards leaves restarts at 1.
        scene.click(QLatin1String(Names::restartButton));
        QCOMPARE(root->property("restarts").toInt(), 1);
        QCOMPARE(root->property("retries").toInt(), 0);
        if (showsRetry) {
            scene.click(QLatin1String(Names::retryButton));
            QCOMPARE(root->property("retries").toInt(), 1);
            QCOMPARE(root->property("restarts").toInt(), 1);
        }
        // Pressing changed nothing in the panel.
        QVERIFY(scene.isShown(QLatin1String(Names::restartButton)));
        QCOMPARE(scene.isShown(QLatin1String(Names::retryButton)), showsRetry);
    }

    void aLongMessageWrapsCentredWithin520() {
        QuickScene scene;
        const QString message =
            QStringLiteral("Waktu sesi kamu sudah habis, jadi frame tidak bisa dipilih lagi. "
                           "Tekan tombol di bawah untuk kembali ke awal.");
        // No retry title or action, so only restart sits under the message.
        QVERIFY(scene.load(
            sceneQml,
            {{"message", message}, {"givesRetryTitle", false}, {"givesRetryAction", false}}));
        QQuickItem *text = scene.find(QLatin1String(Names::failureMessage));
        // Wrapping is waited for because the line count is known only after the text is laid out;
        // then the text must be 520 wide and centred, with its middle at x 683 in the scene.
        QTRY_VERIFY(text->property("lineCount").toInt() > 1);
        QCOMPARE(text->width(), 520.0);
        QCOMPARE(text->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
        QCOMPARE(text->mapToScene({text->width() / 2, 0}).x(), 683.0);
        QTest::qWait(200);
        scene.grab(QStringLiteral("customer-failure-long.png"));
    }
};

QTEST_MAIN(TestCustomerFailureView)
#include "tst_CustomerFailureView.moc"
