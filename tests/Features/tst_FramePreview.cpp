/*
 * Drives the FramePreview QML item in a real window and checks what it paints by grabbing the
 * window and counting pixels near expected colours. Helper functions build slot layouts as
 * fractions of the frame, optionally with clones, and make gradient photos. Other helpers count or
 * measure pixels within a per-channel tolerance. Each test makes a PreviewWindow, sets the frame
 * size, slots, flags, photos or overlay on its preview, grabs, then samples regions worked out as
 * slot fractions times the frame size. The placeholder size rules are also checked as static
 * functions, and the last test compares the preview against the composite from
 * MediaService::drawFrame.
 */
#include "Features/Common/FramePreview.h"
#include "KilapoQmlModules.h"
#include "Services/Media/MediaService.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {

// Colours the tests look for in grabs, always matched with a tolerance so that antialiased edges
// and blended pixels still count. labelInk and numberInk hold the same value. red and blue fill
// the two halves of the test photo, so a horizontal flip swaps them.
const QColor labelInk(0x20, 0x69, 0xDE);
const QColor numberInk(0x20, 0x69, 0xDE);
const QColor numberedFill(0xBB, 0xD4, 0xFC);
const QColor numberedBorder(0x4F, 0x8F, 0xF6);
const QColor labelFill(0xE9, 0xF1, 0xFE);
const QColor outerBorder(0xB2, 0xB6, 0xBE);
const QColor red(220, 40, 40);
const QColor blue(40, 70, 220);

