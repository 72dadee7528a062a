/*
 * Lists the objectName strings for the storage page: its stat cards, table, empty state and delete
 * alert under fixed names, and each table row's cells under prefixes that take a session id. The
 * arrays are inline constexpr, so every test file that includes the header sees one shared
 * definition.
 */
#pragma once

// objectNames of the storage page and its delete alert. Row items end in the session's id:
// "deleteStorage_" + id.
namespace ObjectNames::AdminStorage {
inline constexpr char adminStorage[] = "adminStorage";
inline constexpr char storageRefreshButton[] = "storageRefreshButton";
inline constexpr char storageError[] = "storageError";
inline constexpr char storageStatCards[] = "storageStatCards";
inline constexpr char storageSessionsCard[] = "storageSessionsCard";
inline constexpr char storageFilesCard[] = "storageFilesCard";
inline constexpr char storageSizeCard[] = "storageSizeCard";
inline constexpr char storageEmptyState[] = "storageEmptyState";
inline constexpr char storageCard[] = "storageCard";
inline constexpr char storageTable[] = "storageTable";
inline constexpr char deleteStorageHost[] = "deleteStorageHost";
inline constexpr char deleteStorageAlert[] = "deleteStorageAlert";
inline constexpr char confirmDeleteStorageButton[] = "confirmDeleteStorageButton";
inline constexpr char cancelDeleteStorageButton[] = "cancelDeleteStorageButton";

// Each prefix ends in an underscore and is followed by the session id, so session id 5 gives
// "storageName_5", "storageSize_5" and "deleteStorage_5".
inline constexpr char storageNamePrefix[] = "storageName_";
inline constexpr char storageDatePrefix[] = "storageDate_";
inline constexpr char storageFilesPrefix[] = "storageFiles_";
inline constexpr char storageSizePrefix[] = "storageSize_";
inline constexpr char deleteStoragePrefix[] = "deleteStorage_";
} // namespace ObjectNames::AdminStorage
