/*
 * Turns canvas drags, pinches and handle moves into geometry edits on the designer model. Slot
 * geometry is stored as fractions of the frame, so each gesture converts to frame pixels, divides
 * screen translations by the zoom, and converts back. A drag keeps its starting geometry in
 * m_dragStart, and each step applies the whole translation since the press to that start, so
 * errors never accumulate. Pan and pinch likewise remember their start values until endPan or
 * endPinch.
 */
#include "Features/FrameDesigner/FrameCanvasGestures.h"

#include "Features/FrameDesigner/FrameDesignerViewModel.h"
#include "Shared/SlotSnapping.h"

#include <cmath>
#include <numbers>

namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// (a, b) along the slot's own axes, turned by `degrees` into screen axes.
QPointF turned(double a, double b, double degrees) {
    const double t = radians(degrees);
    return {a * std::cos(t) - b * std::sin(t), a * std::sin(t) + b * std::cos(t)};
}

// The slot's centre in frame pixels: x and width are fractions of the frame width, y and height of
// its height. For example, x 0.1 and width 0.2 on a 1000-pixel frame give 200.
QPointF centreInPixels(const SlotGeometry &g, const QSizeF &frame) {
    return {g.x * frame.width() + g.width * frame.width() / 2,
            g.y * frame.height() + g.height * frame.height() / 2};
}

} // namespace

FrameCanvasGestures::FrameCanvasGestures(QObject *parent) : QObject(parent) {}

FrameCanvasGestures::Move FrameCanvasGestures::moved(const SlotGeometry &start, QPointF translation,
                                                     const QSizeF &frame, double zoom,
                                                     const QList<QRectF> &others) {
    const double w = frame.width();
    const double h = frame.height();
    // Dividing by zoom turns screen points into frame pixels: 40 points at zoom 2 move the centre
    // 20 pixels.
    const QPointF proposedCentre = centreInPixels(start, frame) + translation / zoom;
    SlotGeometry proposed = start;
    proposed.x = proposedCentre.x() / w - start.width / 2;
    proposed.y = proposedCentre.y() / h - start.height / 2;
    // The snap distance is divided by zoom too, so it stays six screen points: at zoom 2 it
    // reaches three frame pixels.
    const SlotSnapping::Result snapped =
        SlotSnapping::snap(proposed.boundingBox(frame), others, frame, snapPoints / zoom);
    SlotGeometry result = start;
    result.x = snapped.center.x() / w - start.width / 2;
    result.y = snapped.center.y() / h - start.height / 2;
    return {result, snapped.guideX, snapped.guideY};
}

SlotGeometry FrameCanvasGestures::resized(const SlotGeometry &start, int sx, int sy,
                                          QPointF translation, const QSizeF &frame, double zoom) {
    const double w = frame.width();
    const double h = frame.height();
    const double w0 = start.width * w;
    const double h0 = start.height * h;
    const double theta = start.rotation;
    const QPointF t = translation / zoom;
    const double c = std::cos(radians(theta));
    const double s = std::sin(radians(theta));
    // The translation is projected onto the slot's rotated axes, the inverse of turned, so
    // dragging along the slot's own width changes only its width.
    const double dx = t.x() * c + t.y() * s;
    const double dy = t.y() * c - t.x() * s;
    // sx and sy flip the sign, so dragging a left or top corner outward also grows that side; each
    // side is floored at five percent of the frame's side.
    const double w1 = std::max(w0 + sx * dx, minimumShare * w);
    const double h1 = std::max(h0 + sy * dy, minimumShare * h);
    // The anchor is the corner opposite the dragged one, found from the old centre. The new centre
    // lies half the new size from it along the same axes, which keeps that corner fixed.
    // Unrotated, with w0 100 grown to 140 from the right, the anchor sits 50 left of the old
    // centre and the new centre 70 right of the anchor, so the centre moves 20.
    const QPointF anchor = centreInPixels(start, frame) + turned(-sx * w0 / 2, -sy * h0 / 2, theta);
    const QPointF centre = anchor + turned(sx * w1 / 2, sy * h1 / 2, theta);
    return {(centre.x() - w1 / 2) / w, (centre.y() - h1 / 2) / h, w1 / w, h1 / h, theta};
}

