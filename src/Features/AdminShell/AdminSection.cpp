/*
 * Gives each admin section its stored name, title and icon name, each through its own switch, and
 * lists the sections in declaration order and under their sidebar headings.
 * adminSectionFromRawValue reverses rawValue by scanning allAdminSections, so a new section needs
 * a case in every switch and an entry in both lists before it can be found and shown.
 */
#include "Features/AdminShell/AdminSection.h"

QString rawValue(AdminSection section) {
    switch (section) {
    case AdminSection::Dashboard:
        return QStringLiteral("dashboard");
    case AdminSection::Sessions:
        return QStringLiteral("sessions");
    case AdminSection::Packages:
        return QStringLiteral("packages");
    case AdminSection::Frames:
        return QStringLiteral("frames");
    case AdminSection::Categories:
        return QStringLiteral("categories");
    case AdminSection::Drive:
        return QStringLiteral("drive");
    case AdminSection::Storage:
        return QStringLiteral("storage");
    case AdminSection::Server:
        return QStringLiteral("server");
    case AdminSection::Setup:
        return QStringLiteral("setup");
    }
    // Reached only for a value outside the enum's cases; the empty name matches no section on the
    // way back.
    return {};
}

std::optional<AdminSection> adminSectionFromRawValue(const QString &text) {
    // A linear scan comparing names case-sensitively: "drive" gives Drive, while "Drive" gives
    // none.
    for (AdminSection section : allAdminSections()) {
        if (rawValue(section) == text)
            return section;
    }
    return std::nullopt;
}

// Titles are the visible names; only Drive and Server differ from their stored names by more than
// capitalisation.
QString title(AdminSection section) {
    switch (section) {
    case AdminSection::Dashboard:
        return QStringLiteral("Dashboard");
    case AdminSection::Sessions:
        return QStringLiteral("Sessions");
    case AdminSection::Packages:
        return QStringLiteral("Packages");
    case AdminSection::Frames:
        return QStringLiteral("Frames");
    case AdminSection::Categories:
        return QStringLiteral("Categories");
    case AdminSection::Drive:
        return QStringLiteral("Google Drive");
    case AdminSection::Storage:
        return QStringLiteral("Storage");
    case AdminSection::Server:
        return QStringLiteral("Server status");
    case AdminSection::Setup:
        return QStringLiteral("Setup");
    }
    return {};
}

// These are icon names, not file paths; a value outside the cases gives an empty name.
QString symbol(AdminSection section) {
    switch (section) {
    case AdminSection::Dashboard:
        return QStringLiteral("square.grid.2x2");
    case AdminSection::Sessions:
        return QStringLiteral("list.bullet.rectangle");
    case AdminSection::Packages:
        return QStringLiteral("shippingbox");
    case AdminSection::Frames:
        return QStringLiteral("rectangle.on.rectangle");
    case AdminSection::Categories:
        return QStringLiteral("tag");
    case AdminSection::Drive:
        return QStringLiteral("externaldrive.badge.icloud");
    case AdminSection::Storage:
        return QStringLiteral("internaldrive");
    case AdminSection::Server:
        return QStringLiteral("antenna.radiowaves.left.and.right");
    case AdminSection::Setup:
        return QStringLiteral("gearshape");
    }
    return {};
}

std::vector<AdminSection> allAdminSections() {
    // Builds a new vector on every call; its order is the order adminSectionFromRawValue searches.
    return {AdminSection::Dashboard, AdminSection::Sessions,   AdminSection::Packages,
            AdminSection::Frames,    AdminSection::Categories, AdminSection::Drive,
            AdminSection::Storage,   AdminSection::Server,     AdminSection::Setup};
}

const std::vector<AdminSectionGroup> &adminSectionGroups() {
    // The function-local static is built once, on first use, and Qt initialises it thread-safely,
    // so callers may keep the returned reference for the program's lifetime.
    static const std::vector<AdminSectionGroup> groups{
        {QStringLiteral("Overview"), {AdminSection::Dashboard, AdminSection::Sessions}},
        {QStringLiteral("Booth"),
         {AdminSection::Packages, AdminSection::Frames, AdminSection::Categories}},
        {QStringLiteral("Files"), {AdminSection::Drive, AdminSection::Storage}},
        {QStringLiteral("System"), {AdminSection::Server, AdminSection::Setup}},
    };
    return groups;
}
