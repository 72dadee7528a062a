/*
 * Paints a four-pointed sparkle as a Qt Quick painted item. tips() and controlPoint() are static
 * helpers that path() joins into four quadratic curves, and paint() builds that path for the
 * item's current size and pinch and fills it without a pen. The setters emit shapeChanged only on
 * a change, and the constructor connects that signal to update().
 */
#include "DesignSystem/Pixel/SparkleShape.h"

#include <QPainter>

SparkleShape::SparkleShape(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &SparkleShape::shapeChanged, this, [this] { update(); });
}

QList<QPointF> SparkleShape::tips(const QRectF &rect) {
    const QPointF c = rect.center();
    return {
        {c.x(), rect.top()}, {rect.right(), c.y()}, {c.x(), rect.bottom()}, {rect.left(), c.y()}};
}

// For example, in a 10 x 10 rect, the curve from top (5, 0) to right (10, 5) gets the corner (10,
// 0). With pinch 0.82, the control point is (10, 0) + 0.82 * ((5, 5) - (10, 0)) = (5.9, 4.1).
QPointF SparkleShape::controlPoint(const QRectF &rect, QPointF p, QPointF q, qreal pinch) {
    const QPointF c = rect.center();
    // The corner between the two tips: the tip on the vertical centre line lends its partner's
    // x, the tip on the horizontal centre line its partner's y. Compared exactly on purpose.
    const QPointF corner(p.x() == c.x() ? q.x() : p.x(), p.y() == c.y() ? q.y() : p.y());
    return corner + pinch * (c - corner);
}

QPainterPath SparkleShape::path(const QRectF &rect, qreal pinch) {
    const QList<QPointF> t = tips(rect);
    QPainterPath outline(t[0]);
    // The index (i + 1) % 4 makes the fourth curve run from the left tip back to the top tip, so
    // the outline ends where it began.
    for (int i = 0; i < 4; ++i) {
        const QPointF p = t[i];
        const QPointF q = t[(i + 1) % 4];
        outline.quadTo(controlPoint(rect, p, q, pinch), q);
    }
    outline.closeSubpath();
    return outline;
}

void SparkleShape::setPinch(qreal pinch) {
    if (qFuzzyCompare(m_pinch, pinch))
        return;
    m_pinch = pinch;
    Q_EMIT shapeChanged();
}

void SparkleShape::setColor(const QColor &color) {
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT shapeChanged();
}

void SparkleShape::paint(QPainter *painter) {
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    QPainterPath outline = path(QRectF(0, 0, width(), height()), m_pinch);
    outline.setFillRule(Qt::WindingFill);
    painter->drawPath(outline);
}
