#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A QR code bitmap stretched over the item without smoothing, so every module stays a
// hard-edged square. `image` takes a QImage, or null for none (then nothing is drawn).
class QRCodeImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariant image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)

public:
    explicit QRCodeImage(QQuickItem *parent = nullptr);

    [[nodiscard]] QVariant image() const;
    void setImage(const QVariant &image);
    [[nodiscard]] bool hasImage() const { return !m_image.isNull(); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void imageChanged();

private:
    QImage m_image;
};
