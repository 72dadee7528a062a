/*
 * Relays the model's insertions, removals and resets to countChanged, so the QML count property
 * follows every change of row count.
 */
#include "Shared/KeyedListModelBase.h"

KeyedListModelBase::KeyedListModelBase(QObject *parent) : QAbstractListModel(parent) {
    connect(this, &QAbstractItemModel::rowsInserted, this, &KeyedListModelBase::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &KeyedListModelBase::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &KeyedListModelBase::countChanged);
}
