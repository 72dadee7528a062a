import QtQuick
import Kilapo.DesignSystem
import Kilapo.App
import Kilapo.Features.AdminShell
import Kilapo.Features.AdminCategories
import Kilapo.Features.AdminDashboard
import Kilapo.Features.AdminDrive
import Kilapo.Features.AdminFrames
import Kilapo.Features.AdminPackages
import Kilapo.Features.AdminServerStatus
import Kilapo.Features.AdminSessions
import Kilapo.Features.AdminSetup
import Kilapo.Features.AdminStorage

// The staff area: the sidebar of sections (logo, four headings, "Exit admin" and the
// version) beside the page of the selected section. The page is rebuilt, with a new model,
// each time its section is selected, and dropped with its model when another one is.
Rectangle {
    id: root

    required property AppContainer container
    readonly property AdminShellViewModel model: factory.makeShellModel(root)

    signal exit()

    objectName: "adminShell"
    color: KilapoColor.surface

    AdminPageFactory {
        id: factory
        container: root.container
    }

    Rectangle {
        id: sidebar
        objectName: "adminSidebar"
        width: 300
        height: parent.height
        color: KilapoColor.surfaceRaised

        KilapoLogo {
            id: logo
            x: 24
            y: 16
            // As wide as the lockup at 36 pt, so it sits at the leading edge.
            width: Math.min(parent.width - 48, height * 800 / 192)
            height: 36
            lockup: KilapoLogoLockup.Horizontal
            tone: KilapoLogoTone.Blue
        }

        Flickable {
            objectName: "sidebarList"
            anchors.top: logo.bottom
            anchors.topMargin: 16
            anchors.bottom: footer.top
            width: parent.width
            contentHeight: groups.height + 16
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: groups
                x: 12
                width: parent.width - 24
                spacing: 16

                Repeater {
                    model: root.model.sidebar
                    delegate: Column {
                        id: group
                        required property var modelData
                        width: groups.width
                        spacing: 2

                        KilapoText {
                            objectName: "sidebarHeading_" + group.modelData.heading
                            x: 12
                            bottomPadding: 6
                            text: group.modelData.heading
                            family: "flat"
                            scale: "paragraphSmall"
                            weight: "semibold"
                            color: KilapoColor.muted
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }

                        Repeater {
                            model: group.modelData.rows
                            delegate: Rectangle {
                                id: row
                                required property var modelData
                                readonly property bool selected: root.model.hasSelection
                                                                 && root.model.selection === modelData.section
                                objectName: "sidebarRow_" + modelData.rawValue
                                width: group.width
                                height: 44
                                radius: 10
                                color: selected ? KilapoColor.primaryAction
                                                : (rowArea.containsMouse ? KilapoColor.surface : "transparent")
                                Accessible.role: Accessible.ListItem
                                Accessible.name: modelData.title
                                Accessible.selected: selected

                                SymbolIcon {
                                    x: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 20
                                    height: 20
                                    name: row.modelData.symbol
                                    color: row.selected ? KilapoColor.onPrimary : KilapoColor.primaryAction
                                    Accessible.ignored: true
                                }

                                KilapoText {
                                    x: 44
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - 56
                                    text: row.modelData.title
                                    family: "flat"
                                    scale: "paragraphMedium"
                                    weight: "medium"
                                    color: row.selected ? KilapoColor.onPrimary : KilapoColor.ink
                                    elide: Text.ElideRight
                                    Accessible.ignored: true
                                }

                                MouseArea {
                                    id: rowArea
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    onClicked: root.model.select(row.modelData.section)
                                }
                            }
                        }
                    }
                }
            }
        }

        Column {
            id: footer
            anchors.bottom: parent.bottom
            x: 16
            width: parent.width - 32
            bottomPadding: 16
            topPadding: 16
            spacing: 12

            FlatButton {
                objectName: "exitAdminButton"
                width: parent.width
                fullWidth: true
                text: "Exit admin"
                variant: KilapoButton.Secondary
                onClicked: root.exit()
            }

            KilapoText {
                objectName: "adminVersion"
                text: root.model.versionLine
                family: "flat"
                scale: "paragraphSmall"
                color: KilapoColor.muted
            }
        }

        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: KilapoColor.divider
        }
    }

    // The detail column: a page per visit, keyed on the shown section.
    Loader {
        id: detail
        objectName: "adminDetail"
        anchors.left: sidebar.right
        anchors.right: parent.right
        height: parent.height

        function pageFor(section) {
            switch (section) {
            case AdminSection.Dashboard: return dashboardPage
            case AdminSection.Packages: return packagesPage
            case AdminSection.Frames: return framesPage
            case AdminSection.Sessions: return sessionsPage
            case AdminSection.Drive: return drivePage
            case AdminSection.Categories: return categoriesPage
            case AdminSection.Server: return serverPage
            case AdminSection.Setup: return setupPage
            case AdminSection.Storage: return storagePage
            default: return null
            }
        }
    }

    // Every selection builds its page anew, also one that shares a component with the last;
    // the page before goes first, with its model.
    function showPage() {
        detail.sourceComponent = null
        detail.sourceComponent = detail.pageFor(root.model.shownSection)
    }

    Component.onCompleted: showPage()

    Connections {
        target: root.model
        function onSelectionChanged() { root.showPage() }
    }

    Component {
        id: dashboardPage
        Item {
            id: dashboardHost
            readonly property AdminDashboardViewModel pageModel: factory.makeDashboardModel(dashboardHost)

            AdminDashboardView {
                anchors.fill: parent
                model: dashboardHost.pageModel
                onViewAllSessions: root.model.select(AdminSection.Sessions)
            }
        }
    }

    Component {
        id: packagesPage
        Item {
            id: packagesHost
            readonly property AdminPackagesViewModel pageModel: factory.makePackagesModel(packagesHost)

            AdminPackagesView {
                anchors.fill: parent
                model: packagesHost.pageModel
            }
        }
    }

    Component {
        id: categoriesPage
        Item {
            id: categoriesHost
            readonly property AdminCategoriesViewModel pageModel: factory.makeCategoriesModel(categoriesHost)

            AdminCategoriesView {
                anchors.fill: parent
                model: categoriesHost.pageModel
            }
        }
    }

    Component {
        id: framesPage
        Item {
            id: framesHost
            readonly property AdminFramesViewModel pageModel: factory.makeFramesModel(framesHost)

            AdminFramesView {
                anchors.fill: parent
                model: framesHost.pageModel
                onOpenCategories: root.model.select(AdminSection.Categories)
            }
        }
    }

    Component {
        id: sessionsPage
        Item {
            id: sessionsHost
            readonly property AdminSessionsViewModel pageModel: factory.makeSessionsModel(sessionsHost)

            AdminSessionsView {
                anchors.fill: parent
                model: sessionsHost.pageModel
            }
        }
    }

    Component {
        id: drivePage
        Item {
            id: driveHost
            readonly property AdminDriveViewModel pageModel: factory.makeDriveModel(driveHost)

            AdminDriveView {
                anchors.fill: parent
                model: driveHost.pageModel
            }
        }
    }

    Component {
        id: serverPage
        Item {
            id: serverHost
            readonly property AdminServerStatusViewModel pageModel: factory.makeServerStatusModel(serverHost)

            AdminServerStatusView {
                anchors.fill: parent
                model: serverHost.pageModel
            }
        }
    }

    Component {
        id: setupPage
        Item {
            id: setupHost
            readonly property AdminSetupViewModel pageModel: factory.makeSetupModel(setupHost)

            AdminSetupView {
                anchors.fill: parent
                model: setupHost.pageModel
            }
        }
    }

    Component {
        id: storagePage
        Item {
            id: storageHost
            readonly property AdminStorageViewModel pageModel: factory.makeStorageModel(storageHost)

            AdminStorageView {
                anchors.fill: parent
                model: storageHost.pageModel
            }
        }
    }
}
