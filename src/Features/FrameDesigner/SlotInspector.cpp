/*
 * Reads the selected placement's geometry from the designer's model on every call and holds no
 * copy of it. A write fetches the whole geometry, changes one field and stores it back. The four
 * percent fields share shown() and store(), which pick the field through a pointer to a
 * SlotGeometry member, while rotation reads raw degrees. Each getter gives 0 and each setter
 * writes nothing when the selection is empty or no longer has a geometry.
 */
#include "Features/FrameDesigner/SlotInspector.h"

#include "Features/FrameDesigner/DesignerBindings.h"
#include "Features/FrameDesigner/FrameDesignerViewModel.h"

// The model is also the Qt parent, so the inspector is destroyed with it and m_model stays valid
// for the inspector's whole life.
SlotInspector::SlotInspector(FrameDesignerViewModel *model) : QObject(model), m_model(model) {}

SlotRef SlotInspector::ref() const {
    return m_model->selectionValue();
}

bool SlotInspector::isShown() const {
    const auto &selection = m_model->selection();
    return selection && m_model->geometry(*selection).has_value();
}

QString SlotInspector::title() const {
    return isShown() ? m_model->label(ref()) : QString();
}

QString SlotInspector::removeTitle() const {
    return isClone() ? QStringLiteral("Remove clone") : QStringLiteral("Remove slot");
}

double SlotInspector::shown(double SlotGeometry::*field) const {
    const auto &selection = m_model->selection();
    if (!selection)
        return 0;
    const auto geometry = m_model->geometry(*selection);
    // The stored value is converted by shownPercent before the panel sees it.
    return geometry ? DesignerBindings::shownPercent((*geometry).*field) : 0;
}

void SlotInspector::store(double SlotGeometry::*field, double value) {
    const auto &selection = m_model->selection();
    if (!selection)
        return;
    auto geometry = m_model->geometry(*selection);
    if (!geometry)
        return;
    (*geometry).*field = value;
    m_model->setGeometry(*selection, *geometry);
}

double SlotInspector::x() const {
    return shown(&SlotGeometry::x);
}

double SlotInspector::y() const {
    return shown(&SlotGeometry::y);
}

double SlotInspector::width() const {
    return shown(&SlotGeometry::width);
}

double SlotInspector::height() const {
    return shown(&SlotGeometry::height);
}

double SlotInspector::rotation() const {
    const auto &selection = m_model->selection();
    if (!selection)
        return 0;
    const auto geometry = m_model->geometry(*selection);
    return geometry ? geometry->rotation : 0;
}

void SlotInspector::setX(double percent) {
    store(&SlotGeometry::x,
          DesignerBindings::storedFraction(percent, DesignerBindings::minimumOffset));
}

void SlotInspector::setY(double percent) {
    store(&SlotGeometry::y,
          DesignerBindings::storedFraction(percent, DesignerBindings::minimumOffset));
}

void SlotInspector::setWidth(double percent) {
    store(&SlotGeometry::width,
          DesignerBindings::storedFraction(percent, DesignerBindings::minimumExtent));
}

void SlotInspector::setHeight(double percent) {
    store(&SlotGeometry::height,
          DesignerBindings::storedFraction(percent, DesignerBindings::minimumExtent));
}

void SlotInspector::setRotation(double degrees) {
    store(&SlotGeometry::rotation, degrees);
}
