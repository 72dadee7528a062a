/*
 * setImage stores the image, marks it dirty and asks for a repaint. On the next paint,
 * updatePaintNode uploads a texture only when the image is dirty, reuses the node otherwise, and
 * deletes the node while there is no image or no area.
 */
#include "Features/FrameDesigner/OverlayTexture.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

OverlayTexture::OverlayTexture(QQuickItem *parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

void OverlayTexture::setImage(const QImage &image) {
    if (image == m_image)
        return;
    m_image = image;
    m_imageDirty = true;
    update();
    Q_EMIT imageChanged();
}

QSGNode *OverlayTexture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    auto *node = static_cast<QSGImageNode *>(old);
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        // A new node has no texture yet, so one is uploaded whatever the flag said.
        m_imageDirty = true;
    }
    if (m_imageDirty) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_imageDirty = false;
    }
    node->setFiltering(QSGTexture::Linear);
    node->setRect(boundingRect());
    return node;
}
