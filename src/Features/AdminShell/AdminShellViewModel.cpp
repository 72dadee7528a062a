/*
 * Tracks which admin section is selected and derives the page title, icon and sidebar data from
 * AdminSection's helpers. Every change goes through setSelection, which emits selectionChanged
 * only on a real change. With nothing selected, the shown page falls back to the dashboard.
 */
#include "Features/AdminShell/AdminShellViewModel.h"

#include "DesignSystem/Foundations/AppVersion.h"

#include <QVariantMap>

AdminShellViewModel::AdminShellViewModel(QObject *parent) : QObject(parent) {}

AdminSection AdminShellViewModel::shownSection() const {
    // When the selection is cleared, the title and symbol also follow the dashboard.
    return m_selection.value_or(AdminSection::Dashboard);
}

QString AdminShellViewModel::shownTitle() const {
    return title(shownSection());
}

QString AdminShellViewModel::shownSymbol() const {
    return symbol(shownSection());
}

QVariantList AdminShellViewModel::sidebar() const {
    QVariantList groups;
    for (const AdminSectionGroup &group : adminSectionGroups()) {
        QVariantList rows;
        for (AdminSection section : group.sections) {
            // Each row carries the section as an enum value alongside its texts, so QML can pass
            // it straight back to select.
            rows << QVariantMap{{QStringLiteral("section"), QVariant::fromValue(section)},
                                {QStringLiteral("title"), title(section)},
                                {QStringLiteral("symbol"), symbol(section)},
                                {QStringLiteral("rawValue"), rawValue(section)}};
        }
        groups << QVariantMap{{QStringLiteral("heading"), group.heading},
                              {QStringLiteral("rows"), rows}};
    }
    return groups;
}

QString AdminShellViewModel::versionLine() const {
    return QStringLiteral("Kilapo ") + AppVersion::full();
}

void AdminShellViewModel::select(AdminSection section) {
    setSelection(section);
}

void AdminShellViewModel::clearSelection() {
    setSelection(std::nullopt);
}

bool AdminShellViewModel::isSelected(AdminSection section) const {
    // Returns false for every section when nothing is selected, even though the dashboard is
    // shown.
    return m_selection == section;
}

void AdminShellViewModel::setSelection(std::optional<AdminSection> selection) {
    if (m_selection == selection)
        return;
    m_selection = selection;
    Q_EMIT selectionChanged();
}
