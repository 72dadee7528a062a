#pragma once

#include "Database/Sql.h"
#include "Features/Review/ReviewViewModel.h"
#include "Repositories/FrameRepository.h"
#include "Services/Camera/FakeCamera.h"
#include "Services/Storage/FileStore.h"
#include "support/SessionFlowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>
#include <optional>

// The review step over a real temporary database and storage folder: a frame with an
// overlay file, a session walked through capture with one of the fake camera's JPEG stills
// and a clip file for every slot, and the view model the review screen would hold.
struct ReviewFixture : SessionFlowFixture {
    QTemporaryDir storage;
    FileStore files{storage.path()};
    FrameRepository frames{db.pool()};
    std::unique_ptr<ReviewViewModel> model;

    // A frame of `size` pixels whose slots are stacked columns of equal height, with an
    // overlay PNG of the frame's size when asked.
    QString addReviewFrame(int slotCount, bool withOverlay = true, QSize size = QSize(1200, 1800)) {
        const QString category = Sql::newId();
        db.exec(
            QStringLiteral("INSERT INTO categories (id, name) VALUES ('%1', '%1')").arg(category));
        FrameDetail detail;
        detail.record = {Sql::newId(),
                         QStringLiteral("Ceria"),
                         category,
                         size.width(),
                         size.height(),
                         std::nullopt,
                         QDateTime::currentDateTimeUtc(),
                         QDateTime::currentDateTimeUtc()};
        if (withOverlay) {
            const QString relative = QStringLiteral("frames/%1.png").arg(detail.record.id);
            QImage overlay(size, QImage::Format_ARGB32);
            overlay.fill(QColor(0, 0, 0, 0));
            QDir(storage.path()).mkpath(QStringLiteral("frames"));
            if (!overlay.save(storage.filePath(relative), "PNG"))
                qFatal("cannot write the overlay");
            detail.record.frameImagePath = relative;
        }
        const double height = 0.9 / std::max(slotCount, 1);
        for (int i = 0; i < slotCount; ++i)
            detail.slots.push_back(
                {QUuid::createUuid(), {0.1, 0.05 + i * height, 0.8, height * 0.9, 0}, {}});
        const auto saved = await(frames.saveWithSlots(detail));
        if (!saved)
            qFatal("cannot save frame: %s", qPrintable(saved.error().message));
        return detail.record.id;
    }

    // A new session at review on a new frame of `size` pixels with `slotCount` slots, each
    // holding a photo and a clip, and its view model (not loaded).
    void atReview(int slotCount = 2, bool withOverlay = true, QSize size = QSize(1200, 1800)) {
        frame = addReviewFrame(slotCount, withOverlay, size);
        walkTo(SessionStep::capture);
        for (int slot = 0; slot < slotCount; ++slot) {
            const QString photo = photoFile(slot);
            const QString clip = clipFile(slot);
            QDir().mkpath(QFileInfo(photo).path());
            if (!FakeCamera::stillImage(slot).save(photo, "JPEG", 90))
                qFatal("cannot write %s", qPrintable(photo));
            QFile clipOut(clip);
            if (!clipOut.open(QIODevice::WriteOnly) || clipOut.write("clip") != 4)
                qFatal("cannot write %s", qPrintable(clip));
            await(store.setPhoto(photo, clip, slot));
        }
        store.advance(SessionStep::capture);
        if (!isAt(SessionStep::review))
            qFatal("the session did not reach review");
        makeModel();
    }

    void makeModel() { model = std::make_unique<ReviewViewModel>(&store, &frames, &files); }
    void load() { await(model->load()); }

    [[nodiscard]] QString photoFile(int slot) const {
        return files.rawPhotoPath(sessionId(), slot);
    }
    [[nodiscard]] QString clipFile(int slot) const { return files.liveClipPath(sessionId(), slot); }

    // Runs the session's clock to its deadline.
    void runOutOfTime() {
        clock->advance(std::chrono::duration_cast<std::chrono::milliseconds>(
            *store.state()->deadline - clock->now()));
    }
};
