#pragma once

// objectNames of the Google Drive page: its connection card, upload queue, uploaded files with
// their pager, the disconnect dialog and the QR popup of a file's link. Row items end in the
// session id (queue) or the file row id (uploaded files).
namespace ObjectNames::AdminDrive {
inline constexpr char adminDrive[] = "adminDrive";
inline constexpr char driveRefreshButton[] = "driveRefreshButton";
inline constexpr char driveError[] = "driveError";

// The connection card.
inline constexpr char driveConnectionCard[] = "driveConnectionCard";
inline constexpr char driveStatusBadge[] = "driveStatusBadge";
inline constexpr char driveAccountEmail[] = "driveAccountEmail";
inline constexpr char driveFolderNote[] = "driveFolderNote";
inline constexpr char driveSignInText[] = "driveSignInText";
inline constexpr char driveConnectButton[] = "driveConnectButton";
inline constexpr char driveConnectUnavailableNote[] = "driveConnectUnavailableNote";
inline constexpr char driveCancelSignInButton[] = "driveCancelSignInButton";
inline constexpr char driveDisconnectButton[] = "driveDisconnectButton";
inline constexpr char driveConnectionError[] = "driveConnectionError";
inline constexpr char driveUploadFailure[] = "driveUploadFailure";
inline constexpr char driveDisconnectAlert[] = "driveDisconnectAlert";
inline constexpr char driveDisconnectConfirmButton[] = "driveDisconnectConfirmButton";
inline constexpr char driveDisconnectCancelButton[] = "driveDisconnectCancelButton";

// The upload queue card.
inline constexpr char driveQueueCard[] = "driveQueueCard";
inline constexpr char driveQueueTable[] = "driveQueueTable";
inline constexpr char driveQueueEmpty[] = "driveQueueEmpty";
inline constexpr char queueSessionNamePrefix[] = "queueSessionName_";
inline constexpr char queueLastErrorPrefix[] = "queueLastError_";
inline constexpr char queueUploadingPrefix[] = "queueUploading_";
inline constexpr char queuePendingPrefix[] = "queuePending_";
inline constexpr char queueFailedPrefix[] = "queueFailed_";
inline constexpr char queueAttemptsPrefix[] = "queueAttempts_";
inline constexpr char queueRetryButtonPrefix[] = "queueRetryButton_";

// The uploaded files card.
inline constexpr char driveUploadedCard[] = "driveUploadedCard";
inline constexpr char driveUploadedTotal[] = "driveUploadedTotal";
inline constexpr char driveUploadedTable[] = "driveUploadedTable";
inline constexpr char driveUploadedEmpty[] = "driveUploadedEmpty";
inline constexpr char uploadedFileNamePrefix[] = "uploadedFileName_";
inline constexpr char uploadedSessionPrefix[] = "uploadedSession_";
inline constexpr char uploadedSizePrefix[] = "uploadedSize_";
inline constexpr char uploadedAtPrefix[] = "uploadedAt_";
inline constexpr char uploadedOpenLinkPrefix[] = "uploadedOpenLink_";
inline constexpr char uploadedNoLinkPrefix[] = "uploadedNoLink_";
inline constexpr char drivePager[] = "drivePager";
inline constexpr char drivePreviousButton[] = "drivePreviousButton";
inline constexpr char drivePageText[] = "drivePageText";
inline constexpr char driveNextButton[] = "driveNextButton";

// The popup of a file's link when no browser opens it.
inline constexpr char driveFileLinkPopup[] = "driveFileLinkPopup";
inline constexpr char driveFileLinkQrCode[] = "driveFileLinkQrCode";
inline constexpr char driveFileLinkAddress[] = "driveFileLinkAddress";
inline constexpr char driveFileLinkCloseButton[] = "driveFileLinkCloseButton";
} // namespace ObjectNames::AdminDrive
