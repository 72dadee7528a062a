#pragma once

#include "Features/Capture/CaptureViewModel.h"
#include "Platform/FakeSystemSettings.h"
#include "Repositories/FrameRepository.h"
#include "Services/Storage/FileStore.h"
#include "support/ScriptedCamera.h"
#include "support/SessionFlowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <vector>

// A capture step over a real temporary database and storage folder, the session store's
// virtual clock and the scripted fake camera: a session walked to capture with a frame of
// the slots a test gives, and the view model the capture screen would hold.
struct CaptureFixture : SessionFlowFixture {
    static constexpr int frameWidth = 1200;
    static constexpr int frameHeight = 1800;

    QTemporaryDir storage;
    FileStore files{storage.path()};
    FrameRepository frames{db.pool()};
    ScriptedCamera camera;
    FakeSystemSettings settings;
    std::unique_ptr<CaptureViewModel> model;

    // Three slots; the middle one is 600 × 300 pixels of the frame.
    static std::vector<SlotGeometry> threeSlots() {
        return {{0.1, 0.05, 0.8, 0.25, 0},
                {0.25, 0.35, 0.5, 300.0 / frameHeight, 0},
                {0.1, 0.6, 0.8, 0.35, 5}};
    }

    // A frame of 1200 × 1800 pixels with these slots, and the overlay path it names when
    // one is given (the file is the test's).
    QString addFrameWithSlots(const std::vector<SlotGeometry> &geometries,
                              std::optional<QString> overlayPath = std::nullopt) {
        const QString category = Sql::newId();
        db.exec(
            QStringLiteral("INSERT INTO categories (id, name) VALUES ('%1', '%1')").arg(category));
        FrameDetail detail;
        detail.record = {Sql::newId(),
                         QStringLiteral("Ceria"),
                         category,
                         frameWidth,
                         frameHeight,
                         overlayPath,
                         QDateTime::currentDateTimeUtc(),
                         QDateTime::currentDateTimeUtc()};
        for (const SlotGeometry &geometry : geometries)
            detail.slots.push_back({QUuid::createUuid(), geometry, {}});
        const auto saved = await(frames.saveWithSlots(detail));
        if (!saved)
            qFatal("cannot save frame: %s", qPrintable(saved.error().message));
        return detail.record.id;
    }

    // A new session at capture with a frame of these slots, and its view model (not
    // started).
    void atCapture(const std::vector<SlotGeometry> &geometries,
                   std::optional<QString> overlayPath = std::nullopt) {
        frame = addFrameWithSlots(geometries, overlayPath);
        walkTo(SessionStep::capture);
        model = std::make_unique<CaptureViewModel>(&store, &frames, &files, &camera, &settings);
    }

    void start() { await(model->start()); }

    [[nodiscard]] QString photoFile(int slot) const {
        return files.rawPhotoPath(sessionId(), slot);
    }
    [[nodiscard]] QString clipFile(int slot) const { return files.liveClipPath(sessionId(), slot); }

    // Wakes every wait that is due within `step`; the session timer is one of them.
    void advance(std::chrono::milliseconds step) { clock->advance(step); }

    // The five seconds of a countdown, one at a time.
    void runCountdown() {
        for (int k = 0; k < 5; ++k)
            advance(std::chrono::seconds(1));
    }

    // The session timer's wake plus the shot's own.
    [[nodiscard]] bool shotIsHolding() const {
        return model->isFlashing() && clock->pendingWakes() == 2;
    }

    // One shot from the shutter to the end of its hold; false when it did not get there.
    [[nodiscard]] bool takeShot() {
        model->shoot();
        if (!model->countdown())
            return false;
        runCountdown();
        if (!QTest::qWaitFor([this] { return shotIsHolding(); }, 10000))
            return false;
        advance(std::chrono::milliseconds(900));
        return !model->isBusy() && !model->captureFailed();
    }

    // How long until the session's time runs out.
    [[nodiscard]] std::chrono::milliseconds timeLeft() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(*store.state()->deadline -
                                                                     clock->now());
    }

    static void writeJpeg(const QString &path, QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QDir().mkpath(QFileInfo(path).path());
        if (!image.save(path, "JPEG", 90))
            qFatal("cannot write %s", qPrintable(path));
    }
};
