/*
 * Holds the objectName strings for the admin shell's own frame (its sidebar, detail area and page
 * scaffold) and for the shared kit of sheets, alerts, empty states, stats and table parts. The kit
 * names carry no page suffix, unlike the names in the page files. Rows and headings built by a
 * Repeater are named by the prefixes at the end.
 */
#pragma once

// objectNames of the admin shell, its page scaffold and the admin page kit.
namespace ObjectNames::AdminShell {
inline constexpr char adminDetail[] = "adminDetail";
inline constexpr char adminPageActions[] = "adminPageActions";
inline constexpr char adminPageScroller[] = "adminPageScroller";
inline constexpr char adminPageSubtitle[] = "adminPageSubtitle";
inline constexpr char adminPageTitle[] = "adminPageTitle";
inline constexpr char adminShell[] = "adminShell";
inline constexpr char adminSidebar[] = "adminSidebar";
inline constexpr char adminVersion[] = "adminVersion";
inline constexpr char placeholderState[] = "placeholderState";
inline constexpr char sidebarList[] = "sidebarList";

// The kit.
inline constexpr char adminFormSheet[] = "adminFormSheet";
inline constexpr char alertCancelButton[] = "alertCancelButton";
inline constexpr char alertConfirmButton[] = "alertConfirmButton";
inline constexpr char alertMessage[] = "alertMessage";
inline constexpr char alertTitle[] = "alertTitle";
inline constexpr char emptyStateAction[] = "emptyStateAction";
inline constexpr char emptyStateMessage[] = "emptyStateMessage";
inline constexpr char emptyStateSymbol[] = "emptyStateSymbol";
inline constexpr char emptyStateTitle[] = "emptyStateTitle";
inline constexpr char headerDivider[] = "headerDivider";
inline constexpr char iconSymbol[] = "iconSymbol";
inline constexpr char sheetBody[] = "sheetBody";
inline constexpr char sheetCancelButton[] = "sheetCancelButton";
inline constexpr char sheetCloseButton[] = "sheetCloseButton";
inline constexpr char sheetError[] = "sheetError";
inline constexpr char sheetPrimaryButton[] = "sheetPrimaryButton";
inline constexpr char sheetSubtitle[] = "sheetSubtitle";
inline constexpr char sheetTitle[] = "sheetTitle";
inline constexpr char statSymbol[] = "statSymbol";
inline constexpr char statTitle[] = "statTitle";
inline constexpr char statValue[] = "statValue";
inline constexpr char tableHeader[] = "tableHeader";

// Items a Repeater names from a prefix: "sidebarRow_" and the section's stored name,
// "sidebarHeading_" and the heading, "tableRow"/"rowDivider"/"columnHeader" and an index.
inline constexpr char sidebarRowPrefix[] = "sidebarRow_";
// The sidebar forms use a trailing underscore and a text, while the table forms use no separator
// and an index. So "tableRow" with index 0 is "tableRow0", and a section stored as s gives
// "sidebarRow_" + s.
inline constexpr char sidebarHeadingPrefix[] = "sidebarHeading_";
inline constexpr char tableRowPrefix[] = "tableRow";
inline constexpr char rowDividerPrefix[] = "rowDivider";
inline constexpr char columnHeaderPrefix[] = "columnHeader";
} // namespace ObjectNames::AdminShell
