/*
 * Turns each SessionFileRecord row into the named roles QML delegates read, with texts, symbols
 * and tones from SessionTexts and sizes from formatFileSize. roleNames gives the names delegates
 * bind to; roleData answers one role per call.
 */
#include "Features/AdminSessions/SessionFileListModel.h"

#include "Features/AdminSessions/SessionTexts.h"
#include "Shared/Formatting.h"

QHash<int, QByteArray> SessionFileListModel::roleNames() const {
    return {{FileNameRole, "fileName"},       {SymbolRole, "symbol"},
            {SizeTextRole, "sizeText"},       {HasSizeRole, "hasSize"},
            {StatusLabelRole, "statusLabel"}, {StatusToneRole, "statusTone"},
            {ErrorLineRole, "errorLine"},     {HasErrorLineRole, "hasErrorLine"}};
}

QVariant SessionFileListModel::roleData(const SessionFileRecord &row, int role) const {
    switch (role) {
    case FileNameRole:
        return row.fileName;
    case SymbolRole:
        return SessionTexts::fileSymbol(row.fileName);
    case SizeTextRole:
        // A missing size gives an empty text and HasSize false, so the delegate can hide the size.
        return row.fileSizeBytes ? formatFileSize(*row.fileSizeBytes) : QString();
    case HasSizeRole:
        return row.fileSizeBytes.has_value();
    case StatusLabelRole:
        return SessionTexts::fileStatusLabel(row.uploadStatus);
    case StatusToneRole:
        return QVariant::fromValue(SessionTexts::fileStatusTone(row.uploadStatus));
    case ErrorLineRole:
        return SessionTexts::fileErrorLine(row);
    case HasErrorLineRole:
        // Derived from the same text as ErrorLineRole, so the flag and the shown line always
        // agree.
        return !SessionTexts::fileErrorLine(row).isEmpty();
    default:
        // A role not listed in roleNames gives an invalid QVariant.
        return {};
    }
}
