#pragma once

#include "Features/FrameDesigner/FrameDesignerViewModel.h"
#include "Features/FrameDesigner/SlotRef.h"
#include "Shared/SlotGeometry.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The state and the arithmetic of the designer canvas's gestures: moving a placement with
// snapping, resizing it by a corner, turning it by its top handle, panning and pinching.
// The canvas's handlers only forward points measured in the frame sheet (origin at the
// frame's top-left corner, whatever the pan), in screen points; every edit goes to the
// model. Lives as long as its canvas.
class FrameCanvasGestures : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(FrameDesignerViewModel *model READ model WRITE setModel NOTIFY modelChanged)
    // Offset of the frame from the centre of the canvas area, in points.
    Q_PROPERTY(QPointF pan READ pan WRITE setPan NOTIFY panChanged)
    // The snap lines of the move in progress, in frame pixels.
    Q_PROPERTY(bool hasGuideX READ hasGuideX NOTIFY guidesChanged)
    Q_PROPERTY(double guideX READ guideXValue NOTIFY guidesChanged)
    Q_PROPERTY(bool hasGuideY READ hasGuideY NOTIFY guidesChanged)
    Q_PROPERTY(double guideY READ guideYValue NOTIFY guidesChanged)
    // Where the selection's handles go: its unrotated rectangle in canvas points and its
    // turn in degrees. No handles while the selection names nothing.
    Q_PROPERTY(bool showsHandles READ showsHandles NOTIFY handlesChanged)
    Q_PROPERTY(QRectF handleRect READ handleRect NOTIFY handlesChanged)
    Q_PROPERTY(double handleRotation READ handleRotation NOTIFY handlesChanged)

public:
    // Snapping pulls within this many screen points at every zoom.
    static constexpr double snapPoints = 6;
    // A resize never makes a side smaller than this share of the frame's side.
    static constexpr double minimumShare = 0.05;
    // A turn within this many degrees of a quarter turn lands on it.
    static constexpr double rightAngleCatch = 5;

    struct Move {
        SlotGeometry geometry;
        std::optional<double> guideX;
        std::optional<double> guideY;

        friend bool operator==(const Move &, const Move &) = default;
    };

    explicit FrameCanvasGestures(QObject *parent = nullptr);

    // `start` moved by `translation` screen points on a frame of `frame` pixels shown at
    // `zoom`, snapped to the frame and to `others` (bounding boxes in frame pixels).
    [[nodiscard]] static Move moved(const SlotGeometry &start, QPointF translation,
                                    const QSizeF &frame, double zoom, const QList<QRectF> &others);
    // `start` resized by dragging its corner (sx, sy), each -1 or 1 along the slot's own
    // axes, by `translation` screen points; the opposite corner stays put.
    [[nodiscard]] static SlotGeometry resized(const SlotGeometry &start, int sx, int sy,
                                              QPointF translation, const QSizeF &frame,
                                              double zoom);
    // The turn in degrees, in (-180, 180] to one decimal, that points the top handle of a
    // slot centred at `centre` at `location`.
    [[nodiscard]] static double rotationFor(QPointF location, QPointF centre);

    [[nodiscard]] FrameDesignerViewModel *model() const { return m_model; }
    void setModel(FrameDesignerViewModel *model);
    [[nodiscard]] QPointF pan() const { return m_pan; }
    void setPan(QPointF pan);
    [[nodiscard]] bool hasGuideX() const { return m_guideX.has_value(); }
    [[nodiscard]] double guideXValue() const { return m_guideX.value_or(0); }
    [[nodiscard]] bool hasGuideY() const { return m_guideY.has_value(); }
    [[nodiscard]] double guideYValue() const { return m_guideY.value_or(0); }
    [[nodiscard]] bool showsHandles() const { return m_handles.has_value(); }
    [[nodiscard]] QRectF handleRect() const;
    [[nodiscard]] double handleRotation() const { return m_handles ? m_handles->rotation : 0; }
    // The geometry the drag in progress started from, and whose it is.
    [[nodiscard]] std::optional<SlotRef> dragRef() const;

    // A move drag of `ref` has travelled `translation` points since it began; the first call
    // of a drag selects the placement.
    Q_INVOKABLE void move(const SlotRef &ref, QPointF translation);
    // A drag of the selection's corner handle (sx, sy) has travelled `translation` points.
    Q_INVOKABLE void resize(int sx, int sy, QPointF translation);
    // The selection's rotate handle is at `location` in the frame sheet.
    Q_INVOKABLE void rotate(QPointF location);
    // The same, from a drag's press and current points in the window, measured in `sheet`.
    Q_INVOKABLE void moveInSheet(const SlotRef &ref, QQuickItem *sheet, QPointF scenePress,
                                 QPointF scenePoint);
    Q_INVOKABLE void resizeInSheet(int sx, int sy, QQuickItem *sheet, QPointF scenePress,
                                   QPointF scenePoint);
    Q_INVOKABLE void rotateInSheet(QQuickItem *sheet, QPointF scenePoint);
    // A move or resize drag ended or was cancelled.
    Q_INVOKABLE void endDrag();
    Q_INVOKABLE void panBy(QPointF translation);
    Q_INVOKABLE void endPan();
    // A pinch at `scale` times its start whose centroid travelled `translation` points.
    Q_INVOKABLE void pinch(double scale, QPointF translation);
    Q_INVOKABLE void endPinch();

Q_SIGNALS:
    void modelChanged();
    void panChanged();
    void guidesChanged();
    void handlesChanged();

private:
    struct DragStart {
        SlotRef ref;
        SlotGeometry geometry;
    };

    // The frame's size in pixels, or nothing while a side is below one pixel.
    [[nodiscard]] std::optional<QSizeF> frameSize() const;
    void setGuides(std::optional<double> x, std::optional<double> y);
    // The start of the drag of `ref`: the one kept, when it is this placement's.
    [[nodiscard]] std::optional<SlotGeometry> startFor(const SlotRef &ref);
    void updateHandles();

    QPointer<FrameDesignerViewModel> m_model;
    QPointF m_pan;
    std::optional<DragStart> m_dragStart;
    std::optional<double> m_guideX;
    std::optional<double> m_guideY;
    std::optional<QPointF> m_panStart;
    std::optional<double> m_zoomStart;
    std::optional<QPointF> m_pinchPanStart;
    std::optional<SlotGeometry> m_handles;
    QMetaObject::Connection m_connections[4];
};
