#pragma once

#include "Repositories/UploadedFile.h"
#include "Shared/KeyedListModel.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The uploaded files table: the shown page of files on Drive with their cells' texts. Only a
// link to Google's Drive or Docs pages (https, that exact host, no user part, the usual port)
// can be opened; any other stored link shows a dash.
class UploadedFileListModel : public KeyedListModel<UploadedFile, qint64> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Drive page's model owns it")

public:
    enum Role {
        FileKeyRole = Qt::UserRole,
        FileNameRole,
        SessionNameRole,
        SizeTextRole,
        UploadedTextRole,
        CanOpenRole,
    };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    // The link "Open" hands to the browser; none when the row shows a dash.
    [[nodiscard]] static std::optional<QUrl> openableLink(const UploadedFile &file);

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

protected:
    [[nodiscard]] qint64 keyOf(const UploadedFile &row) const override { return row.id; }
    [[nodiscard]] QVariant roleData(const UploadedFile &row, int role) const override;
};
