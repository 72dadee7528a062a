#pragma once

#include "Database/Sql.h"
#include "Features/FrameSelection/FrameSelectionViewModel.h"
#include "Repositories/CategoryRepository.h"
#include "Repositories/FrameRepository.h"
#include "Services/Storage/FileStore.h"
#include "support/SessionFlowFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

// The frame step over a real temporary database and storage folder: categories and frames
// a test adds (each new frame newer than the last), a session walked to the frame step, and
// the view model the frame screen would hold.
struct FrameSelectionFixture : SessionFlowFixture {
    QTemporaryDir storage;
    FileStore files{storage.path()};
    CategoryRepository categories{db.pool()};
    FrameRepository frames{db.pool()};
    std::unique_ptr<FrameSelectionViewModel> model;
    int framesAdded = 0;

    // The session store's own sample frame is not part of any test's offer.
    FrameSelectionFixture() {
        db.exec(QStringLiteral("DELETE FROM frames"));
        db.exec(QStringLiteral("DELETE FROM categories"));
    }

    QString addCategory(const QString &name, bool archived = false) const {
        const QString id = Sql::newId();
        db.exec(QStringLiteral("INSERT INTO categories (id, name, archived_at) VALUES "
                               "('%1', '%2', %3)")
                    .arg(id, name,
                         archived ? QStringLiteral("'2024-02-01 00:00:00.000'")
                                  : QStringLiteral("NULL")));
        return id;
    }

    // A frame of 1200 × 1800 pixels with `slotCount` slots (the first with `clones` clones),
    // created after every frame added before it.
    QString addFrame(const QString &name, const QString &categoryId, int slotCount = 1,
                     std::optional<QString> overlayPath = std::nullopt, int clones = 0) {
        const QDateTime created =
            QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC).addSecs(++framesAdded);
        FrameDetail detail;
        detail.record = {Sql::newId(), name, categoryId, 1200, 1800, overlayPath, created, created};
        for (int i = 0; i < slotCount; ++i) {
            FrameSlotLayout slot{QUuid::createUuid(), {0.1, 0.05 + 0.3 * i, 0.8, 0.25, 0}, {}};
            for (int c = 0; i == 0 && c < clones; ++c)
                slot.clones.push_back({QUuid::createUuid(), {0.5, 0.5, 0.2, 0.2, 0}});
            detail.slots.push_back(slot);
        }
        const auto saved = await(frames.saveWithSlots(detail));
        if (!saved)
            qFatal("cannot save frame: %s", qPrintable(saved.error().message));
        return detail.record.id;
    }

    // A PNG of that size under frames/ in the storage root; answers its relative path.
    QString writeOverlay(const QString &name, QSize size) const {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor(255, 120, 0, 128));
        const QString relative = QStringLiteral("frames/%1.png").arg(name);
        QDir(storage.path()).mkpath(QStringLiteral("frames"));
        if (!image.save(storage.filePath(relative), "PNG"))
            qFatal("cannot write overlay %s", qPrintable(relative));
        return relative;
    }

    // A session at the frame step and a new view model for it, as the customer flow builds
    // it: the frame this session already chose is preselected.
    void atFrame() {
        walkTo(SessionStep::frame);
        makeModel();
    }

    void makeModel() {
        model = std::make_unique<FrameSelectionViewModel>(&store, &categories, &frames, &files);
        model->setSelectedFrameId(store.state() ? store.state()->frameId : std::nullopt);
    }

    void load() { await(model->load()); }

    [[nodiscard]] static QStringList names(const std::vector<FrameDetail> &list) {
        QStringList names;
        for (const FrameDetail &frame : list)
            names << frame.record.name;
        return names;
    }
    [[nodiscard]] static QStringList names(const std::vector<CategoryRecord> &list) {
        QStringList names;
        for (const CategoryRecord &category : list)
            names << category.name;
        return names;
    }

    // The chosen frame's name; empty when nothing offered is chosen.
    [[nodiscard]] QString selectedName() const {
        for (const FrameDetail &frame : model->frames()) {
            if (model->selectedFrameId() == frame.record.id)
                return frame.record.name;
        }
        return {};
    }

    // The frame id of the offered frame with this name; empty when there is none.
    [[nodiscard]] QString frameId(const QString &name) const {
        for (const FrameDetail &frame : model->frames()) {
            if (frame.record.name == name)
                return frame.record.id;
        }
        return {};
    }
};
