/*
 * objectName strings that the categories page's QML and its tests both use. Each constant's text
 * spells its own identifier, so either side can be checked against the other by eye. The plain
 * names mark single items, and the prefixed ones are completed per table row.
 */
#pragma once

// objectNames of the categories page, its name sheet and its delete alert. Row items end in
// the category's id: "renameCategory_" + id.
namespace ObjectNames::AdminCategories {
inline constexpr char adminCategories[] = "adminCategories";
inline constexpr char newCategoryButton[] = "newCategoryButton";
inline constexpr char emptyNewCategoryButton[] = "emptyNewCategoryButton";
inline constexpr char categoriesError[] = "categoriesError";
inline constexpr char categoriesEmptyState[] = "categoriesEmptyState";
inline constexpr char categoriesCard[] = "categoriesCard";
inline constexpr char categoriesTable[] = "categoriesTable";
inline constexpr char categorySheetHost[] = "categorySheetHost";
inline constexpr char categoryNameField[] = "categoryNameField";
inline constexpr char deleteCategoryHost[] = "deleteCategoryHost";
inline constexpr char deleteCategoryAlert[] = "deleteCategoryAlert";
inline constexpr char confirmDeleteCategoryButton[] = "confirmDeleteCategoryButton";
inline constexpr char cancelDeleteCategoryButton[] = "cancelDeleteCategoryButton";

// The trailing underscore sets the prefix apart from the id appended to it: "categoryName_" with
// id "abc" gives "categoryName_abc".
inline constexpr char categoryNamePrefix[] = "categoryName_";
inline constexpr char categoryFramesPrefix[] = "categoryFrames_";
inline constexpr char categoryStatusPrefix[] = "categoryStatus_";
inline constexpr char renameCategoryPrefix[] = "renameCategory_";
inline constexpr char archiveCategoryPrefix[] = "archiveCategory_";
inline constexpr char deleteCategoryPrefix[] = "deleteCategory_";
} // namespace ObjectNames::AdminCategories
