/*
 * Holds the objectName strings tests use to find items on the packages page: the page, its sheet
 * fields and its delete alert under fixed names, and each table row's parts under prefixes
 * completed by a package id. Every array is inline constexpr, so each test file that includes the
 * header shares one definition. The text must match the QML spelling exactly.
 */
#pragma once

// objectNames of the packages page, its sheet and its delete alert. Row items end in the
// package's id: "editPackage_" + id.
namespace ObjectNames::AdminPackages {
inline constexpr char adminPackages[] = "adminPackages";
inline constexpr char newPackageButton[] = "newPackageButton";
inline constexpr char emptyNewPackageButton[] = "emptyNewPackageButton";
inline constexpr char packagesError[] = "packagesError";
inline constexpr char packagesEmptyState[] = "packagesEmptyState";
inline constexpr char packagesCard[] = "packagesCard";
inline constexpr char packagesTable[] = "packagesTable";
inline constexpr char packageSheetHost[] = "packageSheetHost";
inline constexpr char packageLabelField[] = "packageLabelField";
inline constexpr char packageDurationField[] = "packageDurationField";
inline constexpr char packageBasePriceField[] = "packageBasePriceField";
inline constexpr char packageExtraPriceField[] = "packageExtraPriceField";
inline constexpr char deletePackageHost[] = "deletePackageHost";
inline constexpr char deletePackageAlert[] = "deletePackageAlert";
inline constexpr char confirmDeletePackageButton[] = "confirmDeletePackageButton";
inline constexpr char cancelDeletePackageButton[] = "cancelDeletePackageButton";

// Each row prefix ends in an underscore that separates it from the id, so package id 7 gives
// "packageLabel_7", "editPackage_7" and "deletePackage_7" for the same row.
inline constexpr char packageLabelPrefix[] = "packageLabel_";
inline constexpr char packageDurationPrefix[] = "packageDuration_";
inline constexpr char packageBasePricePrefix[] = "packageBasePrice_";
inline constexpr char packageExtraPricePrefix[] = "packageExtraPrice_";
inline constexpr char editPackagePrefix[] = "editPackage_";
inline constexpr char deletePackagePrefix[] = "deletePackage_";
} // namespace ObjectNames::AdminPackages
