/*
 * Draws a named SVG from the resources as a single-colour symbol. Setting the name or colour emits
 * its signal and schedules a repaint. Each paint loads the SVG anew and renders it into an
 * offscreen image at the window's device pixel ratio. SourceIn compositing then replaces every
 * drawn pixel's colour while keeping its alpha, and the image is drawn over the item.
 */
#include "SymbolIcon.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>
#include <QtMath>

SymbolIcon::SymbolIcon(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

QString SymbolIcon::resourcePath(const QString &name) {
    return QStringLiteral(":/kilapo/icons/%1.svg").arg(name);
}

void SymbolIcon::setName(const QString &name) {
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
    update();
}

void SymbolIcon::setColor(const QColor &color) {
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

bool SymbolIcon::isValid() const {
    // Checks only that the resource file exists, not that it parses as SVG; paint() still bails
    // out on an unparsable one.
    return !m_name.isEmpty() && QFile::exists(resourcePath(m_name));
}

void SymbolIcon::paint(QPainter *painter) {
    // No name draws nothing (a label that shows a symbol only sometimes).
    if (m_name.isEmpty())
        return;
    QSvgRenderer renderer(resourcePath(m_name));
    if (!renderer.isValid() || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // A 24.5-wide item at ratio 1.5 needs 36.75 device pixels, rounded up to 37 so nothing is
    // clipped.
    QImage image(QSize(qCeil(width() * ratio), qCeil(height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is tagged and drawn.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Keep the symbol's proportions, centred in the item.
        QSizeF size = renderer.defaultSize();
        // A 100×50 symbol in a 48×48 image scales to 48×24 and is placed 12 pixels down.
        size.scale(image.size(), Qt::KeepAspectRatio);
        const QRectF target((image.width() - size.width()) / 2,
                            (image.height() - size.height()) / 2, size.width(), size.height());
        renderer.render(&p, target);
        // SourceIn keeps only the rendered symbol's coverage, so the fill colours the symbol and
        // leaves the transparent background untouched.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), m_color);
    }
    image.setDevicePixelRatio(ratio);
    painter->drawImage(QRectF(0, 0, width(), height()), image);
}
