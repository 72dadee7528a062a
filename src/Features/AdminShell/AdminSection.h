#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

// The pages of the admin area, in sidebar order; QML names them AdminSection.Dashboard and
// so on (capitalised: QML reads no lower-case keys).
namespace AdminSections {
Q_NAMESPACE
QML_NAMED_ELEMENT(AdminSection)

enum class Section {
    Dashboard,
    Sessions,
    Packages,
    Frames,
    Categories,
    Drive,
    Storage,
    Server,
    Setup
};
Q_ENUM_NS(Section)
} // namespace AdminSections

using AdminSection = AdminSections::Section;

// One sidebar heading with its sections.
struct AdminSectionGroup {
    QString heading;
    std::vector<AdminSection> sections;

    friend bool operator==(const AdminSectionGroup &, const AdminSectionGroup &) = default;
};

// The stored name of a section ("dashboard", "drive", ...) and back; an unknown name is none.
[[nodiscard]] QString rawValue(AdminSection section);
[[nodiscard]] std::optional<AdminSection> adminSectionFromRawValue(const QString &text);
[[nodiscard]] QString title(AdminSection section);
// The name of the section's symbol among our own icons.
[[nodiscard]] QString symbol(AdminSection section);
// Every section, in declaration order.
[[nodiscard]] std::vector<AdminSection> allAdminSections();
// The sidebar's headings and rows, in order.
[[nodiscard]] const std::vector<AdminSectionGroup> &adminSectionGroups();