double FrameCanvasGestures::rotationFor(QPointF location, QPointF centre) {
    const double along = location.x() - centre.x();
    const double down = location.y() - centre.y();
    // atan2 measures from the positive x axis; adding 90 makes straight up from the centre zero,
    // matching the unrotated top handle, and the checks below fold the result into (-180, 180].
    double angle = std::fmod(std::atan2(down, along) * 180.0 / std::numbers::pi + 90.0, 360.0);
    if (angle > 180)
        angle -= 360;
    if (angle <= -180)
        angle += 360;
    const double quarter = std::round(angle / 90.0) * 90.0;
    // Snaps to the nearest multiple of 90 when within five degrees, so 87.3 becomes 90; -180 is
    // written as 180 to stay in range, and the last step rounds to one decimal.
    if (std::abs(angle - quarter) < rightAngleCatch)
        angle = quarter == -180 ? 180 : quarter;
    return std::round(angle * 10) / 10;
}

void FrameCanvasGestures::setModel(FrameDesignerViewModel *model) {
    if (model == m_model)
        return;
    // Connections to the previous model are dropped first so its signals no longer refresh these
    // handles; the drag start and the guides belong to the old model and are cleared too.
    for (QMetaObject::Connection &connection : m_connections)
        disconnect(connection);
    m_model = model;
    m_dragStart.reset();
    setGuides(std::nullopt, std::nullopt);
    if (model) {
        using Model = FrameDesignerViewModel;
        m_connections[0] =
            connect(model, &Model::slotsChanged, this, &FrameCanvasGestures::updateHandles);
        m_connections[1] =
            connect(model, &Model::selectionChanged, this, &FrameCanvasGestures::updateHandles);
        m_connections[2] =
            connect(model, &Model::zoomChanged, this, &FrameCanvasGestures::updateHandles);
        m_connections[3] =
            connect(model, &Model::recordChanged, this, &FrameCanvasGestures::updateHandles);
    }
    updateHandles();
    Q_EMIT modelChanged();
}

void FrameCanvasGestures::setPan(QPointF pan) {
    if (!std::isfinite(pan.x()) || !std::isfinite(pan.y()) || pan == m_pan)
        return;
    m_pan = pan;
    Q_EMIT panChanged();
}

std::optional<QSizeF> FrameCanvasGestures::frameSize() const {
    if (!m_model || m_model->width() < 1 || m_model->height() < 1)
        return std::nullopt;
    return QSizeF(static_cast<double>(m_model->width()), static_cast<double>(m_model->height()));
}

QRectF FrameCanvasGestures::handleRect() const {
    const auto frame = frameSize();
    if (!m_handles || !frame)
        return {};
    const double zoom = m_model->zoom();
    return m_handles->rect(QSizeF(frame->width() * zoom, frame->height() * zoom));
}

std::optional<SlotRef> FrameCanvasGestures::dragRef() const {
    if (!m_dragStart)
        return std::nullopt;
    return m_dragStart->ref;
}

void FrameCanvasGestures::updateHandles() {
    std::optional<SlotGeometry> handles;
    // Handles exist only with a model, a selection whose geometry the model finds, and a frame at
    // least a pixel on each side; handlesChanged is emitted on every call.
    if (m_model && m_model->selection() && frameSize())
        handles = m_model->geometry(*m_model->selection());
    m_handles = handles;
    Q_EMIT handlesChanged();
}

void FrameCanvasGestures::setGuides(std::optional<double> x, std::optional<double> y) {
    if (x == m_guideX && y == m_guideY)
        return;
    m_guideX = x;
    m_guideY = y;
    Q_EMIT guidesChanged();
}

