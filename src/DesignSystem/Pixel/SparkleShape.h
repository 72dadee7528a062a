#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// A four-pointed sparkle filling its item: tips at the middles of the edges, joined by
// quadratic curves whose control points are pulled from the corners towards the centre by
// `pinch` (0 puts them on the corners, 1 on the centre). A change of pinch applies at once.
class SparkleShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal pinch READ pinch WRITE setPinch NOTIFY shapeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)

public:
    explicit SparkleShape(QQuickItem *parent = nullptr);

    // The four tips, clockwise from the top.
    [[nodiscard]] static QList<QPointF> tips(const QRectF &rect);
    // The control point of the curve from tip p to tip q.
    [[nodiscard]] static QPointF controlPoint(const QRectF &rect, QPointF p, QPointF q,
                                              qreal pinch);
    // The closed outline: top → right → bottom → left → top.
    [[nodiscard]] static QPainterPath path(const QRectF &rect, qreal pinch);

    [[nodiscard]] qreal pinch() const { return m_pinch; }
    [[nodiscard]] QColor color() const { return m_color; }
    void setPinch(qreal pinch);
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void shapeChanged();

private:
    qreal m_pinch = 0.82;
    QColor m_color = Qt::black;
};
