/*
 * Paints a frame layout for QML. The frame is fitted into the item and filled, and each slot then
 * draws either its photo or a placeholder, with the overlay and an outer border on top. The
 * setters turn QML values into the forms paint reads: frameSlots becomes layouts and photos
 * becomes an index-keyed image table, so paint only walks prepared data. Each setter repaints and
 * signals only when its value actually differs.
 */
#include "FramePreview.h"

#include "Shared/FrameGeometry.h"

#include <QFont>
#include <QFontMetricsF>
#include <QJsonObject>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>

namespace {

// The design system's colours that the preview uses.
const QColor canvasColour(0xFF, 0xFF, 0xFF);         // KilapoColor.white
const QColor outerBorderColour(0xB2, 0xB6, 0xBE);    // KilapoColor.subtle
const QColor labelFillColour(0xE9, 0xF1, 0xFE);      // KilapoColor.infoBackground
const QColor labelBorderColour(0x8D, 0x92, 0x9E);    // KilapoColor.border
const QColor labelInkColour(0x20, 0x69, 0xDE);       // KilapoColor.primaryAction
const QColor numberedFillColour(0xBB, 0xD4, 0xFC);   // KilapoColor.primary shade1
const QColor numberedBorderColour(0x4F, 0x8F, 0xF6); // KilapoColor.primary shade4
const QColor numberColour(0x20, 0x69, 0xDE);         // KilapoColor.primary shade6

// Placeholder thresholds and label metrics, in on-screen points; the label block is 16 + 8 + 16 =
// 40 points tall.
constexpr double labelWidthThreshold = 64;
constexpr double labelHeightThreshold = 48;
constexpr double numberThreshold = 18;
constexpr double iconSide = 16;
constexpr double labelSpacing = 8;
constexpr double labelLineHeight = 16;
constexpr int labelFontPixels = 12;

// The pixel camera at 16 points: eight rows of eight cells, two points a cell.
constexpr std::array<const char *, 8> cameraIcon{
    ".##.....", //
    "########", //
    "#......#", //
    "#..##..#", //
    "#.#..#.#", //
    "#.#..#.#", //
    "#..##..#", //
    "########", //
};

// A 1-point pen with mitred corners and flat ends. When dashed it draws 4 on and 3 off, since Qt
// counts dash lengths in pen widths.
QPen borderPen(const QColor &colour, bool dashed) {
    QPen pen(colour, 1);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    pen.setCapStyle(Qt::FlatCap);
    if (dashed) {
        pen.setDashPattern({4, 3});
        pen.setDashOffset(0);
    }
    return pen;
}

// A 1-point border drawn inside the rectangle's edge.
void strokeInside(QPainter &painter, const QRectF &rect, const QPen &pen) {
    // A box under a point on either side gets no border at all.
    if (rect.width() < 1 || rect.height() < 1)
        return;
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The rectangle is inset by half the pen, so the whole 1-point line lies within it instead of
    // straddling its edge.
    painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

void drawCameraIcon(QPainter &painter, const QPointF &topLeft, const QColor &colour) {
    // Each cell is 16 / 8 = 2 points. Every row is walked up to its terminating null, and only '#'
    // cells are filled.
    const double cell = iconSide / cameraIcon.size();
    for (size_t row = 0; row < cameraIcon.size(); ++row) {
        for (size_t column = 0; cameraIcon[row][column] != '\0'; ++column) {
            if (cameraIcon[row][column] == '#')
                painter.fillRect(
                    QRectF(topLeft.x() + column * cell, topLeft.y() + row * cell, cell, cell),
                    colour);
        }
    }
}

// A font of `pixels` logical pixels on this painter's device, fractions kept.
QFont fontAtPixels(QFont font, double pixels, const QPainter &painter) {
    // Without a device, or with a non-positive DPI, 96 is assumed; at 96 DPI, 12 pixels become 12
    // × 72 / 96 = 9 points.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    font.setPointSizeF(pixels * 72.0 / (dpi > 0 ? dpi : 96));
    return font;
}

SlotGeometry geometryFrom(const QVariant &value) {
    // Geometry that fails to parse becomes a default SlotGeometry, so the slot still keeps its
    // place in the list.
    const auto geometry = SlotGeometry::fromJson(QJsonObject::fromVariantMap(value.toMap()));
    return geometry ? *geometry : SlotGeometry{};
}

QUuid idFrom(const QVariantMap &map) {
    return QUuid::fromString(map.value(QStringLiteral("id")).toString());
}

} // namespace

FramePreview::FramePreview(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

bool FramePreview::showsLabelIn(const QSizeF &box) {
    return box.width() > labelWidthThreshold && box.height() > labelHeightThreshold;
}

bool FramePreview::showsNumberIn(const QSizeF &box) {
    return box.width() > numberThreshold && box.height() > numberThreshold;
}

double FramePreview::numberSize(const QSizeF &box) {
    // For example, a 100 × 40 box gives 40 × 0.28 = 11.2, and a 20 × 30 box gives 5.6, which is
    // raised to the floor of 9.
    return std::max(std::min(box.width(), box.height()) * 0.28, 9.0);
}

void FramePreview::paint(QPainter *painter) {
    // An empty fitted canvas draws nothing, not even the border.
    const QRectF canvas = FrameGeometry::fittedCanvas(m_frameSize, QRectF(0, 0, width(), height()));
    if (canvas.isEmpty())
        return;
    const QSizeF size = canvas.size();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false); // the clip has hard edges
    painter->setClipRect(canvas);
    painter->setRenderHint(QPainter::Antialiasing);
    // From here on, drawing uses frame coordinates with the frame's top-left at the origin,
    // clipped to the frame.
    painter->translate(canvas.topLeft());
    painter->fillRect(QRectF(QPointF(0, 0), size), canvasColour);
    for (const FrameGeometry::Placement &placement : FrameGeometry::placements(m_layouts)) {
        const QImage photo = m_photoImages.value(placement.slotIndex);
        // A slot with a photo shows only the photo; placeholders are for slots without one.
        if (!photo.isNull()) {
            FrameGeometry::drawPhoto(*painter, placement.geometry, size, photo, m_mirrorsPhotos);
            continue;
        }
        if (!FrameGeometry::isDrawable(placement.geometry, size))
            continue;
        // enterPlacement changes the painter's state for this slot, so that state is saved and
        // restored around each placeholder.
        painter->save();
        const QRectF box = FrameGeometry::enterPlacement(*painter, placement.geometry, size);
        drawPlaceholder(*painter, box, placement.slotIndex, placement.isClone);
        painter->restore();
    }
    FrameGeometry::drawOverlay(*painter, size, m_overlay);
    // Restoring drops the clip and the translation, so the border below is drawn in item
    // coordinates on top of everything.
    painter->restore();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    strokeInside(*painter, canvas, borderPen(outerBorderColour, false));
    painter->restore();
}

void FramePreview::drawPlaceholder(QPainter &painter, const QRectF &box, int slotIndex,
                                   bool dashed) const {
    // Labelled placeholders ignore showsNumbers and the dashed flag and always use a solid border.
    if (m_showsSlotLabels) {
        painter.fillRect(box, labelFillColour);
        strokeInside(painter, box, borderPen(labelBorderColour, false));
        if (!showsLabelIn(box.size()))
            return;
        // The icon and text line are stacked about the painter's origin. Top is −(16 + 8 + 16) / 2
        // = −20, so the icon spans −20 to −4 and the text line spans 4 to 20.
        const double top = -(iconSide + labelSpacing + labelLineHeight) / 2;
        drawCameraIcon(painter, QPointF(-iconSide / 2, top), labelInkColour);
        QFont font(QStringLiteral("Silkscreen"));
        font.setPixelSize(labelFontPixels);
        painter.setFont(font);
        painter.setPen(labelInkColour);
        const QRectF line(box.left(), top + iconSide + labelSpacing, box.width(), labelLineHeight);
        painter.drawText(line, Qt::AlignCenter | Qt::TextDontClip,
                         QStringLiteral("FOTO %1").arg(slotIndex + 1, 2, 10, QLatin1Char('0')));
        return;
    }
    painter.fillRect(box, numberedFillColour);
    // Clones get a dashed border here, which sets them apart from their source slot.
    strokeInside(painter, box, borderPen(numberedBorderColour, dashed));
    if (!m_showsNumbers || !showsNumberIn(box.size()))
        return;
    QFont font;
    font.setBold(true);
    painter.setFont(fontAtPixels(font, numberSize(box.size()), painter));
    painter.setPen(numberColour);
    painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, QString::number(slotIndex + 1));
}

