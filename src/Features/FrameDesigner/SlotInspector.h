#pragma once

#include "Features/FrameDesigner/SlotRef.h"
#include "Shared/SlotGeometry.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class FrameDesignerViewModel;

// The side panel's inspector: the selected slot or clone of the designer's model, its
// position and size in percent of the frame and its rotation in degrees. Writes go through
// the model as one geometry each, with the field's minimum applied; while the placement is
// gone every number reads 0 and writes nothing.
class SlotInspector : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The frame designer's model owns it")

    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    Q_PROPERTY(SlotRef ref READ ref NOTIFY changed)
    Q_PROPERTY(bool isClone READ isClone NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString removeTitle READ removeTitle NOTIFY changed)
    Q_PROPERTY(double x READ x WRITE setX NOTIFY changed)
    Q_PROPERTY(double y READ y WRITE setY NOTIFY changed)
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(double height READ height WRITE setHeight NOTIFY changed)
    Q_PROPERTY(double rotation READ rotation WRITE setRotation NOTIFY changed)

public:
    // `model` owns the inspector and tells it of every change through refresh().
    explicit SlotInspector(FrameDesignerViewModel *model);

    // Whether a selection exists and still names a placement.
    [[nodiscard]] bool isShown() const;
    [[nodiscard]] SlotRef ref() const;
    [[nodiscard]] bool isClone() const { return ref().isClone(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString removeTitle() const;

    [[nodiscard]] double x() const;
    [[nodiscard]] double y() const;
    [[nodiscard]] double width() const;
    [[nodiscard]] double height() const;
    [[nodiscard]] double rotation() const;
    void setX(double percent);
    void setY(double percent);
    void setWidth(double percent);
    void setHeight(double percent);
    // Stored as typed: no rounding, no wrapping into a range.
    void setRotation(double degrees);

    void refresh() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] double shown(double SlotGeometry::*field) const;
    void store(double SlotGeometry::*field, double value);

    FrameDesignerViewModel *m_model;
};
