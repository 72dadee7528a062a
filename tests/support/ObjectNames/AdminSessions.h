/*
 * Supplies the objectName strings tests use to locate parts of the Sessions page, grouped by the
 * filter card, the list card with its pagination bar, and the detail sheet. Plain constants each
 * name one item. The prefix constants at the end are completed either with a session id after an
 * underscore or with an index and no separator. Every array is inline constexpr, so all test files
 * that include the header share one definition.
 */
#pragma once

// objectNames of the Sessions page, its filter menus, table, pagination bar and the session
// detail sheet.
namespace ObjectNames::AdminSessions {
inline constexpr char adminSessions[] = "adminSessions";
inline constexpr char sessionsRefreshButton[] = "sessionsRefreshButton";
inline constexpr char sessionsError[] = "sessionsError";

// The filter card.
inline constexpr char sessionsFilterCard[] = "sessionsFilterCard";
inline constexpr char sessionSearchField[] = "sessionSearchField";
// Each filter has three names: the filter itself, its box and its menu. The upload filter repeats
// the same pattern, and each menu's entries are its option prefix plus an index.
inline constexpr char dateFilter[] = "dateFilter";
inline constexpr char dateFilterBox[] = "dateFilterBox";
inline constexpr char dateFilterMenu[] = "dateFilterMenu";
inline constexpr char uploadFilter[] = "uploadFilter";
inline constexpr char uploadFilterBox[] = "uploadFilterBox";
inline constexpr char uploadFilterMenu[] = "uploadFilterMenu";
inline constexpr char sessionsResetButton[] = "sessionsResetButton";

// The list card.
inline constexpr char sessionsListCard[] = "sessionsListCard";
inline constexpr char sessionsTable[] = "sessionsTable";
inline constexpr char sessionsEmptyState[] = "sessionsEmptyState";
inline constexpr char sessionsEmptySymbol[] = "sessionsEmptySymbol";
inline constexpr char sessionsEmptyTitle[] = "sessionsEmptyTitle";
inline constexpr char sessionsEmptyMessage[] = "sessionsEmptyMessage";
inline constexpr char sessionsPagination[] = "sessionsPagination";
// The page-size control has a box, a menu and a value label. Its menu entries are
// pageSizeOptionPrefix plus an index.
inline constexpr char pageSizeMenuBox[] = "pageSizeMenuBox";
inline constexpr char pageSizeMenu[] = "pageSizeMenu";
inline constexpr char pageSizeValue[] = "pageSizeValue";
inline constexpr char sessionsRangeText[] = "sessionsRangeText";
inline constexpr char sessionsPageText[] = "sessionsPageText";
inline constexpr char previousPageButton[] = "previousPageButton";
inline constexpr char nextPageButton[] = "nextPageButton";

// The detail sheet.
inline constexpr char sessionInfoCard[] = "sessionInfoCard";
inline constexpr char sessionFiles[] = "sessionFiles";
inline constexpr char sessionStateBadge[] = "sessionStateBadge";
inline constexpr char sessionFilesLine[] = "sessionFilesLine";
inline constexpr char driveFolderLabel[] = "driveFolderLabel";
// These file fields carry no id or index suffix, unlike sessionFilePrefix below, which numbers
// each file item.
inline constexpr char fileName[] = "fileName";
inline constexpr char fileSize[] = "fileSize";
inline constexpr char fileStatus[] = "fileStatus";
inline constexpr char fileError[] = "fileError";
inline constexpr char fileSymbol[] = "fileSymbol";
inline constexpr char driveLinkPopup[] = "driveLinkPopup";
inline constexpr char driveLinkQrCode[] = "driveLinkQrCode";
inline constexpr char driveLinkAddress[] = "driveLinkAddress";
inline constexpr char driveLinkCloseButton[] = "driveLinkCloseButton";

// Items named from a prefix and the session id ("sessionRow_" + id), or an index
// ("dateFilterOption" + 2, "sessionFile" + 0, "infoValue" + 3).
inline constexpr char sessionRowPrefix[] = "sessionRow_";
// Every id prefix ends in an underscore before the session id. With session id 42, the prefixes
// give "sessionName_42", "sessionDetailsButton_42" and "sessionDetailSheet_42".
inline constexpr char sessionNamePrefix[] = "sessionName_";
inline constexpr char sessionEmailPrefix[] = "sessionEmail_";
inline constexpr char sessionPackagePrefix[] = "sessionPackage_";
inline constexpr char sessionAmountPrefix[] = "sessionAmount_";
inline constexpr char sessionTimePrefix[] = "sessionTime_";
inline constexpr char sessionUploadPrefix[] = "sessionUpload_";
inline constexpr char sessionDetailsButtonPrefix[] = "sessionDetailsButton_";
inline constexpr char sessionDetailSheetPrefix[] = "sessionDetailSheet_";
inline constexpr char driveFolderLinkPrefix[] = "driveFolderLink_";
// The index prefixes have no trailing underscore, so index 2 yields "dateFilterOption2", unlike
// the id forms above.
inline constexpr char dateFilterOptionPrefix[] = "dateFilterOption";
inline constexpr char uploadFilterOptionPrefix[] = "uploadFilterOption";
inline constexpr char pageSizeOptionPrefix[] = "pageSizeOption";
inline constexpr char sessionFilePrefix[] = "sessionFile";
inline constexpr char infoLabelPrefix[] = "infoLabel";
inline constexpr char infoValuePrefix[] = "infoValue";
} // namespace ObjectNames::AdminSessions
