#pragma once

#include <QColor>
#include <QPolygonF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// The notched pixel rectangle: a rectangle with a square step cut from each corner, filled
// and optionally stroked. Changes of step or inset apply at once (no animation).
class PixelShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal step READ step WRITE setStep NOTIFY shapeChanged)
    Q_PROPERTY(qreal inset READ inset WRITE setInset NOTIFY shapeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor NOTIFY shapeChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY shapeChanged)

public:
    explicit PixelShape(QQuickItem *parent = nullptr);

    // The twelve corners of the outline in rect, clockwise from the top edge's left end.
    [[nodiscard]] static QPolygonF outline(const QRectF &rect, qreal step, qreal inset);

    [[nodiscard]] qreal step() const { return m_step; }
    [[nodiscard]] qreal inset() const { return m_inset; }
    [[nodiscard]] QColor color() const { return m_color; }
    [[nodiscard]] QColor strokeColor() const { return m_strokeColor; }
    [[nodiscard]] qreal strokeWidth() const { return m_strokeWidth; }
    void setStep(qreal step);
    void setInset(qreal inset);
    void setColor(const QColor &color);
    void setStrokeColor(const QColor &color);
    void setStrokeWidth(qreal width);

    // The same shape drawn d points further inside: the step asked for stays the same.
    Q_INVOKABLE void insetBy(qreal d) { setInset(m_inset + d); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void shapeChanged();

private:
    qreal m_step = 4;
    qreal m_inset = 0;
    QColor m_color = Qt::transparent;
    QColor m_strokeColor = Qt::transparent;
    qreal m_strokeWidth = 0;
};
