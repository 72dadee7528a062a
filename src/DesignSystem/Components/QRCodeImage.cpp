/*
 * Holds a QR bitmap set from QML and paints it stretched to the item's size with smoothing off. A
 * changed image emits imageChanged and schedules a repaint.
 */
#include "DesignSystem/Components/QRCodeImage.h"

#include <QPainter>

QRCodeImage::QRCodeImage(QQuickItem *parent) : QQuickPaintedItem(parent) {
    // Module edges must stay sharp at any scale.
    setAntialiasing(false);
    setSmooth(false);
}

QVariant QRCodeImage::image() const {
    return m_image.isNull() ? QVariant() : QVariant(m_image);
}

void QRCodeImage::setImage(const QVariant &image) {
    // Anything that cannot convert to QImage becomes a null image, which clears the picture, reads
    // back as undefined and makes hasImage false.
    const QImage next = image.canConvert<QImage>() ? image.value<QImage>() : QImage();
    if (next == m_image)
        return;
    m_image = next;
    Q_EMIT imageChanged();
    update();
}

void QRCodeImage::paint(QPainter *painter) {
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawImage(QRectF(0, 0, width(), height()), m_image);
}
