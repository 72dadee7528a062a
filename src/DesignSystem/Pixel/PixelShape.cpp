/*
 * Paints a rectangle with a square notch cut from each corner as a Qt Quick painted item.
 * outline() is a pure static function that builds the twelve-point polygon; paint() calls it with
 * the item's current size, step and inset, fills it, then strokes it. Every setter emits
 * shapeChanged only on a real change, and the constructor connects that signal to update(), so any
 * property change schedules one repaint.
 */
#include "DesignSystem/Pixel/PixelShape.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

PixelShape::PixelShape(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &PixelShape::shapeChanged, this, [this] { update(); });
}

// The notch size c is clamped to half the inset rectangle's width and height, so notches on
// opposite corners can meet in the middle but never cross. For example, a 10 x 6 rect with step 4
// and inset 0 gives c = min(4, 5, 3) = 3. The points go right along the top edge, then step down
// and in around each corner.
QPolygonF PixelShape::outline(const QRectF &rect, qreal step, qreal inset) {
    const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
    const qreal c = std::min({step, r.width() / 2, r.height() / 2});
    const qreal minX = r.left(), minY = r.top(), maxX = r.right(), maxY = r.bottom();
    return QPolygonF({
        {minX + c, minY},
        {maxX - c, minY},
        {maxX - c, minY + c},
        {maxX, minY + c},
        {maxX, maxY - c},
        {maxX - c, maxY - c},
        {maxX - c, maxY},
        {minX + c, maxY},
        {minX + c, maxY - c},
        {minX, maxY - c},
        {minX, minY + c},
        {minX + c, minY + c},
    });
}

// Equal values, judged by qFuzzyCompare, emit nothing and so schedule no repaint; the other
// setters keep the same rule.
void PixelShape::setStep(qreal step) {
    if (qFuzzyCompare(m_step, step))
        return;
    m_step = step;
    Q_EMIT shapeChanged();
}

void PixelShape::setInset(qreal inset) {
    if (qFuzzyCompare(m_inset, inset))
        return;
    m_inset = inset;
    Q_EMIT shapeChanged();
}

void PixelShape::setColor(const QColor &color) {
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT shapeChanged();
}

void PixelShape::setStrokeColor(const QColor &color) {
    if (m_strokeColor == color)
        return;
    m_strokeColor = color;
    Q_EMIT shapeChanged();
}

void PixelShape::setStrokeWidth(qreal width) {
    if (qFuzzyCompare(m_strokeWidth, width))
        return;
    m_strokeWidth = width;
    Q_EMIT shapeChanged();
}

// The fill is skipped while the colour is fully transparent, which is the default. The stroke is
// drawn only when both its width and its colour's alpha are positive, and it is drawn after the
// fill so it lies on top. MiterJoin with a miter limit of 10 keeps the notches' right angles
// square instead of bevelled.
void PixelShape::paint(QPainter *painter) {
    const QPolygonF polygon = outline(QRectF(0, 0, width(), height()), m_step, m_inset);
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (m_color.alpha() > 0) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_color);
        painter->drawPolygon(polygon, Qt::WindingFill);
    }
    if (m_strokeWidth > 0 && m_strokeColor.alpha() > 0) {
        QPen pen(m_strokeColor, m_strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPolygon(polygon);
    }
}
