#pragma once

#include "Features/SessionFlow/SessionFlowStore.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// What the customer navigation asks of the app for each step it pushes: the step's screen and
// a new view model for that one visit. The app's factory answers from the container; the
// navigation itself sees no service.
class CustomerScreenSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app hands the customer navigation its screen factory")
    Q_PROPERTY(SessionFlowStore *flow READ flow CONSTANT)

public:
    using QObject::QObject;

    // The app's one session store, whose path the navigation follows.
    [[nodiscard]] virtual SessionFlowStore *flow() const = 0;
    // The QML file of the step's screen (a SessionStep ordinal); empty for no step.
    Q_INVOKABLE virtual QUrl screenUrl(int step) const = 0;
    // A new view model for one visit of the step, owned by `owner` and deleted with it; null
    // for no step. Builds only: no database, file, network or camera access.
    Q_INVOKABLE virtual QObject *makeModel(int step, QObject *owner) const = 0;
    // Whether the step's screen starts over, with a new model, when the steps above it leave
    // the path (the capture step after a retake), rather than showing again as it was.
    Q_INVOKABLE virtual bool startsOverWhenUncovered(int step) const = 0;

    // How many entries above standby stay when the stack goes from showing the steps `shown`
    // to showing `path` (SessionStep ordinals, bottom first): the start both share, less a
    // step uncovered by a pop that starts over. The stack pops to them and pushes the rest.
    Q_INVOKABLE int keptEntries(const QList<int> &shown, const QList<int> &path) const;
};
