#pragma once

#include "Features/AdminShell/AdminSection.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The admin area's frame: which section is selected (the dashboard when the shell opens) and
// the sidebar's headings and rows. One per opening of the admin area.
class AdminShellViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the admin page factory")
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(AdminSections::Section selection READ shownSection NOTIFY selectionChanged)
    // The section whose page the detail column shows: the selection, else the dashboard.
    Q_PROPERTY(AdminSections::Section shownSection READ shownSection NOTIFY selectionChanged)
    Q_PROPERTY(QString shownTitle READ shownTitle NOTIFY selectionChanged)
    Q_PROPERTY(QString shownSymbol READ shownSymbol NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList sidebar READ sidebar CONSTANT)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)

public:
    explicit AdminShellViewModel(QObject *parent = nullptr);

    [[nodiscard]] std::optional<AdminSection> selection() const { return m_selection; }
    [[nodiscard]] bool hasSelection() const { return m_selection.has_value(); }
    [[nodiscard]] AdminSection shownSection() const;
    [[nodiscard]] QString shownTitle() const;
    [[nodiscard]] QString shownSymbol() const;
    // Each heading with its rows: {heading, rows: [{section, title, symbol, rawValue}]}.
    [[nodiscard]] QVariantList sidebar() const;
    [[nodiscard]] QString versionLine() const;

    Q_INVOKABLE void select(AdminSections::Section section);
    Q_INVOKABLE void clearSelection();
    // Whether the sidebar row of `section` is highlighted.
    Q_INVOKABLE bool isSelected(AdminSections::Section section) const;

Q_SIGNALS:
    void selectionChanged();

private:
    void setSelection(std::optional<AdminSection> selection);

    std::optional<AdminSection> m_selection = AdminSection::Dashboard;
};
