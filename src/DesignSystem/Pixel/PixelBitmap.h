#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One of the booth's pictures (resource name without extension, e.g. "pixel-check"),
// stretched over the item. With a tint, only the picture's alpha is drawn, in that colour.
// Without smoothing, pixels are scaled as hard squares.
class PixelBitmap : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY bitmapChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY bitmapChanged)
    Q_PROPERTY(bool smooth READ isSmooth WRITE setSmooth NOTIFY bitmapChanged)
    Q_PROPERTY(bool preserveAspectRatio READ preserveAspectRatio WRITE setPreserveAspectRatio NOTIFY
                   bitmapChanged)
    Q_PROPERTY(QSize sourceSize READ sourceSize NOTIFY bitmapChanged)
    Q_PROPERTY(bool found READ found NOTIFY bitmapChanged)

public:
    explicit PixelBitmap(QQuickItem *parent = nullptr);

    // Where a picture of that name is kept among the resources.
    [[nodiscard]] static QString resourcePath(const QString &name);

    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QColor tint() const { return m_tint; }
    [[nodiscard]] bool isSmooth() const { return m_smooth; }
    [[nodiscard]] bool preserveAspectRatio() const { return m_preserveAspectRatio; }
    [[nodiscard]] QSize sourceSize() const { return m_image.size(); }
    [[nodiscard]] bool found() const { return !m_image.isNull(); }
    void setName(const QString &name);
    void setTint(const QColor &tint);
    void setSmooth(bool smooth);
    void setPreserveAspectRatio(bool preserve);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void bitmapChanged();

private:
    QString m_name;
    QImage m_image;
    QImage m_tinted;
    QColor m_tint;
    bool m_smooth = false;
    bool m_preserveAspectRatio = false;
};
