#pragma once

#include "Repositories/UploadQueueEntry.h"
#include "Shared/KeyedListModel.h"

#include <QtQml/qqmlregistration.h>

// The upload queue table: one row per session with files not yet on Drive, with its counts as
// plain decimal texts.
class UploadQueueListModel : public KeyedListModel<UploadQueueEntry> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Drive page's model owns it")

public:
    enum Role {
        SessionIdRole = Qt::UserRole,
        SessionNameRole,
        LastErrorRole,
        HasLastErrorRole,
        UploadingTextRole,
        PendingTextRole,
        FailedTextRole,
        AttemptsTextRole,
        HasFailedRole,
    };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

protected:
    [[nodiscard]] QString keyOf(const UploadQueueEntry &row) const override {
        return row.sessionId;
    }
    [[nodiscard]] QVariant roleData(const UploadQueueEntry &row, int role) const override;
};
