// Runs offscreen: measures the session timer badge as it ticks.
#include "KilapoQmlModules.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <memory>

namespace {

QQuickItem *findItem(QQuickItem *root, const QString &name) {
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// The badge's digits each take the same width, so neither the time nor the badge changes
// width from one second to the next.
class TestSessionTimerDigits : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;
    std::unique_ptr<QQuickItem> m_timer;

private Q_SLOTS:
    void initTestCase() {
        prepareKilapoQmlEngine(m_engine);
        QQmlComponent component(&m_engine);
        component.setData("import Kilapo.DesignSystem\nPixelSessionTimer {}",
                          QUrl(QStringLiteral("file:///inline/Timer.qml")));
        m_timer.reset(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(m_timer, qPrintable(component.errorString()));
    }

    void widthHoldsAsTheDigitsChange_data() {
        QTest::addColumn<int>("narrow");
        QTest::addColumn<int>("wide");
        QTest::newRow("01:11 and 08:48") << 71 << 528;
        QTest::newRow("11:11 and 00:00") << 671 << 0;
        QTest::newRow("01:10 and 01:11, one second apart") << 70 << 71;
        QTest::newRow("10:01 and 59:59") << 601 << 3599;
    }

    void widthHoldsAsTheDigitsChange() {
        QFETCH(int, narrow);
        QFETCH(int, wide);
        QQuickItem *time = findItem(m_timer.get(), QStringLiteral("time"));
        QVERIFY(time);

        m_timer->setProperty("seconds", narrow);
        const QString narrowText = time->property("text").toString();
        const qreal narrowTime = time->implicitWidth();
        const qreal narrowBadge = m_timer->implicitWidth();
        m_timer->setProperty("seconds", wide);
        QVERIFY(time->property("text").toString() != narrowText);

        QCOMPARE(time->implicitWidth(), narrowTime);
        QCOMPARE(m_timer->implicitWidth(), narrowBadge);
    }

    void showsMinutesAndSeconds() {
        m_timer->setProperty("seconds", 91);
        QCOMPARE(findItem(m_timer.get(), QStringLiteral("time"))->property("text").toString(),
                 QStringLiteral("01:31"));
    }
};

QTEST_MAIN(TestSessionTimerDigits)
#include "tst_SessionTimerDigits.moc"
