/*
 * Builds one QML object that imports the frame and review modules and binds to the carousel rule
 * singletons and to live FrameSelectionViewModel and ReviewViewModel instances, then reads each
 * binding back from C++. The models are handed in after creation, so every binding in the snippet
 * falls back to a sentinel while its model is null and is evaluated again once the model is set.
 * Later changes to the models show that the same bindings follow their notifications. A warning
 * guard spans the whole test, so any QML warning fails it.
 */
#include "support/FrameSelectionFixture.h"
#include "support/QmlObjectFixture.h"
#include "support/QmlWarningGuard.h"
#include "support/ReviewFixture.h"

#include <QTest>

// What the frame and review screens read from QML: the rule singletons, the models' typed
// properties and the carousel rows' roles, each as the views will bind them.
class TestChoiceModelsInQml : public QObject {
    Q_OBJECT

private:
    // The Instantiator makes one delegate per row of the frames model, and the delegate's required
    // properties take the rows' accessibleLabel and frameSlots roles, so the rows must offer those
    // roles under exactly those names.
    static constexpr const char *snippet = R"(
import QtQuick
import QtQml.Models
import Kilapo.DesignSystem
import Kilapo.Features.FrameSelection
import Kilapo.Features.Review

QtObject {
    property FrameSelectionViewModel selection: null
    property ReviewViewModel review: null
    readonly property real frameScale: FrameCarouselRules.scaleAt(-0.5)
    readonly property real frameOffset: FrameCarouselRules.offsetAt(-0.5)
    readonly property int frameTarget: FrameCarouselRules.releaseTarget(0, -377, 0, 5)
    readonly property real framePitch: FrameCarouselRules.pitch
    readonly property real filterOffset: FilterCarouselRules.offsetAt(1.5)
    readonly property int filterAdjusted: FilterCarouselRules.adjusted(9, 1, 10)
    readonly property bool warns: selection !== null && selection.showsAlert
        && selection.alertTone === KilapoTone.Warning
    readonly property int chipCount: selection ? selection.chips.count : -1
    readonly property int selectedIndex: selection ? selection.selectedIndex : -2
    readonly property string firstLabel: labels.count > 0 ? labels.objectAt(0).label : ""
    readonly property int firstSlots: labels.count > 0 ? labels.objectAt(0).slotList.length : -1
    readonly property int filterCount: review ? review.filters.length : -1
    readonly property string eighthFilter: review ? review.filters[7].accessibleLabel : ""
    readonly property bool mirrored: review ? review.mirrored : false
    readonly property var labels: Instantiator {
        model: selection ? selection.frames : null
        delegate: QtObject {
            required property string accessibleLabel
            required property var frameSlots
            readonly property string label: accessibleLabel
            readonly property var slotList: frameSlots
        }
    }
}
)";

private Q_SLOTS:
    void theScreensReadTheModelsAndRules() {
        QmlWarningGuard guard;
        QmlObjectFixture qml;
        FrameSelectionFixture frames;
        const QString alam = frames.addCategory(QStringLiteral("Alam"));
        frames.addFrame(QStringLiteral("Daun"), alam, 2);
        // A single frame, Daun with 2 in category Alam, gives the first row's expected label and
        // slot count below.
        frames.atFrame();
        frames.load();
        ReviewFixture review;
        review.atReview();

        const std::unique_ptr<QObject> object = qml.create(snippet);
        QVERIFY2(object, qPrintable(qml.lastErrors()));
        object->setProperty("selection", QVariant::fromValue(frames.model.get()));
        object->setProperty("review", QVariant::fromValue(review.model.get()));

        // frameOffset is half a pitch back, -0.5 × 188.7 = -94.35, and releaseTarget with a
        // translation of -377, just under two pitches, lands on item 2.
        QCOMPARE(object->property("frameScale").toDouble(), 0.875);
        QCOMPARE(object->property("frameOffset").toDouble(), -94.35);
        QCOMPARE(object->property("frameTarget").toInt(), 2);
        QCOMPARE(object->property("framePitch").toDouble(), 188.7);
        QCOMPARE(object->property("filterOffset").toDouble(), 300.73975);
        QCOMPARE(object->property("filterAdjusted").toInt(), 9);
        QCOMPARE(object->property("chipCount").toInt(), 2);
        QCOMPARE(object->property("selectedIndex").toInt(), 0);
        QCOMPARE(object->property("firstLabel").toString(), QStringLiteral("Daun, 2 foto"));
        QCOMPARE(object->property("firstSlots").toInt(), 2);
        QCOMPARE(object->property("filterCount").toInt(), 10);
        QCOMPARE(object->property("eighthFilter").toString(), QStringLiteral("Filter Vintage"));
        QCOMPARE(object->property("mirrored").toBool(), true);
        // The mirrored binding follows the model's change without the object being created again.
        review.model->setMirrored(false);
        QCOMPARE(object->property("mirrored").toBool(), false);

        // With nothing on offer the alert's tone reaches QML as the design system's enum.
        QVERIFY(!object->property("warns").toBool());
        // Emptying the frames table and reloading leaves nothing to choose, which turns on the
        // warning-toned alert and drops the selection to -1.
        frames.db.exec(QStringLiteral("DELETE FROM frames"));
        frames.load();
        QVERIFY(object->property("warns").toBool());
        QCOMPARE(object->property("selectedIndex").toInt(), -1);

        QVERIFY2(guard.messages().isEmpty(), qPrintable(guard.messages().join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestChoiceModelsInQml)
#include "tst_ChoiceModelsInQml.moc"
