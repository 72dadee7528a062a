// KILAPO_TEST_RUN_SERIAL: checks hover on a shared display.
// KILAPO_TEST_NEEDS_DISPLAY: the hills run a shader, which only a real OpenGL context draws.
#include "DesignSystem/Foundations/KilapoColor.h"
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "KilapoQmlModules.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Looks through visual children: items made by a Repeater have no QObject parent.
QQuickItem *findItem(QQuickItem *root, const QString &name) {
    // A null root, such as a missing outer item in findItem(item(x), ...), yields null instead of
    // a crash.
    if (!root)
        return nullptr;
    // Depth-first over visual children in their order; the first match wins and root itself is
    // never compared.
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// Renders each gallery page at 1366 x 1024, saves it under the build's screenshots folder and
// checks the pixels the components are meant to draw.
class TestComponentGallery : public QObject {
    Q_OBJECT

private:
    // Replaced by each show, which destroys the previous page's view; m_shot holds the last grab,
    // which pixel reads, so a test that changes focus or hover must call grab again before reading
    // colours.
    std::unique_ptr<QQuickView> m_view;
    QImage m_shot;

    // Sets the page property before setSource so Gallery.qml builds that page from the start, and
    // reports the first QML error if loading fails.
    void show(const QString &page) {
        m_view = std::make_unique<QQuickView>();
        prepareKilapoQmlEngine(*m_view->engine());
        m_view->setInitialProperties({{QStringLiteral("page"), page}});
        m_view->setSource(
            QUrl::fromLocalFile(QStringLiteral(KILAPO_SOURCE_DIR) + "/tests/gallery/Gallery.qml"));
        QVERIFY2(m_view->status() == QQuickView::Ready,
                 qPrintable(m_view->errors().isEmpty() ? QString()
                                                       : m_view->errors().first().toString()));
        m_view->resize(1366, 1024);
        // Shown and activated, not only created, because the focus and hover checks need a real
        // active window; activation may take up to 60 s on a busy display.
        m_view->show();
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QVERIFY(QTest::qWaitForWindowActive(m_view.get(), 60000));
        // Grabs right away, so every test starts with a shot of the page as loaded.
        grab(page);
    }

    void grab(const QString &name) {
        QTest::qWait(150); // let the sink animations settle
        m_shot = m_view->grabWindow();
        QVERIFY(!m_shot.isNull());
        const QString dir = QStringLiteral(KILAPO_BINARY_DIR) + "/screenshots";
        QDir().mkpath(dir);
        // Saved as gallery-<name>.png, for example gallery-buttons-focused.png after a focus
        // change.
        m_shot.save(dir + "/gallery-" + name + ".png");
    }

    QQuickItem *item(const QString &name) const { return findItem(m_view->rootObject(), name); }

    // The colour at a point of an item, in the item's own coordinates.
    QColor pixel(const QString &name, QPointF at) const {
        QQuickItem *found = item(name);
        // A missing item gives an invalid QColor, which equals no palette colour, so the
        // comparison fails instead of crashing.
        if (!found)
            return {};
        const QPointF scene = found->mapToScene(at);
        // Scene coordinates are rounded to the nearest pixel of the grab.
        return m_shot.pixelColor(qRound(scene.x()), qRound(scene.y()));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(KilapoFonts::load()); }

    // slab is sampled inside the button and belowSlab at y = 61 under its centre: buttons with a
    // shadow show pixelShadow there, pressed buttons show their slab colour because it sank into
    // the band, and buttons without a shadow show the page surface.
    void buttonsShowTheirStateColours_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QColor>("slab");
        QTest::addColumn<QColor>("belowSlab");
        const QColor page = KilapoColor::surface();
        QTest::newRow("primary normal stands on its shadow")
            << "primaryNormal" << KilapoColor::primaryAction() << KilapoColor::pixelShadow();
        QTest::newRow("primary pressed sinks into its shadow")
            << "primaryPressed" << KilapoColor::pressed() << KilapoColor::pressed();
        QTest::newRow("danger pressed keeps its colours")
            << "dangerPressed" << KilapoColor::negative() << KilapoColor::negative();
        QTest::newRow("primary disabled has no shadow")
            << "primaryDisabled" << KilapoColor::disabledFill() << page;
        QTest::newRow("ghost has no shadow")
            << "ghostNormal" << KilapoColor::surfaceRaised() << page;
        QTest::newRow("ghost pressed still sinks")
            << "ghostPressed" << KilapoColor::infoBackground() << KilapoColor::infoBackground();
        QTest::newRow("loading keeps the normal look")
            << "secondaryLoading" << KilapoColor::surfaceRaised() << KilapoColor::pixelShadow();
        QTest::newRow("disabled and loading looks disabled")
            << "primaryDisabledLoading" << KilapoColor::disabledFill() << page;
    }

    void buttonsShowTheirStateColours() {
        QFETCH(QString, button);
        QFETCH(QColor, slab);
        QFETCH(QColor, belowSlab);
        show(QStringLiteral("buttons"));
        QQuickItem *b = item(button);
        QVERIFY(b);
        // The band check at y = 61 relies on this 64 pt height.
        QCOMPARE(b->height(), 64.0);
        // Inside the slab, clear of outline and label; then the band 60..64 under a standing slab,
        // which a sunk slab fills.
        QCOMPARE(pixel(button, {8, 30}), slab);
        QCOMPARE(pixel(button, {b->width() / 2, 61}), belowSlab);
    }

    void buttonWidthFollowsItsLabel() {
        show(QStringLiteral("buttons"));
        QQuickItem *label =
            findItem(item(QStringLiteral("primaryNormal")), QStringLiteral("title"));
        QVERIFY(label);
        // Width is the label plus 48: a 100 pt label gives a 148 pt button.
        QCOMPARE(item(QStringLiteral("primaryNormal"))->width(), label->width() + 48);
        QCOMPARE(item(QStringLiteral("fullWidth"))->width(), 600.0);
        // A title too long for its button is cut on one line.
        QQuickItem *cut = findItem(item(QStringLiteral("truncated")), QStringLiteral("title"));
        QVERIFY(cut->property("truncated").toBool());
        QCOMPARE(cut->property("lineCount").toInt(), 1);
    }

    void focusedButtonShowsTheBrandRing() {
        show(QStringLiteral("buttons"));
        QQuickItem *focused = item(QStringLiteral("primaryFocused"));
        // The first shot was taken before focus, so the ring only shows in a new grab; x = -2 lies
        // 2 pt left of the button, where only the focused one draws brand and the other leaves the
        // page.
        focused->forceActiveFocus();
        QTRY_VERIFY(focused->hasActiveFocus());
        grab(QStringLiteral("buttons-focused"));
        QCOMPARE(pixel(QStringLiteral("primaryFocused"), {-2, 30}), KilapoColor::brand());
        QCOMPARE(pixel(QStringLiteral("primaryNormal"), {-2, 30}), KilapoColor::surface());
    }

    void hoverLightsTheButton() {
        show(QStringLiteral("buttons"));
        QQuickItem *target = item(QStringLiteral("primaryHoverTarget"));
        // The pointer goes to the button's centre at y = 30, inside the slab; the colour is read
        // only after hovered turns true and a new grab is taken.
        const QPoint centre = target->mapToScene({target->width() / 2, 30}).toPoint();
        QTest::mouseMove(m_view.get(), centre);
        QTRY_VERIFY(target->property("hovered").toBool());
        grab(QStringLiteral("buttons-hovered"));
        QCOMPARE(pixel(QStringLiteral("primaryHoverTarget"), {8, 30}),
                 KilapoColor::infoBackground());
    }

    void loadingButtonIgnoresClicks() {
        show(QStringLiteral("buttons"));
        QQuickItem *loading = item(QStringLiteral("primaryLoading"));
        QQuickItem *normal = item(QStringLiteral("primaryNormal"));
        QSignalSpy loadingClicks(loading, SIGNAL(clicked()));
        QSignalSpy normalClicks(normal, SIGNAL(clicked()));
        // The loading button is clicked first; once the later click on the normal button has
        // arrived, the earlier one would have too, so a zero count means it was ignored.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {},
                          loading->mapToScene({loading->width() / 2, 30}).toPoint());
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {},
                          normal->mapToScene({normal->width() / 2, 30}).toPoint());
        QTRY_COMPARE(normalClicks.count(), 1);
        QCOMPARE(loadingClicks.count(), 0);
        // The loading label shows its dots and hides its icon.
        QVERIFY(findItem(loading, QStringLiteral("loadingDots"))->isVisible());
        QVERIFY(!findItem(loading, QStringLiteral("trailingIcon"))->isVisible());
    }

    void piecesDrawTheirColours() {
        show(QStringLiteral("pieces"));
        // A raised surface: its fill, the shadow band under it, notches repeated in it.
        QCOMPARE(pixel(QStringLiteral("surfaceRaised"), {50, 30}), KilapoColor::accent());
        QCOMPARE(pixel(QStringLiteral("surfaceRaised"), {50, 62}), KilapoColor::pixelShadow());
        QCOMPARE(pixel(QStringLiteral("surfaceRaised"), {1, 62}), KilapoColor::surface());
        QCOMPARE(pixel(QStringLiteral("surfacePlain"), {50, 62}), KilapoColor::surface());
        // An alert without message: title line 16 pt in from its background's edges.
        QQuickItem *alert = item(QStringLiteral("errorAlert"));
        QCOMPARE(pixel(QStringLiteral("errorAlert"), {4, 4}), KilapoColor::negativeBackground());
        // The alert is its title plus 16 pt above and below.
        QCOMPARE(alert->height(), findItem(alert, QStringLiteral("title"))->height() + 32);
        // The session timer badge: at least 144 x 42, in primaryAction, and wider for 100:00.
        QQuickItem *zero = item(QStringLiteral("timerZero"));
        QCOMPARE(zero->width(), 144.0);
        QCOMPARE(zero->height(), 42.0);
        QCOMPARE(pixel(QStringLiteral("timerZero"), {3, 3}), KilapoColor::primaryAction());
        QCOMPARE(findItem(zero, QStringLiteral("time"))->property("text").toString(),
                 QStringLiteral("00:00"));
        // Only the lower bound is checked for the wide badge.
        QVERIFY(item(QStringLiteral("timerWide"))->width() >= 144);
        // The spinner: three of its eight cells lit.
        int lit = 0;
        for (int cell = 0; cell < 8; ++cell) {
            // position() is in the cell's parent's coordinates and is read here as spinner
            // coordinates, so this counts on each cell sitting directly in the spinner; the 4, 4
            // offset lands inside the cell.
            const QColor colour =
                pixel(QStringLiteral("spinner"),
                      findItem(item(QStringLiteral("spinner")), QStringLiteral("cell%1").arg(cell))
                              ->position() +
                          QPointF(4, 4));
            QVERIFY(colour == KilapoColor::primaryAction() ||
                    colour == KilapoColor::disabledFill());
            lit += colour == KilapoColor::primaryAction() ? 1 : 0;
        }
        QCOMPARE(lit, 3);
    }

    void stepBarsColourTheirSegments() {
        show(QStringLiteral("bars"));
        // Samples a point 4 pt below the top centre of a segment, mapped into the bar's
        // coordinates for pixel.
        const auto strip = [this](const QString &bar, int step) {
            QQuickItem *segment = findItem(item(bar), QStringLiteral("step%1").arg(step));
            const QPointF at = segment->mapToItem(item(bar), {segment->width() / 2, 4});
            return pixel(bar, at);
        };
        // Seven 140 pt strips with six 8 pt gaps: 980 + 48 = 1028.
        QCOMPARE(item(QStringLiteral("barFirst"))->width(), 7 * 140.0 + 6 * 8);
        // barFirst is at step 0, so its strip is current and the next one pending; barLast has
        // step 5 done and step 6 current; barError marks step 2.
        QCOMPARE(strip(QStringLiteral("barFirst"), 0), KilapoColor::accent());
        QCOMPARE(strip(QStringLiteral("barFirst"), 1), KilapoColor::disabledFill());
        QCOMPARE(strip(QStringLiteral("barLast"), 5), KilapoColor::primaryAction());
        QCOMPARE(strip(QStringLiteral("barLast"), 6), KilapoColor::accent());
        QCOMPARE(strip(QStringLiteral("barError"), 2), KilapoColor::negative());
        // The current strip carries a 2-pt primaryAction border inside its edge.
        QQuickItem *first = findItem(item(QStringLiteral("barFirst")), QStringLiteral("step0"));
        // y = 0.5 lies within the 2 pt border at the strip's top edge.
        QCOMPARE(pixel(QStringLiteral("barFirst"), first->mapToItem(item("barFirst"), {20, 0.5})),
                 KilapoColor::primaryAction());
        QCOMPARE(first->height(), 80.0);
    }

    void topBarLaysOutItsModes() {
        show(QStringLiteral("bars"));
        QQuickItem *session = item(QStringLiteral("topSession"));
        QCOMPARE(session->height(), 88.0);
        QQuickItem *text = findItem(session, QStringLiteral("infoText"));
        QVERIFY(text->property("truncated").toBool());
        QCOMPARE(text->width(), 360.0);
        QQuickItem *icon = findItem(session, QStringLiteral("infoIcon"));
        // The icon sits 24 pt after the 360 pt text; a tolerance of 0.01 absorbs fractional layout
        // positions.
        QVERIFY(qAbs(icon->mapToItem(session, {0, 0}).x() -
                     (text->mapToItem(session, {0, 0}).x() + 360 + 24)) < 0.01);
        // Brand mode: version at the left, logo at the right, 16 pt from the edges.
        QQuickItem *brand = item(QStringLiteral("topBrand"));
        QCOMPARE(findItem(brand, QStringLiteral("version"))->x(), 16.0);
        QQuickItem *logo = findItem(brand, QStringLiteral("logo"));
        // The logo's right edge is 16 pt from the bar's right edge.
        QCOMPARE(logo->x() + logo->width(), brand->width() - 16);
        QCOMPARE(pixel(QStringLiteral("topBrand"), {8, 8}), KilapoColor::primary().shade1);
    }

    void decorationFramesTheScreen() {
        show(QStringLiteral("decoration"));
        QQuickItem *decoration = item(QStringLiteral("decoration"));
        QVERIFY(decoration);
        // Rating marks the last label current and the six before it complete.
        QQuickItem *bar = item(QStringLiteral("stepBar"));
        // Index 6 is the seventh label, counted from 0.
        QCOMPARE(bar->property("currentIndex").toInt(), 6);
        // The timer shows the deadline 90.2 s out, rounded up, right under the bar. A loaded
        // machine can take a few seconds to get here, so any reading a little under that counts.
        QQuickItem *timer = item(QStringLiteral("sessionTimer"));
        const QString time = findItem(timer, QStringLiteral("time"))->property("text").toString();
        // 90.2 s rounded up is 91 s, shown as 01:31; the pattern also takes 01:20 to 01:30 for a
        // slow start.
        QVERIFY2(QRegularExpression(QStringLiteral("^01:(2[0-9]|3[01])$")).match(time).hasMatch(),
                 qPrintable(time));
        // The timer's top must equal the bar's bottom in scene coordinates.
        QCOMPARE(timer->mapToScene({0, 0}).y(), bar->mapToScene({0, bar->height()}).y());
        QCOMPARE(item(QStringLiteral("headline"))->property("text").toString(),
                 QStringLiteral("Terima kasih telah menggunakan Kilapo"));
        QCOMPARE(pixel(QStringLiteral("headline"), {0, 0}), KilapoColor::surfaceRaised());
        // The shader drew the hills: the bottom band is hill blue, not the white page.
        const QColor hills = m_shot.pixelColor(900, 1015);
        QVERIFY2(hills != KilapoColor::surfaceRaised(), qPrintable(hills.name()));
        QVERIFY(hills == KilapoColor::primary().shade0 || hills == KilapoColor::primary().shade1 ||
                hills == KilapoColor::primary().shade2 || hills == KilapoColor::primary().shade3);
        QCOMPARE(findItem(item(QStringLiteral("brandBar")), QStringLiteral("version"))
                     ->property("text")
                     .toString(),
                 QStringLiteral("v1"));
    }

    void hiddenStepBarKeepsItsPlace() {
        show(QStringLiteral("decorationPlain"));
        QQuickItem *bar = item(QStringLiteral("stepBar"));
        // The bar is faded to opacity 0 while the timer and mascot are made invisible; the
        // headline still starts at 16 + 80 + 16 = 112.
        QCOMPARE(bar->opacity(), 0.0);
        QVERIFY(!item(QStringLiteral("sessionTimer"))->isVisible());
        QVERIFY(!item(QStringLiteral("mascotLayer"))->isVisible());
        QQuickItem *headline = item(QStringLiteral("headline"));
        QCOMPARE(headline->property("text").toString(), QStringLiteral("Kenalan dulu yuk!"));
        QCOMPARE(headline->mapToScene({0, 0}).y(), 16 + 80 + 16.0);
    }
};

// QTEST_MAIN builds a GUI application, which the QQuickView windows need.
QTEST_MAIN(TestComponentGallery)
#include "tst_ComponentGallery.moc"
