#pragma once

#include "Database/Sql.h"
#include "Features/FrameDesigner/FrameDesignerViewModel.h"
#include "Repositories/CategoryRepository.h"
#include "Repositories/FrameRepository.h"
#include "Services/Storage/FileStore.h"
#include "support/TestDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

// A stored frame with its overlay file, and a designer model opened on it, over a real
// database and storage folder.
struct FrameDesignerFixture {
    TestDatabase db;
    QTemporaryDir storage;
    CategoryRepository categories{db.pool()};
    FrameRepository frames{db.pool()};
    FileStore files{storage.path()};
    FrameDetail opened;
    std::unique_ptr<FrameDesignerViewModel> model;

    static inline const QDateTime created{QDate(2024, 5, 2), QTime(8, 0), Qt::UTC};

    // Image bytes in `format` ("png", "jpg") of a picture `size` large; with `alpha` the
    // picture has an alpha channel (every pixel still opaque).
    static QByteArray imageBytes(QSize size, const char *format, bool alpha = false,
                                 QColor colour = QColor(0x3d, 0x7a, 0xc8)) {
        QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

    // Writes `bytes` to a new file at `path`; false when it cannot.
    [[nodiscard]] static bool writeFile(const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    static FrameSlotLayout slot(SlotGeometry geometry, std::vector<SlotGeometry> clones = {}) {
        FrameSlotLayout layout{QUuid::createUuid(), geometry, {}};
        for (const SlotGeometry &clone : clones)
            layout.clones.push_back({QUuid::createUuid(), clone});
        return layout;
    }

    // Stores a 1200 × 1800 frame with `slots` and, when `withOverlay`, an overlay file at
    // frames/<id>.png, then opens the model on it.
    explicit FrameDesignerFixture(std::vector<FrameSlotLayout> slots = {},
                                  bool withOverlay = true) {
        const QString categoryId = await(categories.add(QStringLiteral("Wedding"))).value().id;
        const QString id = Sql::newId();
        std::optional<QString> overlayPath;
        if (withOverlay) {
            overlayPath = QStringLiteral("frames/") + id + QStringLiteral(".png");
            QDir(storage.path()).mkpath(QStringLiteral("frames"));
            QFile file(storage.filePath(*overlayPath));
            file.open(QIODevice::WriteOnly);
            file.write(imageBytes({1200, 1800}, "png", true));
        }
        opened = FrameDetail{FrameRecord{id, QStringLiteral("Classic strip"), categoryId, 1200,
                                         1800, overlayPath, created, created},
                             std::move(slots)};
        if (!await(frames.saveWithSlots(opened)))
            qFatal("cannot store the frame");
        open();
    }

    void open() {
        QImage overlay;
        if (opened.record.frameImagePath)
            overlay.load(storage.filePath(*opened.record.frameImagePath));
        model = std::make_unique<FrameDesignerViewModel>(opened, overlay, &frames, &files);
    }

    [[nodiscard]] QString overlayFile() const {
        return storage.filePath(QStringLiteral("frames/") + opened.record.id +
                                QStringLiteral(".png"));
    }

    [[nodiscard]] QByteArray overlayBytes() const {
        QFile file(overlayFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every entry of frames/, hidden ones included.
    [[nodiscard]] QStringList framesFolder() const {
        return QDir(storage.filePath(QStringLiteral("frames")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    [[nodiscard]] FrameDetail stored() const {
        return await(frames.findWithSlots(opened.record.id)).value().value();
    }
};