void FramePreview::setFrameSize(const QSizeF &size) {
    if (size == m_frameSize)
        return;
    m_frameSize = size;
    update();
    Q_EMIT frameSizeChanged();
}

void FramePreview::setFrameSlots(const QVariantList &list) {
    if (list == m_frameSlots)
        return;
    m_frameSlots = list;
    m_layouts = layoutsFrom(list);
    update();
    Q_EMIT frameSlotsChanged();
}

void FramePreview::setOverlay(const QImage &overlay) {
    if (overlay == m_overlay)
        return;
    m_overlay = overlay;
    update();
    Q_EMIT overlayChanged();
}

void FramePreview::setShowsNumbers(bool shows) {
    if (shows == m_showsNumbers)
        return;
    m_showsNumbers = shows;
    update();
    Q_EMIT showsNumbersChanged();
}

void FramePreview::setShowsSlotLabels(bool shows) {
    if (shows == m_showsSlotLabels)
        return;
    m_showsSlotLabels = shows;
    update();
    Q_EMIT showsSlotLabelsChanged();
}

void FramePreview::setPhotos(const QVariantMap &photos) {
    if (photos == m_photos)
        return;
    m_photos = photos;
    // The image table is rebuilt from scratch. Keys that are not integers and values that do not
    // convert to QImage are dropped, so such a slot shows its placeholder.
    m_photoImages.clear();
    for (auto it = photos.cbegin(); it != photos.cend(); ++it) {
        bool isIndex = false;
        const int index = it.key().toInt(&isIndex);
        if (isIndex && it.value().canConvert<QImage>())
            m_photoImages.insert(index, it.value().value<QImage>());
    }
    update();
    Q_EMIT photosChanged();
}

