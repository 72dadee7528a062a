import QtQuick
import QtCharts
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell
import Kilapo.Features.AdminDashboard

// The first admin page: four headline figures, the sessions chart of the chosen period with
// its totals, and the newest sessions with the way on to all of them. It loads each time it
// is shown and on Refresh; the picker reloads the chart.
AdminPage {
    id: root

    required property AdminDashboardViewModel model

    // The chart's axis labels.
    readonly property KilapoTextStyle chartLabel: KilapoTextStyle {
        family: "flat"
        scale: "paragraphSmall"
        weight: "regular"
    }

    signal viewAllSessions()

    objectName: "adminDashboard"
    title: "Dashboard"
    subtitle: model.subtitle

    Component.onCompleted: model.load()

    actions: FlatButton {
        objectName: "refreshButton"
        text: "Refresh"
        variant: KilapoButton.Secondary
        onClicked: root.model.load()
    }

    FlatErrorMessage {
        objectName: "dashboardError"
        width: parent.width
        visible: root.model.hasError
        text: root.model.errorMessage
    }

    Grid {
        id: cards
        objectName: "statCards"
        readonly property int fitting: Math.max(1, Math.floor((width + 24) / (220 + 24)))
        // The cards share the tallest one's height: a figure that takes two lines does not
        // leave its card standing out of the row.
        readonly property real tallest: {
            let tallest = 0
            for (let i = 0; i < statCards.count; ++i) {
                const card = statCards.itemAt(i)
                if (card)
                    tallest = Math.max(tallest, card.implicitHeight)
            }
            return tallest
        }
        width: parent.width
        columns: Math.min(4, fitting)
        columnSpacing: 24
        rowSpacing: 24

        Repeater {
            id: statCards
            model: [
                { name: "totalSessionsCard", title: "Total sessions", value: root.model.totalSessionsText, symbol: "person.2" },
                { name: "sessionsTodayCard", title: "Sessions today", value: root.model.sessionsTodayText, symbol: "calendar" },
                { name: "totalRevenueCard", title: "Total revenue", value: root.model.totalRevenueText, symbol: "banknote" },
                { name: "averageRatingCard", title: "Average rating", value: root.model.averageRatingText, symbol: "star" }
            ]
            delegate: AdminStatCard {
                required property var modelData
                objectName: modelData.name
                width: (cards.width - (cards.columns - 1) * cards.columnSpacing) / cards.columns
                height: Math.max(implicitHeight, cards.tallest)
                title: modelData.title
                value: modelData.value
                symbol: modelData.symbol
            }
        }
    }

    FlatCard {
        objectName: "chartCard"
        padding: 24

        Column {
            width: parent.width
            spacing: 16

            Item {
                width: parent.width
                height: Math.max(chartTitles.height, picker.height)

                Column {
                    id: chartTitles
                    width: parent.width - picker.width - 16
                    spacing: 4

                    KilapoText {
                        text: "Sessions"
                        family: "flat"
                        scale: "paragraphLarge"
                        weight: "semibold"
                    }

                    // Equal-width digits: the line keeps its width as the counts change.
                    MonospacedDigitsText {
                        objectName: "periodTotals"
                        text: root.model.totalsLine
                        family: "flat"
                        scale: "paragraphSmall"
                        color: KilapoColor.muted
                    }
                }

                FlatSegmentedPicker {
                    id: picker
                    objectName: "periodPicker"
                    anchors.right: parent.right
                    width: 320
                    title: "Period"
                    segmentName: "periodSegment"
                    titles: root.model.periodTitles
                    currentIndex: root.model.periodIndex
                    onActivated: index => root.model.selectPeriod(index)
                }
            }

            ChartView {
                id: chart
                // The sessions scale, for a look from outside.
                readonly property QtObject sessionsAxis: yAxis
                objectName: "sessionsChart"
                width: parent.width
                height: 220
                legend.visible: false
                antialiasing: true
                backgroundColor: "transparent"
                plotAreaColor: "transparent"
                backgroundRoundness: 0
                dropShadowEnabled: false
                margins.left: 0
                margins.right: 0
                margins.top: 0
                margins.bottom: 0
                animationOptions: ChartView.SeriesAnimations
                animationDuration: 200
                animationEasingCurve: KilapoMotion.easeOut
                Accessible.name: "Sessions per " + root.model.xTitle.toLowerCase()

                BarSeries {
                    id: bars
                    barWidth: 0.6
                    axisX: BarCategoryAxis {
                        categories: root.model.barLabels
                        gridVisible: false
                        lineVisible: false
                        truncateLabels: false
                        labelsColor: KilapoColor.muted
                        labelsFont: root.chartLabel.font
                    }
                    axisY: ValueAxis {
                        id: yAxis
                        objectName: "sessionsAxis"
                        min: 0
                        max: root.model.yUpperBound
                        tickType: ValueAxis.TicksDynamic
                        tickAnchor: 0
                        tickInterval: root.model.yTickInterval
                        labelFormat: "%d"
                        lineVisible: false
                        gridLineColor: KilapoColor.divider
                        minorGridVisible: false
                        labelsColor: KilapoColor.muted
                        labelsFont: root.chartLabel.font
                    }

                    BarSet {
                        label: "Sessions"
                        values: root.model.barValues
                        color: KilapoColor.primaryAction
                        borderWidth: 0
                        borderColor: "transparent"
                    }
                }
            }
        }
    }

    FlatCard {
        objectName: "recentCard"
        padding: 24

        Column {
            width: parent.width
            spacing: 16

            Item {
                width: parent.width
                height: viewAll.height

                KilapoText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Recent sessions"
                    family: "flat"
                    scale: "paragraphLarge"
                    weight: "semibold"
                }

                FlatButton {
                    id: viewAll
                    objectName: "viewAllButton"
                    anchors.right: parent.right
                    text: "View all"
                    variant: KilapoButton.Ghost
                    symbolName: "arrow.right"
                    iconPosition: KilapoButton.Trailing
                    onClicked: root.viewAllSessions()
                }
            }

            AdminTable {
                objectName: "recentTable"
                width: parent.width
                visible: root.model.hasRecent
                model: root.model.recent
                columns: [
                    AdminTableColumn {
                        title: "Name"
                        cell: Component { AdminTableText { objectName: "recentName"; text: row.name; weight: "semibold" } }
                    },
                    AdminTableColumn {
                        title: "Email"
                        width: 190
                        cell: Component { AdminTableText { objectName: "recentEmail"; text: row.email; color: KilapoColor.muted } }
                    },
                    AdminTableColumn {
                        title: "Frame"
                        width: 120
                        cell: Component { AdminTableText { objectName: "recentFrame"; text: row.frame } }
                    },
                    AdminTableColumn {
                        title: "Paid"
                        width: 100
                        // Equal-width digits, so the amounts line up down the column. A sum
                        // wider than the column shrinks to the floor of the staff pages' small
                        // text (12 px, the size of the column titles and the e-mails), then
                        // takes more lines: whole and readable, never into the next column.
                        cell: Component {
                            AdminFigureText {
                                property var row
                                objectName: "recentPaid"
                                width: parent ? parent.width : implicitWidth
                                text: row.paid
                                minimumPixelSize: 12
                            }
                        }
                    },
                    AdminTableColumn {
                        title: "Photos"
                        width: 60
                        cell: Component {
                            MonospacedDigitsText {
                                property var row
                                objectName: "recentPhotos"
                                text: row.photos
                                family: "flat"
                            }
                        }
                    },
                    AdminTableColumn {
                        title: "Rating"
                        width: 60
                        cell: Component { AdminTableText { objectName: "recentRating"; text: row.rating } }
                    },
                    AdminTableColumn {
                        title: "Time"
                        width: 150
                        // The date over the time where both do not fit on one line.
                        cell: Component {
                            AdminTableText {
                                objectName: "recentTime"
                                text: row.time
                                color: KilapoColor.muted
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                            }
                        }
                    }
                ]
            }

            Column {
                objectName: "recentEmpty"
                width: parent.width
                visible: !root.model.hasRecent
                topPadding: 32
                bottomPadding: 32
                spacing: 8

                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 28
                    height: 28
                    name: "tray"
                    color: KilapoColor.border
                    Accessible.ignored: true
                }

                KilapoText {
                    objectName: "recentEmptyTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.model.emptyTitle
                    family: "flat"
                    scale: "paragraphMedium"
                    weight: "semibold"
                }

                KilapoText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.model.emptyMessage
                    family: "flat"
                    scale: "paragraphSmall"
                    color: KilapoColor.muted
                }
            }
        }
    }
}