std::optional<SlotGeometry> FrameCanvasGestures::startFor(const SlotRef &ref) {
    // Later calls within one drag return the saved start, not the current geometry, which already
    // holds the earlier steps.
    if (m_dragStart && m_dragStart->ref == ref)
        return m_dragStart->geometry;
    const auto geometry = m_model->geometry(ref);
    if (!geometry) {
        m_dragStart.reset();
        return std::nullopt;
    }
    m_dragStart = DragStart{ref, *geometry};
    return geometry;
}

void FrameCanvasGestures::move(const SlotRef &ref, QPointF translation) {
    const auto frame = frameSize();
    if (!frame)
        return;
    // Computed before startFor records the start, so the first call of a drag, or the first after
    // switching placements, selects the placement.
    const bool starting = !m_dragStart || !(m_dragStart->ref == ref);
    const auto start = startFor(ref);
    if (!start)
        return;
    if (starting)
        m_model->setSelection(ref);
    QList<QRectF> others;
    for (const SlotPlacement &placement : m_model->placements()) {
        if (!(placement.ref == ref))
            others.append(placement.geometry.boundingBox(*frame));
    }
    const Move result = moved(*start, translation, *frame, m_model->zoom(), others);
    m_model->setGeometry(ref, result.geometry);
    setGuides(result.guideX, result.guideY);
}

void FrameCanvasGestures::resize(int sx, int sy, QPointF translation) {
    const auto frame = frameSize();
    if (!frame || !m_model->selection())
        return;
    const SlotRef ref = *m_model->selection();
    const auto start = startFor(ref);
    if (!start)
        return;
    // Corner signs are normalised to -1 or 1, so 0 counts as 1.
    m_model->setGeometry(ref, resized(*start, sx < 0 ? -1 : 1, sy < 0 ? -1 : 1, translation, *frame,
                                      m_model->zoom()));
}

void FrameCanvasGestures::rotate(QPointF location) {
    const auto frame = frameSize();
    if (!frame || !m_model->selection())
        return;
    const SlotRef ref = *m_model->selection();
    auto geometry = m_model->geometry(ref);
    if (!geometry)
        return;
    const double zoom = m_model->zoom();
    // The centre is scaled by zoom because location is in screen points of the sheet, while the
    // geometry is in frame pixels.
    const QPointF centre = centreInPixels(*geometry, *frame) * zoom;
    geometry->rotation = rotationFor(location, centre);
    m_model->setGeometry(ref, *geometry);
}

void FrameCanvasGestures::moveInSheet(const SlotRef &ref, QQuickItem *sheet, QPointF scenePress,
                                      QPointF scenePoint) {
    if (sheet)
        move(ref, sheet->mapFromScene(scenePoint) - sheet->mapFromScene(scenePress));
}

void FrameCanvasGestures::resizeInSheet(int sx, int sy, QQuickItem *sheet, QPointF scenePress,
                                        QPointF scenePoint) {
    if (sheet)
        resize(sx, sy, sheet->mapFromScene(scenePoint) - sheet->mapFromScene(scenePress));
}

void FrameCanvasGestures::rotateInSheet(QQuickItem *sheet, QPointF scenePoint) {
    if (sheet)
        rotate(sheet->mapFromScene(scenePoint));
}

void FrameCanvasGestures::endDrag() {
    m_dragStart.reset();
    setGuides(std::nullopt, std::nullopt);
}

void FrameCanvasGestures::panBy(QPointF translation) {
    // The pan at the gesture's first step is kept, so each step adds the total translation to it
    // rather than to the last pan.
    if (!m_panStart)
        m_panStart = m_pan;
    setPan(*m_panStart + translation);
}

void FrameCanvasGestures::endPan() {
    m_panStart.reset();
}

void FrameCanvasGestures::pinch(double scale, QPointF translation) {
    if (!m_model)
        return;
    if (!m_zoomStart) {
        m_zoomStart = m_model->zoom();
        m_pinchPanStart = m_pan;
    }
    // The model keeps the zoom within its bounds and ignores a product that is no number.
    m_model->setZoom(*m_zoomStart * scale);
    setPan(*m_pinchPanStart + translation);
}

void FrameCanvasGestures::endPinch() {
    m_zoomStart.reset();
    m_pinchPanStart.reset();
}
