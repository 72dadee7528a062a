/*
 * Shows a PNG from the resources, optionally recoloured and aspect-fitted. setName() loads and
 * converts the image at once and clears the tint cache. paint() builds the tinted copy lazily and
 * keeps it until the name or tint changes. Every setter emits bitmapChanged, which the constructor
 * ties to update(), so any real change repaints.
 */
#include "DesignSystem/Pixel/PixelBitmap.h"

#include <QPainter>

PixelBitmap::PixelBitmap(QQuickItem *parent) : QQuickPaintedItem(parent) {
    // One connection serves all four setters, so none of them calls update() itself.
    connect(this, &PixelBitmap::bitmapChanged, this, [this] { update(); });
}

QString PixelBitmap::resourcePath(const QString &name) {
    return QStringLiteral(":/kilapo/images/%1.png").arg(name);
}

void PixelBitmap::setName(const QString &name) {
    if (m_name == name)
        return;
    m_name = name;
    // An empty name, or a name with no matching resource, leaves a null image, and paint() then
    // draws nothing.
    m_image = name.isEmpty()
                  ? QImage()
                  : QImage(resourcePath(name)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The cached tint belongs to the old picture, so it is dropped here to be rebuilt on the next
    // paint.
    m_tinted = QImage();
    Q_EMIT bitmapChanged();
}

void PixelBitmap::setTint(const QColor &tint) {
    if (m_tint == tint)
        return;
    m_tint = tint;
    m_tinted = QImage();
    Q_EMIT bitmapChanged();
}

void PixelBitmap::setSmooth(bool smooth) {
    if (m_smooth == smooth)
        return;
    m_smooth = smooth;
    Q_EMIT bitmapChanged();
}

void PixelBitmap::setPreserveAspectRatio(bool preserve) {
    if (m_preserveAspectRatio == preserve)
        return;
    m_preserveAspectRatio = preserve;
    Q_EMIT bitmapChanged();
}

void PixelBitmap::paint(QPainter *painter) {
    if (m_image.isNull())
        return;
    // The tinted copy is made once and reused by later paints until the tint or name changes.
    if (m_tint.isValid() && m_tinted.isNull()) {
        m_tinted = m_image;
        QPainter tinter(&m_tinted);
        // SourceIn keeps the picture's alpha and replaces its colours with the tint.
        tinter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tinter.fillRect(m_tinted.rect(), m_tint);
    }
    const QImage &image = m_tint.isValid() ? m_tinted : m_image;
    QRectF target(0, 0, width(), height());
    if (m_preserveAspectRatio) {
        // A 32×16 picture in a 100×100 item becomes 100×50, drawn 25 down.
        const QSizeF fitted = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                        fitted);
    }
    // With smoothing off, each source pixel scales as a hard square.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, m_smooth);
    painter->drawImage(target, image);
}
