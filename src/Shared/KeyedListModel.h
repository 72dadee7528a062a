#pragma once

#include "Shared/KeyedListModelBase.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

// A list model over plain value rows, each known by a key (an id), for lists that change
// while on screen: paged tables, carousels. Views keep their delegates, scroll position and
// animations because every change is reported row by row: rows inserted, removed or moved,
// and dataChanged only for rows whose value differs.
//
// A model derives from it with its own role enum (starting at Qt::UserRole), roleNames() and
// roleData(); `Row` needs operator== (a defaulted one will do), `Key` a qHash.
//
//     class FrameListModel : public KeyedListModel<FrameRecord> {
//         Q_OBJECT
//     public:
//         enum Role { NameRole = Qt::UserRole, ... };
//         Q_ENUM(Role)
//         ...
//     };
template <typename Row, typename Key = QString> class KeyedListModel : public KeyedListModelBase {
public:
    using KeyedListModelBase::KeyedListModelBase;

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override {
        // Quietly nothing for an index of another model or out of range: views ask freely.
        if (!index.isValid() || index.model() != this || index.column() != 0 ||
            index.row() >= rowCount())
            return {};
        return roleData(m_rows.at(static_cast<std::size_t>(index.row())), role);
    }

    [[nodiscard]] const std::vector<Row> &rows() const { return m_rows; }

    [[nodiscard]] std::optional<int> indexOf(const Key &key) const {
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (keyOf(m_rows[i]) == key)
                return static_cast<int>(i);
        }
        return std::nullopt;
    }

    // Makes the rows `rows`, reporting the least a view needs: rows whose key is gone are
    // removed, rows whose key is new inserted, kept rows moved into their new place, and kept
    // rows whose value differs changed. Keys must be unique in `rows`; when they are not,
    // the model is reset instead.
    void replaceAll(std::vector<Row> rows) {
        QSet<Key> keys;
        for (const Row &row : rows)
            keys.insert(keyOf(row));
        if (keys.size() != static_cast<qsizetype>(rows.size())) {
            beginResetModel();
            m_rows = std::move(rows);
            endResetModel();
            return;
        }
        removeRowsWithout(keys);
        std::vector<int> changed;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Key key = keyOf(rows[i]);
            if (i < m_rows.size() && keyOf(m_rows[i]) == key) {
                if (!(m_rows[i] == rows[i]))
                    changed.push_back(static_cast<int>(i));
                m_rows[i] = std::move(rows[i]);
                continue;
            }
            if (const auto from = indexAfter(key, i)) {
                // Rows before i are settled; a move to i only shifts the rows not yet placed.
                const int to = static_cast<int>(i);
                beginMoveRows({}, *from, *from, {}, to);
                std::rotate(m_rows.begin() + to, m_rows.begin() + *from,
                            m_rows.begin() + *from + 1);
                endMoveRows();
                if (!(m_rows[i] == rows[i]))
                    changed.push_back(to);
                m_rows[i] = std::move(rows[i]);
                continue;
            }
            i = insertNewRun(rows, i) - 1;
        }
        reportChanged(changed);
    }

    // Replaces the row with the same key; false when there is none.
    bool updateRow(Row row) {
        const auto at = indexOf(keyOf(row));
        if (!at)
            return false;
        Row &current = m_rows[static_cast<std::size_t>(*at)];
        if (current == row)
            return true;
        current = std::move(row);
        const QModelIndex changed = index(*at);
        Q_EMIT dataChanged(changed, changed);
        return true;
    }

    // Inserts `row` before `position` (clamped to the list); false when its key is taken.
    bool insertRow(int position, Row row) {
        if (indexOf(keyOf(row)))
            return false;
        const int at = std::clamp(position, 0, rowCount());
        beginInsertRows({}, at, at);
        m_rows.insert(m_rows.begin() + at, std::move(row));
        endInsertRows();
        return true;
    }

    // Removes the row with `key`; false when there is none.
    bool removeRow(const Key &key) {
        const auto at = indexOf(key);
        if (!at)
            return false;
        beginRemoveRows({}, *at, *at);
        m_rows.erase(m_rows.begin() + *at);
        endRemoveRows();
        return true;
    }

protected:
    [[nodiscard]] virtual Key keyOf(const Row &row) const = 0;
    [[nodiscard]] virtual QVariant roleData(const Row &row, int role) const = 0;

private:
    // Removes every run of rows whose key is not in `keys`, last run first, so the indices
    // of the runs still to go stay put.
    void removeRowsWithout(const QSet<Key> &keys) {
        int last = rowCount() - 1;
        while (last >= 0) {
            if (keys.contains(keyOf(m_rows[static_cast<std::size_t>(last)]))) {
                --last;
                continue;
            }
            int first = last;
            while (first > 0 && !keys.contains(keyOf(m_rows[static_cast<std::size_t>(first - 1)])))
                --first;
            beginRemoveRows({}, first, last);
            m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
            endRemoveRows();
            last = first - 1;
        }
    }

    [[nodiscard]] std::optional<int> indexAfter(const Key &key, std::size_t start) const {
        for (std::size_t j = start + 1; j < m_rows.size(); ++j) {
            if (keyOf(m_rows[j]) == key)
                return static_cast<int>(j);
        }
        return std::nullopt;
    }

    // Inserts, at `start`, the run of rows from `start` on whose keys the model lacks, in one
    // step; returns the index after the run.
    std::size_t insertNewRun(std::vector<Row> &rows, std::size_t start) {
        std::size_t end = start;
        while (end < rows.size() && !indexOf(keyOf(rows[end])))
            ++end;
        beginInsertRows({}, static_cast<int>(start), static_cast<int>(end) - 1);
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(start),
                      std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(start)),
                      std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(end)));
        endInsertRows();
        return end;
    }

    // One dataChanged per run of neighbouring changed rows.
    void reportChanged(const std::vector<int> &changed) {
        std::size_t i = 0;
        while (i < changed.size()) {
            std::size_t j = i;
            while (j + 1 < changed.size() && changed[j + 1] == changed[j] + 1)
                ++j;
            Q_EMIT dataChanged(index(changed[i]), index(changed[j]));
            i = j + 1;
        }
    }

    std::vector<Row> m_rows;
};