void FramePreview::setMirrorsPhotos(bool mirrors) {
    if (mirrors == m_mirrorsPhotos)
        return;
    m_mirrorsPhotos = mirrors;
    update();
    Q_EMIT mirrorsPhotosChanged();
}

QVariantList FramePreview::slotList(const std::vector<FrameSlotLayout> &layouts) {
    QVariantList list;
    for (const FrameSlotLayout &slot : layouts) {
        QVariantMap map = slot.geometry.toJson().toVariantMap();
        map.insert(QStringLiteral("id"), slot.id.toString(QUuid::WithoutBraces));
        QVariantList clones;
        for (const FrameSlotLayout::Clone &clone : slot.clones) {
            QVariantMap cloneMap = clone.geometry.toJson().toVariantMap();
            cloneMap.insert(QStringLiteral("id"), clone.id.toString(QUuid::WithoutBraces));
            clones.append(cloneMap);
        }
        map.insert(QStringLiteral("clones"), clones);
        list.append(map);
    }
    return list;
}

std::vector<FrameSlotLayout> FramePreview::layoutsFrom(const QVariantList &list) {
    std::vector<FrameSlotLayout> layouts;
    for (const QVariant &value : list) {
        const QVariantMap map = value.toMap();
        // Clones come from each slot's clones list; a missing list leaves the slot with no clones.
        FrameSlotLayout slot{idFrom(map), geometryFrom(map), {}};
        for (const QVariant &clone : map.value(QStringLiteral("clones")).toList())
            slot.clones.push_back({idFrom(clone.toMap()), geometryFrom(clone)});
        layouts.push_back(std::move(slot));
    }
    return layouts;
}
