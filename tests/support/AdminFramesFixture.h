#pragma once

#include "Database/Sql.h"
#include "Features/AdminFrames/AdminFramesViewModel.h"
#include "Repositories/CategoryRepository.h"
#include "Repositories/FrameRepository.h"
#include "Services/Storage/FileStore.h"
#include "support/TestDatabase.h"

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUuid>

#include <vector>

// The frames page's model over a real database and storage folder, with helpers that store
// categories and frames (with or without an overlay file) the way the booth does.
struct AdminFramesFixture {
    TestDatabase db;
    QTemporaryDir storage;
    CategoryRepository categories{db.pool()};
    FrameRepository frames{db.pool()};
    FileStore files{storage.path()};
    AdminFramesViewModel model{&frames, &categories, &files};

    static inline const QDateTime base{QDate(2024, 5, 2), QTime(8, 0), Qt::UTC};

    QString addCategory(const QString &name, bool archived = false) {
        const QString id = await(categories.add(name)).value().id;
        if (archived && !await(categories.setArchived(id, true)))
            qFatal("cannot archive");
        return id;
    }

    // A frame created `minute` minutes after the base time, with one slot per entry of
    // `clones` carrying that many clones.
    FrameDetail addFrame(const QString &name, const QString &categoryId, int minute = 0,
                         const std::vector<int> &clones = {}, bool withOverlay = false,
                         qint64 width = 1200, qint64 height = 1800) {
        const QString id = Sql::newId();
        std::optional<QString> overlayPath;
        if (withOverlay) {
            overlayPath = QStringLiteral("frames/") + id + QStringLiteral(".png");
            QDir(storage.path()).mkpath(QStringLiteral("frames"));
            QImage image(QSize(int(width) / 10, int(height) / 10), QImage::Format_ARGB32);
            image.fill(QColor(0x3d, 0x7a, 0xc8, 120));
            image.save(storage.filePath(*overlayPath), "PNG");
        }
        std::vector<FrameSlotLayout> slots;
        for (std::size_t i = 0; i < clones.size(); ++i) {
            const double y = 0.05 + 0.2 * double(i % 4);
            FrameSlotLayout slot{QUuid::createUuid(), SlotGeometry{0.1, y, 0.35, 0.15, 0}, {}};
            for (int c = 0; c < clones[i]; ++c)
                slot.clones.push_back(
                    {QUuid::createUuid(), SlotGeometry{0.55, y + 0.01 * c, 0.35, 0.15, 0}});
            slots.push_back(std::move(slot));
        }
        const QDateTime created = base.addSecs(60 * minute);
        FrameDetail detail{
            FrameRecord{id, name, categoryId, width, height, overlayPath, created, created},
            std::move(slots)};
        if (!await(frames.saveWithSlots(detail)))
            qFatal("cannot store the frame");
        return detail;
    }

    // On a connection of its own, where foreign keys are not enforced: for rows the booth
    // itself could never write.
    void execUnchecked(const QString &sql) const {
        SQLite::Database raw(db.path().toStdString(), SQLite::OPEN_READWRITE);
        raw.exec(sql.toStdString());
    }

    [[nodiscard]] QString overlayFile(const FrameDetail &frame) const {
        return storage.filePath(*frame.record.frameImagePath);
    }

    [[nodiscard]] QStringList visibleNames() const {
        QStringList names;
        for (const FrameDetail &frame : model.visibleFrames())
            names << frame.record.name;
        return names;
    }

    [[nodiscard]] QStringList loadedNames() const {
        QStringList names;
        for (const FrameDetail &frame : model.frames())
            names << frame.record.name;
        return names;
    }

    [[nodiscard]] qint64 storedFrames() const {
        return db.scalar(QStringLiteral("SELECT count(*) FROM frames"));
    }
};
