#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <vector>

// A package the booth sells.
struct BoothPackage {
    QString id; // empty: a new one
    QString label = QStringLiteral("Paket Ceria");
    qint64 durationSeconds = 300;
    qint64 basePrice = 35000;
    qint64 extraPhotoPrice = 15000;
};

// A data folder as the booth finds it at start-up, in a temporary folder that XDG_DATA_HOME
// can point at: Kilapo/kilapo.sqlite migrated, set up, with its packages and one frame whose
// PNG overlay lies in Kilapo/frames/. The frame has two slots; the second has a clone. The
// database is closed again once seeded, so this process or another can open it.
class BoothDataFolder {
public:
    using Package = BoothPackage;
    static inline const QString frameName = QStringLiteral("Pelangi");
    static inline const QString categoryName = QStringLiteral("Ceria");
    static constexpr QSize frameSize{1200, 1800};
    // The frame's two slots; the clone of the second sits beside it.
    static inline const std::vector<QRectF> slotRects{
        {0.08, 0.05, 0.84, 0.42}, {0.08, 0.52, 0.40, 0.40}, {0.52, 0.52, 0.40, 0.40}};
    // The overlay's colour, outside the slots' windows.
    static inline const QColor overlayColour{0xE8, 0x4A, 0x8C};

    explicit BoothDataFolder(std::vector<Package> packages = {BoothPackage{}});

    // What XDG_DATA_HOME points at.
    [[nodiscard]] QString home() const { return m_home.path(); }
    // The booth's storage root, <home>/Kilapo.
    [[nodiscard]] QString root() const { return home() + QStringLiteral("/Kilapo"); }
    [[nodiscard]] QString databasePath() const { return root() + QStringLiteral("/kilapo.sqlite"); }
    [[nodiscard]] QString overlayPath() const;

    [[nodiscard]] const std::vector<Package> &packages() const { return m_packages; }
    [[nodiscard]] const QString &frameId() const { return m_frameId; }

    // The overlay: the frame's colour with transparent windows over the slots and clone.
    [[nodiscard]] static QImage overlayImage();

private:
    void seed();

    QTemporaryDir m_home;
    std::vector<Package> m_packages;
    QString m_frameId;
};
