/*
 * Builds the booth's on-disk data in a temporary folder during construction. The constructor fills
 * in missing package ids and picks a frame id; seed then creates the frames folder, writes the
 * overlay PNG, and migrates and fills the database. Any failure stops the test process with qFatal
 * instead of leaving a half-built folder. The overlay's transparent windows and the stored slot
 * rows come from the same slotRects, so image and database agree.
 */
#include "support/BoothDataFolder.h"

#include "Database/AppDatabase.h"
#include "Database/DatabasePool.h"
#include "Database/Sql.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <optional>

#include <SQLiteCpp/SQLiteCpp.h>

BoothDataFolder::BoothDataFolder(std::vector<Package> packages) : m_packages(std::move(packages)) {
    if (!m_home.isValid())
        qFatal("no temporary folder for the booth's data");
    for (Package &package : m_packages) {
        // Packages that already have an id keep it, so a test can refer to them by a known id; the
        // others get a fresh one.
        if (package.id.isEmpty())
            package.id = Sql::newId();
    }
    m_frameId = Sql::newId();
    seed();
}

QString BoothDataFolder::overlayPath() const {
    return root() + QStringLiteral("/frames/") + m_frameId + QStringLiteral(".png");
}

QImage BoothDataFolder::overlayImage() {
    QImage image(frameSize, QImage::Format_ARGB32);
    image.fill(overlayColour);
    QPainter painter(&image);
    // Clear mode replaces pixels instead of blending, so the filled rectangles become fully
    // transparent instead of staying the overlay colour.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    for (const QRectF &slot : slotRects) {
        // Slot rectangles are fractions of the frame, so the first slot {0.08, 0.05, 0.84, 0.42}
        // clears pixels from 96,90 to 1104,846 of the 1200×1800 image.
        painter.fillRect(QRectF(slot.x() * frameSize.width(), slot.y() * frameSize.height(),
                                slot.width() * frameSize.width(),
                                slot.height() * frameSize.height()),
                         Qt::transparent);
    }
    return image;
}

void BoothDataFolder::seed() {
    // The booth keeps its folder private to its account.
    if (!QDir().mkpath(root() + QStringLiteral("/frames")) ||
        !QFile::setPermissions(root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qFatal("cannot make the booth's data folder");
    if (!overlayImage().save(overlayPath(), "PNG"))
        qFatal("cannot write the frame overlay");

    auto pool = DatabasePool::open(databasePath());
    if (!pool)
        qFatal("cannot open the booth's database: %s", qPrintable(pool.error().message));
    auto database = AppDatabase::init(*pool);
    if (!database)
        qFatal("cannot migrate the booth's database: %s", qPrintable(database.error().message));

    const QString category = Sql::newId();
    const QString stamp = QStringLiteral("2026-01-05 09:00:00.000");
    // All rows go in as literal SQL in one write: the settings row marking setup as done, then the
    // category, then the frame pointing at the overlay's relative path frames/<id>.png.
    QStringList sql{
        QStringLiteral("INSERT INTO settings (key, value) VALUES ('setup_completed', '1')"),
        QStringLiteral("INSERT INTO categories (id, name) VALUES ('%1', '%2')")
            .arg(category, categoryName),
        QStringLiteral("INSERT INTO frames VALUES ('%1', '%2', '%3', %4, %5, 'frames/%1.png', "
                       "'%6', '%6')")
            .arg(m_frameId, frameName, category)
            .arg(frameSize.width())
            .arg(frameSize.height())
            .arg(stamp),
    };
    for (const Package &package : m_packages) {
        sql << QStringLiteral("INSERT INTO session_configs VALUES ('%1', '%2', %3, %4, %5)")
                   .arg(package.id, package.label)
                   .arg(package.durationSeconds)
                   .arg(package.basePrice)
                   .arg(package.extraPhotoPrice);
    }
    // Each slot row holds the id, the frame, the parent slot id (NULL for a top-level slot), the
    // position, then x, y, width and height, and a trailing 0.
    const auto slotRow = [this](int id, std::optional<int> parent, int position, const QRectF &r) {
        return QStringLiteral("INSERT INTO frame_slots VALUES (%1, '%2', %3, %4, %5, %6, %7, %8, "
                              "0)")
            .arg(id)
            .arg(m_frameId, parent ? QString::number(*parent) : QStringLiteral("NULL"))
            .arg(position)
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    };
    // Slot 3 has parent 2, which makes the third rectangle the clone of the second slot.
    sql << slotRow(1, std::nullopt, 0, slotRects[0]) << slotRow(2, std::nullopt, 1, slotRects[1])
        << slotRow(3, 2, 0, slotRects[2]);

    const auto written = (*pool)->writeSync([&](SQLite::Database &db) {
        for (const QString &statement : sql)
            db.exec(statement.toStdString());
    });
    if (!written)
        qFatal("cannot seed the booth's database: %s", qPrintable(written.error().message));
}
