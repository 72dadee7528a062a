import QtQuick
import QtQuick.Layouts
import Kilapo.DesignSystem

// The design system's components in each of their states, one page at a time, at the booth's
// 1366 x 1024 design size. Not part of the booth: for looking at and for screenshot tests.
Rectangle {
    id: root

    property string page: "buttons"
    // A QR code image for the payment page, made by the gallery's host.
    property var qrSample: null
    // Pages kept in files of their own beside this one.
    readonly property var pageFiles: ({
        "paging": "PagingPage.qml",
        "flat": "FlatPage.qml",
        "inputs": "InputsPage.qml",
        "toggles": "TogglesPage.qml",
        "camera": "CameraPage.qml",
        "cards": "CardsPage.qml",
        "payment": "PaymentPage.qml",
        "dialogs": "DialogsPage.qml"
    })

    width: 1366
    height: 1024
    color: KilapoColor.surface

    Loader {
        anchors.fill: parent
        source: root.pageFiles[root.page] ?? ""
        onLoaded: {
            if (item.qrSample !== undefined)
                item.qrSample = root.qrSample
        }
        sourceComponent: {
            switch (root.page) {
            case "buttons": return buttons
            case "pieces": return pieces
            case "bars": return bars
            case "brand": return brand
            case "decoration": return decoration
            case "decorationPlain": return decorationPlain
            }
            return null
        }
    }

    component Caption: KilapoText {
        family: "flat"
        scale: "paragraphSmall"
        weight: "semibold"
        color: KilapoColor.muted
    }

    Component {
        id: buttons

        Item {
            GridLayout {
                x: 32
                y: 32
                columns: 6
                columnSpacing: 28
                rowSpacing: 22

                Caption { text: "" }
                Caption { text: "normal" }
                Caption { text: "pressed" }
                Caption { text: "disabled" }
                Caption { text: "loading" }
                Caption { text: "icon leading / trailing" }

                Repeater {
                    model: [{name: "primary", value: KilapoButton.Primary}, {name: "secondary", value: KilapoButton.Secondary}, {name: "ghost", value: KilapoButton.Ghost}, {name: "danger", value: KilapoButton.Danger}]

                    delegate: Item {
                        required property var modelData
                        Layout.columnSpan: 6
                        Layout.fillWidth: true
                        implicitHeight: 64

                        Row {
                            spacing: 28
                            Caption { width: 90; text: modelData.name; anchors.verticalCenter: parent.verticalCenter }
                            PixelButton { objectName: modelData.name + "Normal"; text: "Lanjut"; variant: modelData.value }
                            PixelButton { objectName: modelData.name + "Pressed"; text: "Lanjut"; variant: modelData.value; down: true }
                            PixelButton { objectName: modelData.name + "Disabled"; text: "Lanjut"; variant: modelData.value; enabled: false }
                            PixelButton { objectName: modelData.name + "Loading"; text: "Memproses"; variant: modelData.value; loading: true; iconName: "arrow" }
                            PixelButton { text: "Kembali"; variant: modelData.value; iconName: "back"; iconPosition: KilapoButton.Leading }
                            PixelButton { text: "Cetak"; variant: modelData.value; iconName: "print" }
                        }
                    }
                }
            }

            Column {
                x: 32
                y: 470
                spacing: 24
                width: 600

                Caption { text: "focused (brand ring), disabled and loading, hovered by the pointer in tests" }
                Row {
                    spacing: 28
                    PixelButton { id: focused; objectName: "primaryFocused"; text: "Fokus"; Component.onCompleted: forceActiveFocus() }
                    PixelButton { objectName: "primaryDisabledLoading"; text: "Tunggu"; enabled: false; loading: true }
                    PixelButton { objectName: "primaryHoverTarget"; text: "Arahkan"; variant: KilapoButton.Secondary }
                }
                Caption { text: "full width, and a title too long for its width" }
                PixelButton { objectName: "fullWidth"; width: 600; text: "Lebar penuh"; fullWidth: true; iconName: "check" }
                PixelButton { objectName: "truncated"; width: 260; text: "Judul yang terlalu panjang untuk tombol ini" }
            }
        }
    }

    Component {
        id: pieces

        Item {
            Column {
                x: 32
                y: 32
                spacing: 18

                Caption { text: "PixelSurface: plain, stroked, raised, raised with stroke and focus ring, shape step 0 / 8x8" }
                Row {
                    spacing: 32
                    PixelSurface { objectName: "surfacePlain"; width: 100; height: 60; fill: KilapoColor.primary.shade2 }
                    PixelSurface { width: 100; height: 60; stroke: KilapoColor.ink }
                    PixelSurface { objectName: "surfaceRaised"; width: 100; height: 60; fill: KilapoColor.accent; raised: true }
                    PixelSurface { width: 100; height: 60; stroke: KilapoColor.ink; raised: true; focusRing: KilapoColor.brand }
                    PixelShape { width: 100; height: 60; step: 0; color: KilapoColor.positive }
                    PixelShape { width: 8; height: 8; step: 4; color: KilapoColor.negative }
                }

                Caption { text: "PixelIcon: every name at 20 and 32, ink and primaryAction" }
                Row {
                    spacing: 22
                    Repeater {
                        model: ["check", "plus", "close", "arrow", "back", "minus", "camera", "info", "down", "print", "refresh"]
                        Column {
                            required property string modelData
                            spacing: 12
                            PixelIcon { name: modelData; size: 20 }
                            PixelIcon { name: modelData; size: 32; color: KilapoColor.primaryAction }
                            Caption { text: modelData }
                        }
                    }
                }

                Caption { text: "PixelLoadingDots (dot 6 and 4)" }
                Row {
                    spacing: 24
                    PixelLoadingDots { dot: 6 }
                    PixelLoadingDots { dot: 4; color: KilapoColor.primaryAction }
                }

                Caption { text: "PixelAlert: five tones, one without message, one long message" }
                Grid {
                    columns: 2
                    spacing: 16
                    PixelAlert { width: 640; tone: KilapoTone.Info; title: "Info"; message: "Sesi akan dimulai setelah pembayaran." }
                    PixelAlert { width: 640; tone: KilapoTone.Success; title: "Berhasil"; message: "Pembayaran diterima." }
                    PixelAlert { width: 640; tone: KilapoTone.Warning; title: "Perhatian"; message: "Waktu sesi hampir habis." }
                    PixelAlert { objectName: "errorAlert"; width: 640; tone: KilapoTone.Error; title: "Gagal" }
                    PixelAlert { width: 640; tone: KilapoTone.Neutral; title: "Netral"; message: "Pesan yang panjang sekali sehingga harus turun ke baris berikutnya, ikon tetap di atas." }
                }

                Caption { text: "PixelSessionTimer: 0, -5, 59, 3600, 6000" }
                Row {
                    spacing: 20
                    PixelSessionTimer { objectName: "timerZero"; seconds: 0 }
                    PixelSessionTimer { seconds: -5 }
                    PixelSessionTimer { seconds: 59 }
                    PixelSessionTimer { seconds: 3600 }
                    PixelSessionTimer { objectName: "timerWide"; seconds: 6000 }
                }

                Caption { text: "PixelLoadingIndicator: without and with a title" }
                Row {
                    spacing: 48
                    PixelLoadingIndicator { objectName: "spinner" }
                    PixelLoadingIndicator { title: "Menyiapkan foto" }
                }
            }
        }
    }

    Component {
        id: bars

        Item {
            Column {
                x: 24
                y: 16
                spacing: 6

                Caption { text: "PixelStepBar: current 0; current 6; current 7 (all complete); current -1; error on current 2 with status; error beyond the list" }
                PixelStepBar { objectName: "barFirst"; steps: SessionStepProgress.progressLabels; currentIndex: 0 }
                PixelStepBar { objectName: "barLast"; steps: SessionStepProgress.progressLabels; currentIndex: 6 }
                PixelStepBar { steps: SessionStepProgress.progressLabels; currentIndex: 7 }
                PixelStepBar { steps: SessionStepProgress.progressLabels; currentIndex: -1 }
                PixelStepBar { objectName: "barError"; steps: SessionStepProgress.progressLabels; currentIndex: 2; errorIndex: 2; showsStatus: true; height: 104 }
                PixelStepBar { steps: ["Satu", "Dua", "Tiga"]; currentIndex: 1; errorIndex: 9; showsStatus: true }

                Caption { text: "PixelTopBar: session (long id), help, brand on white, brand without background" }
                PixelTopBar { objectName: "topSession"; width: 1318; mode: PixelTopBarMode.Session; modeText: "3f0c2b1e-9a7d-4c55-8e21-0b6f1d2a9c44-panjang" }
                PixelTopBar { width: 1318; mode: PixelTopBarMode.Help }
                PixelTopBar { width: 1318; mode: PixelTopBarMode.Brand; modeText: AppVersion.short }
                Rectangle {
                    width: 1318
                    height: 88
                    color: KilapoColor.primary.shade1
                    PixelTopBar { objectName: "topBrand"; width: parent.width; mode: PixelTopBarMode.Brand; modeText: "v1"; showsBackground: false }
                }
            }
        }
    }

    Component {
        id: brand

        Item {
            Column {
                x: 32
                y: 24
                spacing: 12

                Caption { text: "KilapoLogo: mark, vertical, horizontal in blue, white, black, grey" }
                Row {
                    spacing: 16
                    Repeater {
                        model: [{name: "blue", value: KilapoLogoTone.Blue}, {name: "white", value: KilapoLogoTone.White}, {name: "black", value: KilapoLogoTone.Black}, {name: "grey", value: KilapoLogoTone.Grey}]
                        Rectangle {
                            required property var modelData
                            width: 310
                            height: 150
                            color: modelData.name === "white" ? KilapoColor.primaryAction : KilapoColor.surfaceRaised
                            Row {
                                anchors.centerIn: parent
                                spacing: 10
                                KilapoLogo { width: 60; height: 60; lockup: KilapoLogoLockup.Mark; tone: modelData.value }
                                KilapoLogo { width: 80; height: 110; lockup: KilapoLogoLockup.Vertical; tone: modelData.value }
                                KilapoLogo { width: 140; height: 60; lockup: KilapoLogoLockup.Horizontal; tone: modelData.value }
                            }
                        }
                    }
                }

                Caption { text: "MascotView: thirteen poses" }
                Flow {
                    width: 1300
                    spacing: 8
                    Repeater {
                        model: ["bingung", "error", "berhasil", "menunggu", "menunjukKanan", "menunjukKiri", "menjepretKamera", "memilih", "melambaikanTangan", "menyapa", "ide", "unduhHasilFoto", "terimaKasih"]
                        Column {
                            required property string modelData
                            MascotView { width: 140; height: 140; pose: modelData }
                            Caption { text: modelData }
                        }
                    }
                }

                Caption { text: "MascotOverlayView: eight edge poses (letter-boxed in square frames)" }
                Flow {
                    width: 1300
                    spacing: 8
                    Repeater {
                        model: ["mengintipAtas", "mengintipKiri", "mengintipKanan", "dudukPinggir", "rebahan", "bergelantungan", "memelukSudut", "dudukMenunjuk"]
                        Column {
                            required property string modelData
                            Rectangle {
                                width: 140
                                height: 140
                                color: KilapoColor.infoBackground
                                MascotOverlayView { anchors.fill: parent; pose: modelData }
                            }
                            Caption { text: modelData }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: decoration

        CustomerScreenDecoration {
            objectName: "decoration"
            step: 9
            stepTitle: "Terima kasih telah menggunakan Kilapo"
            mascot: "menyapa"
            deadline: new Date(Date.now() + 90200)
        }
    }

    Component {
        id: decorationPlain

        CustomerScreenDecoration {
            objectName: "decoration"
            step: 0
            stepTitle: "Kenalan dulu yuk!"
            showsStepBar: false
        }
    }
}