// True when each of red, green and blue differs by at most tolerance. Alpha is ignored, and a
// tolerance of 0 asks for an exact RGB match.
bool close(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Counts the pixels of area whose colour is close to colour. The area is clipped to the image
// first, so a rect running past an edge counts only the part inside, and one wholly outside gives
// 0.
int countNear(const QImage &image, const QRect &area, QColor colour, int tolerance) {
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += close(image.pixelColor(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

// Rows of `area` holding a pixel far from `background`: the height of what is drawn on it.
int inkHeight(const QImage &image, const QRect &area, QColor background) {
    // top and bottom stay -1 until a row with ink appears. Each row stops at its first far pixel,
    // since one is enough to mark it. The area is not clipped, so it must lie within the image. A
    // tolerance of 90 means only clearly different pixels count as ink. Example: ink in rows 40 to
    // 51 gives 12, and no ink gives 0.
    int top = -1;
    int bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!close(image.pixelColor(x, y), background, 90)) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

// Turns layouts into the QVariantList form that the preview's frameSlots setter takes, through the
// preview's own converter.
QVariantList slotsFrom(const std::vector<FrameSlotLayout> &layouts) {
    return FramePreview::slotList(layouts);
}

// Position and size are fractions of the frame size, and each slot and each clone gets a fresh
// random QUuid. Example: slotAt(0.25, 0.25, 0.09, 0.2) in a 200 × 200 frame covers points 50 to 68
// across and 50 to 90 down.
FrameSlotLayout slotAt(double x, double y, double width, double height, double rotation = 0,
                       std::vector<SlotGeometry> clones = {}) {
    FrameSlotLayout slot{QUuid::createUuid(), {x, y, width, height, rotation}, {}};
    for (const SlotGeometry &clone : clones)
        slot.clones.push_back({QUuid::createUuid(), clone});
    return slot;
}

// A diagonal gradient from the top left corner to the bottom right, so a photo that is flipped,
// turned or misplaced changes the pixels compared.
QImage gradient(QSize size, QColor from, QColor to) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, size.width(), size.height());
    fill.setColorAt(0, from);
    fill.setColorAt(1, to);
    painter.fillRect(image.rect(), fill);
    return image;
}

// One FramePreview made through the Kilapo.Features QML module, filling a window on black,
// at one item point per pixel.
class PreviewWindow {
public:
    // The engine is prepared before the component is built, so the module import resolves; a
    // failed create stops the run with the component's errors. The black behind the item shows
    // whatever the preview leaves undrawn. setParentItem sets only the visual parent, so the
    // unique_ptr still owns the item. Waiting for exposure makes grabWindow return rendered
    // content.
    explicit PreviewWindow(QSize size) {
        prepareKilapoQmlEngine(engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Kilapo.Features.Common\nFramePreview {}", QUrl());
        preview.reset(qobject_cast<FramePreview *>(component.create()));
        if (!preview)
            qFatal("FramePreview: %s", qPrintable(component.errorString()));
        window.setColor(Qt::black);
        window.resize(size);
        preview->setParentItem(window.contentItem());
        preview->setSize(QSizeF(size));
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("window not exposed");
    }

    // grabWindow renders the scene now. Resetting the ratio to 1 lets pixel coordinates stand for
    // item points, and RGB32 gives every grab the same format as the test photos and composites.
    QImage grab() {
        QImage image = window.grabWindow();
        image.setDevicePixelRatio(1);
        return image.convertToFormat(QImage::Format_RGB32);
    }

    // Members are destroyed in reverse order, so the preview goes first, then the window, then the
    // engine that created it.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<FramePreview> preview;
};

} // namespace

class TestFramePreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows fit a number size of 0.28 of the shorter side with a floor of 9: 48.5 × 0.28 =
    // 13.58, 40 × 0.28 = 11.2, and 20 × 0.28 = 5.6 rises to 9. Labels need both sides above 64 ×
    // 48 and numbers need both above 18, so a side of exactly 64, 48 or 18 fails.
    void placeholderRulesInPoints_data() {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<bool>("label");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("numberSize");
        QTest::newRow("64 x 48.5") << QSizeF(64, 48.5) << false << true << 13.58;
        QTest::newRow("64.5 x 48") << QSizeF(64.5, 48) << false << true << 13.44;
        QTest::newRow("64.5 x 48.5") << QSizeF(64.5, 48.5) << true << true << 13.58;
        QTest::newRow("18 x 40") << QSizeF(18, 40) << false << false << 9.0;
        QTest::newRow("18.5 x 18.5") << QSizeF(18.5, 18.5) << false << true << 9.0;
        QTest::newRow("100 x 40") << QSizeF(100, 40) << false << true << 11.2;
        QTest::newRow("20 x 20") << QSizeF(20, 20) << false << true << 9.0;
    }

    // Checks only the static rules, with nothing drawn. QCOMPARE on doubles compares fuzzily, so
    // 13.58 matches 48.5 × 0.28.
    void placeholderRulesInPoints() {
        QFETCH(QSizeF, box);
        QFETCH(bool, label);
        QFETCH(bool, number);
        QFETCH(double, numberSize);
        QCOMPARE(FramePreview::showsLabelIn(box), label);
        QCOMPARE(FramePreview::showsNumberIn(box), number);
        QCOMPARE(FramePreview::numberSize(box), numberSize);
    }

    void labelsShowOnlyInSlotsAbove64By48_data() {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<bool>("shown");
        QTest::newRow("64 wide") << QSizeF(64, 48.5) << false;
        QTest::newRow("48 high") << QSizeF(64.5, 48) << false;
        QTest::newRow("64.5 x 48.5") << QSizeF(64.5, 48.5) << true;
        QTest::newRow("large") << QSizeF(160, 120) << true;
    }

    void labelsShowOnlyInSlotsAbove64By48() {
        QFETCH(QSizeF, box);
        QFETCH(bool, shown);
        // Frame and window are both 400 × 300, so frame fractions times 400 and 300 give pixels:
        // the slot starts at (100, 100), with the row's size in pixels.
        PreviewWindow window(QSize(400, 300));
        window.preview->setFrameSize(QSizeF(400, 300));
        window.preview->setFrameSlots(
            slotsFrom({slotAt(100.0 / 400, 100.0 / 300, box.width() / 400, box.height() / 300)}));
        window.preview->setShowsSlotLabels(true);
        window.preview->setShowsNumbers(true);
        const QImage grab = window.grab();
        // toAlignedRect rounds outward, so a 64.5-point box covers 65 pixels. The fill check then
        // insets by 2 to stay clear of the border and its antialiasing.
        const QRect area = QRectF(100, 100, box.width(), box.height()).toAlignedRect();
        QVERIFY(countNear(grab, area.adjusted(2, 2, -2, -2), labelFill, 6) > 0);
        const int ink = countNear(grab, area, labelInk, 40);
        // A shown label must leave more than 40 ink pixels; a hidden one must leave none at all.
        QVERIFY2(shown ? ink > 40 : ink == 0, qPrintable(QString::number(ink)));
    }

    void numbersShowOnlyInBoxesAbove18By18_data() {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<bool>("showsNumbers");
        QTest::addColumn<bool>("shown");
        QTest::newRow("18 wide") << QSizeF(18, 40) << true << false;
        QTest::newRow("18 high") << QSizeF(40, 18) << true << false;
        QTest::newRow("18.5 x 18.5") << QSizeF(18.5, 18.5) << true << true;
        QTest::newRow("numbers off") << QSizeF(60, 60) << false << false;
    }

    void numbersShowOnlyInBoxesAbove18By18() {
        QFETCH(QSizeF, box);
        QFETCH(bool, showsNumbers);
        QFETCH(bool, shown);
        // The slot starts at 0.25 × 200 = 50 pixels on each axis.
        PreviewWindow window(QSize(200, 200));
        window.preview->setFrameSize(QSizeF(200, 200));
        window.preview->setFrameSlots(
            slotsFrom({slotAt(0.25, 0.25, box.width() / 200, box.height() / 200)}));
        window.preview->setShowsNumbers(showsNumbers);
        const QImage grab = window.grab();
        const QRect inside =
            QRectF(50, 50, box.width(), box.height()).toAlignedRect().adjusted(2, 2, -2, -2);
        // The numbered fill must be there whether or not the digit is, so an absent digit means
        // the rule hid it rather than nothing being drawn.
        QVERIFY(countNear(grab, inside, numberedFill, 6) > 0);
        const int ink = countNear(grab, inside, numberInk, 50);
        // More than 3 ink pixels counts as a drawn digit, and any ink at all fails a hidden one.
        QVERIFY2(shown ? ink > 3 : ink == 0, qPrintable(QString::number(ink)));
    }

    void theNumberIsSetAtItsComputedSize_data() {
        QTest::addColumn<QSizeF>("box");
        QTest::newRow("100 x 40 at 11.2") << QSizeF(100, 40);
        QTest::newRow("20 x 20 at 9") << QSizeF(20, 20);
        QTest::newRow("150 x 120 at 33.6") << QSizeF(150, 120);
    }

    void theNumberIsSetAtItsComputedSize() {
        QFETCH(QSizeF, box);
        // The slot starts at 0.1 × 300 = 30 pixels on each axis.
        PreviewWindow window(QSize(300, 300));
        window.preview->setFrameSize(QSizeF(300, 300));
        window.preview->setFrameSlots(
            slotsFrom({slotAt(0.1, 0.1, box.width() / 300, box.height() / 300)}));
        window.preview->setShowsNumbers(true);
        const QImage grab = window.grab();

        QImage reference(10, 10, QImage::Format_RGB32);
        QFont font;
        font.setBold(true);
        // numberSize is in pixels. Multiplying by 72 over the reference image's vertical DPI gives
        // the point size that renders at that many pixels. Example: the 20 × 20 box gives 9
        // pixels, which is 6.75 points at 96 DPI.
        font.setPointSizeF(FramePreview::numberSize(box) * 72.0 / reference.logicalDpiY());
        // The tight bounding box of a bold "1" is the ink height the digit should have. The
        // measured height may differ from it by 1.5 pixels.
        const double expected = QFontMetricsF(font, &reference).tightBoundingRect("1").height();
        const QRect inside =
            QRectF(30, 30, box.width(), box.height()).toAlignedRect().adjusted(2, 2, -2, -2);
        // Ink is anything far from the numbered fill inside the inset box, so only the digit is
        // measured.
        const int measured = inkHeight(grab, inside, numberedFill);
        QVERIFY2(std::abs(measured - expected) <= 1.5,
                 qPrintable(QStringLiteral("ink %1 px, font %2 px").arg(measured).arg(expected)));
    }

    void clonesRepeatTheNumberInsideADashedBorder() {
        PreviewWindow window(QSize(300, 200));
        window.preview->setFrameSize(QSizeF(300, 200));
        // The clone has the same size as its slot, so the two boxes can be compared pixel for
        // pixel at a 150-pixel offset.
        window.preview->setFrameSlots(
            slotsFrom({slotAt(0.1, 0.1, 0.3, 0.4, 0, {{0.6, 0.1, 0.3, 0.4, 0}})}));
        window.preview->setShowsNumbers(true);
        const QImage grab = window.grab();
        // The top border rows of the slot (x 30…119, y 20) and of its clone (x 180…269).
        const int slotBorder = countNear(grab, QRect(32, 20, 86, 1), numberedBorder, 30);
        const int cloneBorder = countNear(grab, QRect(182, 20, 86, 1), numberedBorder, 30);
        // The slot's border is solid, so at least 84 of the 86 pixels match. The clone's border is
        // dashed, so only part of its row does.
        QVERIFY2(slotBorder >= 84, qPrintable(QString::number(slotBorder)));
        QVERIFY2(cloneBorder > 30 && cloneBorder < 70, qPrintable(QString::number(cloneBorder)));
        // Both show the digit of slot 1 in the same place within their boxes.
        const QImage slotBox = grab.copy(QRect(35, 25, 80, 70));
        const QImage cloneBox = grab.copy(QRect(185, 25, 80, 70));
        QVERIFY(countNear(slotBox, slotBox.rect(), numberInk, 50) > 3);
        QCOMPARE(countNear(cloneBox, cloneBox.rect(), numberInk, 50),
                 countNear(slotBox, slotBox.rect(), numberInk, 50));
    }

    void aFrameWithoutSlotsIsWhiteWithItsBorder() {
        PreviewWindow window(QSize(400, 300));
        // The frame's 2:3 shape makes the item's height of 300 the limit, so the frame scales to
        // one sixth of its size.
        window.preview->setFrameSize(QSizeF(1200, 1800));
        const QImage grab = window.grab();
        // A 200 × 300 canvas centred in the 400 × 300 item, the rest untouched.
        QVERIFY(close(grab.pixelColor(200, 150), Qt::white, 0));
        // The outer border takes the canvas's outermost pixels: columns 100 and 299 and row 0. The
        // next column in is already white, and the columns just outside are the window's black.
        QVERIFY(close(grab.pixelColor(100, 150), outerBorder, 2));
        QVERIFY(close(grab.pixelColor(299, 150), outerBorder, 2));
        QVERIFY(close(grab.pixelColor(200, 0), outerBorder, 2));
        QVERIFY(close(grab.pixelColor(101, 150), Qt::white, 0));
        QVERIFY(close(grab.pixelColor(99, 150), Qt::black, 0));
        QVERIFY(close(grab.pixelColor(300, 150), Qt::black, 0));
    }

    void mirroringFlipsPhotosOnly() {
        PreviewWindow window(QSize(300, 150));
        window.preview->setFrameSize(QSizeF(300, 150));
        // Two half-width slots: the first covers pixels 0 to 149 and the second 150 to 299.
        window.preview->setFrameSlots(slotsFrom({slotAt(0, 0, 0.5, 1), slotAt(0.5, 0, 0.5, 1)}));
        window.preview->setShowsNumbers(true);
        QImage photo(150, 150, QImage::Format_RGB32);
        photo.fill(red);
        // The left half stays red and the right half turns blue.
        QPainter(&photo).fillRect(QRect(75, 0, 75, 150), blue);
        // Index 7 has no slot and is never drawn.
        window.preview->setPhotos({{QStringLiteral("0"), photo}, {QStringLiteral("7"), photo}});
        QImage overlay(300, 150, QImage::Format_ARGB32);
        overlay.fill(Qt::transparent);
        QPainter(&overlay).fillRect(QRect(0, 0, 30, 30), Qt::green);
        window.preview->setOverlay(overlay);

        // The same preview is grabbed before and after the flag changes, so any difference comes
        // from mirroring alone.
        const QImage plain = window.grab();
        window.preview->setMirrorsPhotos(true);
        const QImage mirrored = window.grab();
        QVERIFY(close(plain.pixelColor(40, 75), red, 4));
        QVERIFY(close(plain.pixelColor(110, 75), blue, 4));
        QVERIFY(close(mirrored.pixelColor(40, 75), blue, 4));
        QVERIFY(close(mirrored.pixelColor(110, 75), red, 4));
        QVERIFY(close(mirrored.pixelColor(15, 15), Qt::green, 4)); // the overlay stays put
        // The numbered box of slot 2 is the same either way, and shows no photo.
        QCOMPARE(mirrored.copy(151, 1, 148, 148), plain.copy(151, 1, 148, 148));
        // More than 1000 of the 148 × 148 = 21904 pixels must show the numbered fill.
        QVERIFY(countNear(plain, QRect(151, 1, 148, 148), numberedFill, 6) > 1000);
    }

    void theOverlayIsStretchedOverTheCanvas() {
        PreviewWindow window(QSize(400, 300));
        window.preview->setFrameSize(QSizeF(400, 300));
        // A 40 × 40 overlay whose top-left quarter is green. Stretched over the 400 × 300 canvas,
        // that quarter covers 200 × 150, so pixel (190, 140) is green and pixel (210, 160) shows
        // the white canvas, since there are no slots.
        QImage overlay(40, 40, QImage::Format_ARGB32);
        overlay.fill(Qt::transparent);
        QPainter(&overlay).fillRect(QRect(0, 0, 20, 20), Qt::green);
        window.preview->setOverlay(overlay);
        const QImage grab = window.grab();
        QVERIFY(close(grab.pixelColor(190, 140), Qt::green, 4));
        QVERIFY(close(grab.pixelColor(210, 160), Qt::white, 4));
    }

    // What the booth prints and what the screen shows: the same slots, photos, clones,
    // turns and overlay, drawn by the composite's drawFrame and by the preview.
    void thePreviewAgreesWithTheComposite_data() {
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("as taken") << false;
        QTest::newRow("mirrored") << true;
    }

    void thePreviewAgreesWithTheComposite() {
        QFETCH(bool, mirrored);
        const QSize size(400, 300);
        // Turns of 8, 90, -20 and 0 degrees, a clone, and a third slot with no photo exercise
        // rotation, cloning and the placeholder in both renderers.
        const std::vector<FrameSlotLayout> layouts{
            slotAt(0.05, 0.05, 0.4, 0.5, 8, {{0.55, 0.6, 0.3, 0.3, -20}}),
            slotAt(0.55, 0.05, 0.4, 0.45, 90), slotAt(0.1, 0.65, 0.3, 0.3, 0)};
        // The photo sizes differ from their slots, so whatever fitting the two renderers do must
        // agree.
        const QImage first = gradient(QSize(160, 120), red, QColor(250, 230, 40));
        const QImage second = gradient(QSize(100, 160), blue, QColor(40, 200, 90));
        QImage overlay(size, QImage::Format_ARGB32);
        overlay.fill(Qt::transparent);
        // A translucent band across the bottom 30 rows checks the overlay's blending as well.
        QPainter(&overlay).fillRect(QRect(0, 270, 400, 30), QColor(30, 30, 60, 160));

        PreviewWindow window(size);
        window.preview->setFrameSize(QSizeF(size));
        window.preview->setFrameSlots(slotsFrom(layouts));
        window.preview->setPhotos({{QStringLiteral("0"), first}, {QStringLiteral("1"), second}});
        window.preview->setOverlay(overlay);
        window.preview->setMirrorsPhotos(mirrored);
        const QImage shown = window.grab();

        // The composite gets photos already flipped, as the filter step hands them over.
        QImage composite(size, QImage::Format_RGB32);
        {
            // The braces end the painter before the image is read.
            QPainter painter(&composite);
            MediaService::drawFrame(
                painter, size, QSizeF(size), layouts,
                {{0, first.mirrored(mirrored, false)}, {1, second.mirrored(mirrored, false)}},
                overlay);
        }
        // Slot 3 has no photo: the preview draws its placeholder, the composite white.
        const QRect placeholder = QRectF(40, 195, 120, 90).toAlignedRect().adjusted(-2, -2, 2, 2);
        qint64 total = 0;
        int compared = 0;
        int far = 0;
        // The 2-pixel ring at the window's edge is skipped; it takes in the outer border that the
        // empty-frame test finds on the canvas's outermost pixels. That leaves 396 × 296 = 117216
        // pixels, less the 124 × 94 = 11656 in the placeholder. So 105560 pixels are compared, and
        // at most 211 may be far.
        for (int y = 2; y < size.height() - 2; ++y) {
            for (int x = 2; x < size.width() - 2; ++x) {
                if (placeholder.contains(x, y))
                    continue;
                const QColor a = shown.pixelColor(x, y);
                const QColor b = composite.pixelColor(x, y);
                // Each pixel's difference is its largest channel difference. The mean must stay
                // under 1, and the cut-off of 24 counts the pixels that stand out.
                const int difference =
                    std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())});
                total += difference;
                far += difference > 24 ? 1 : 0;
                ++compared;
            }
        }
        const double mean = double(total) / compared;
        // On failure, both images are saved to the temp directory so they can be compared by eye.
        if (mean >= 1.0 || far > compared / 500) {
            shown.save(QDir::temp().filePath(QStringLiteral("frame-preview-shown.png")));
            composite.save(QDir::temp().filePath(QStringLiteral("frame-preview-composite.png")));
        }
        QVERIFY2(mean < 1.0, qPrintable(QString::number(mean)));
        QVERIFY2(far <= compared / 500, qPrintable(QString::number(far)));
        // Pixel (100, 240) lies inside slot 3: the preview shows the placeholder fill there, and
        // the composite shows plain white.
        QVERIFY(close(shown.pixelColor(100, 240), numberedFill, 6));
        QVERIFY(close(composite.pixelColor(100, 240), Qt::white, 0));
    }
};

// Creates the application object the window needs and runs every private slot as a test.
QTEST_MAIN(TestFramePreview)
#include "tst_FramePreview.moc"
