#pragma once

#include "Database/Records/CategoryRecord.h"
#include "DesignSystem/Components/PixelAlertLook.h"
#include "Features/FrameSelection/CategoryChipModel.h"
#include "Features/FrameSelection/FrameCarouselModel.h"
#include "Repositories/FrameDetail.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class CategoryRepository;
class FileStore;
class FrameRepository;
class SessionFlowStore;

// The frame step: the categories and frames a customer may choose from, small previews of
// the frames' overlays, the chosen category filter and frame, and the save of the choice,
// after which the session store moves on to the camera. Also tells the screen when the paid
// time ran out while the customer was still choosing. Lives on the GUI thread for one visit
// of the frame screen.
//
// Invariant after every operation: the selection is none or a frame of the filtered list.
class FrameSelectionViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The customer flow builds it with the container's members")

    // The category row: "Semua" and every offered category.
    Q_PROPERTY(CategoryChipModel *chips READ chips CONSTANT)
    // The frames of the chosen category (all when none), newest first, with their previews.
    Q_PROPERTY(FrameCarouselModel *frames READ carouselFrames CONSTANT)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY saveFailedChanged)
    // The chosen category's id; empty for every category.
    Q_PROPERTY(QString categoryId READ categoryIdText NOTIFY categoryIdChanged)
    // The chosen frame's id (empty for none) and its index among `frames` (−1 for none).
    Q_PROPERTY(QString selectedFrameId READ selectedFrameIdText NOTIFY selectedFrameIdChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndexValue NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY canContinueChanged)
    Q_PROPERTY(bool timedOut READ timedOut NOTIFY timedOutChanged)
    // Loaded without a frame on offer: the screen shows only the alert below.
    Q_PROPERTY(bool showsAlert READ showsAlert NOTIFY showsAlertChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY loadFailedChanged)
    Q_PROPERTY(KilapoTones::Tone alertTone READ alertTone NOTIFY loadFailedChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage CONSTANT)
    // The end of the paid time on the wall clock, or undefined.
    Q_PROPERTY(QVariant deadline READ deadlineValue NOTIFY deadlineChanged)
    Q_PROPERTY(QString stepTitle READ stepTitle CONSTANT)
    Q_PROPERTY(QString continueTitle READ continueTitle CONSTANT)
    Q_PROPERTY(QString saveErrorText READ saveErrorText CONSTANT)
    Q_PROPERTY(QString timeUpTitle READ timeUpTitle CONSTANT)
    Q_PROPERTY(QString timeUpMessage READ timeUpMessage CONSTANT)
    Q_PROPERTY(QString restartTitle READ restartTitle CONSTANT)

public:
    // Longest side of an overlay preview; smaller overlays keep their size.
    static constexpr int thumbnailSide = 480;

    // Every collaborator must outlive the view model.
    FrameSelectionViewModel(SessionFlowStore *flow, const CategoryRepository *categories,
                            const FrameRepository *frames, const FileStore *files,
                            QObject *parent = nullptr);
    ~FrameSelectionViewModel() override;

    [[nodiscard]] CategoryChipModel *chips() { return &m_chips; }
    [[nodiscard]] FrameCarouselModel *carouselFrames() { return &m_carousel; }

    // The offered categories (active, with an offered frame) in name order.
    [[nodiscard]] const std::vector<CategoryRecord> &categories() const { return m_categories; }
    // Every frame on offer, newest first.
    [[nodiscard]] const std::vector<FrameDetail> &frames() const { return m_frames; }
    // Overlay previews by frame id; a frame without one is drawn without its overlay.
    [[nodiscard]] const QHash<QString, QImage> &thumbnails() const { return m_thumbnails; }
    // `frames` of the chosen category, in the same order.
    [[nodiscard]] std::vector<FrameDetail> filteredFrames() const;

    [[nodiscard]] bool isLoaded() const { return m_isLoaded; }
    [[nodiscard]] bool loadFailed() const { return m_loadFailed; }
    [[nodiscard]] bool isSaving() const { return m_isSaving; }
    [[nodiscard]] bool saveFailed() const { return m_saveFailed; }
    [[nodiscard]] const std::optional<QString> &categoryId() const { return m_categoryId; }
    [[nodiscard]] QString categoryIdText() const { return m_categoryId.value_or(QString()); }
    [[nodiscard]] const std::optional<QString> &selectedFrameId() const {
        return m_selectedFrameId;
    }
    [[nodiscard]] QString selectedFrameIdText() const {
        return m_selectedFrameId.value_or(QString());
    }
    [[nodiscard]] std::optional<int> selectedIndex() const;
    [[nodiscard]] int selectedIndexValue() const { return selectedIndex().value_or(-1); }
    [[nodiscard]] bool canContinue() const;
    [[nodiscard]] bool timedOut() const;
    [[nodiscard]] bool showsAlert() const { return m_isLoaded && m_frames.empty(); }
    [[nodiscard]] QString alertTitle() const;
    [[nodiscard]] KilapoTones::Tone alertTone() const;
    [[nodiscard]] static QString alertMessage();
    [[nodiscard]] QVariant deadlineValue() const;
    [[nodiscard]] static QString stepTitle();
    [[nodiscard]] static QString continueTitle();
    [[nodiscard]] static QString saveErrorText();
    [[nodiscard]] static QString timeUpTitle();
    [[nodiscard]] static QString timeUpMessage();
    [[nodiscard]] static QString restartTitle();

    // For the customer flow, right after construction: the frame this session already chose.
    void setSelectedFrameId(std::optional<QString> id);

    // Reads categories and frames, checks the selection against them, then decodes the
    // overlay previews; returns once the previews are set. Never fails: a read error leaves
    // both lists empty with loadFailed set.
    QCoro::Task<> load();
    // Saves the chosen frame to the session, which then moves on to the camera; a second
    // call while one waits does nothing.
    QCoro::Task<> submit();

    // For the screen: load() when it is shown, submit() from "Lanjut...".
    Q_INVOKABLE void startLoading();
    Q_INVOKABLE void startSubmit();
    // The category filter by id; empty for every category.
    Q_INVOKABLE void selectCategory(const QString &id);
    void selectCategory(const std::optional<QString> &id);
    // The frame at this index of `frames` (the carousel settled there); out of range: nothing.
    Q_INVOKABLE void select(int index);
    // The selection n places on within `frames`, kept at the ends.
    Q_INVOKABLE void move(int n);
    // The time-up panel's only action: the session store starts over at standby.
    Q_INVOKABLE void restart();

    // An overlay decoded at most thumbnailSide on its longer side; none when it cannot be
    // read. Safe on any thread.
    [[nodiscard]] static std::optional<QImage> thumbnail(const QString &path);

Q_SIGNALS:
    void isLoadedChanged();
    void loadFailedChanged();
    void isSavingChanged();
    void saveFailedChanged();
    void categoryIdChanged();
    void selectedFrameIdChanged();
    void selectedIndexChanged();
    void canContinueChanged();
    void timedOutChanged();
    void showsAlertChanged();
    void deadlineChanged();

private:
    // What the customer may choose from.
    struct Offer {
        std::vector<CategoryRecord> categories;
        std::vector<FrameDetail> frames;
    };

    // The frames of active categories, and the active categories holding at least one of
    // them, each list in the order read. The number of slots does not matter.
    [[nodiscard]] static Offer offerFrom(const std::vector<CategoryRecord> &categories,
                                         const std::vector<FrameDetail> &frames);
    // The end of a load's reads: the offer, or none when a read failed.
    void applyOffer(std::optional<Offer> offer);
    QCoro::Task<> loadThumbnails(quint64 loading);
    [[nodiscard]] const FrameDetail *selectedFrame() const;
    void setThumbnails(QHash<QString, QImage> thumbnails);
    void selectFirstFiltered();
    void setSelection(std::optional<QString> id);
    void setLoaded(bool loaded);
    void setLoadFailed(bool failed);
    void setSaving(bool saving);
    void setSaveFailed(bool failed);
    // Rebuilds the chip and carousel rows from the lists, the filter and the previews.
    void refreshRows();
    // Reports every derived value that differs from what was last reported.
    void refreshDerived();

    SessionFlowStore *m_flow;
    const CategoryRepository *m_categoryRepository;
    const FrameRepository *m_frameRepository;
    const FileStore *m_files;

    std::vector<CategoryRecord> m_categories;
    std::vector<FrameDetail> m_frames;
    QHash<QString, QImage> m_thumbnails;
    bool m_isLoaded = false;
    bool m_loadFailed = false;
    bool m_isSaving = false;
    bool m_saveFailed = false;
    std::optional<QString> m_categoryId;
    std::optional<QString> m_selectedFrameId;

    CategoryChipModel m_chips;
    FrameCarouselModel m_carousel;
    // What was last reported of the derived values.
    int m_reportedIndex = -1;
    bool m_reportedCanContinue = false;
    bool m_reportedTimedOut = false;
    bool m_reportedShowsAlert = false;
    QDateTime m_reportedDeadline;
    // Counts load() calls: only the latest one sets the previews.
    quint64 m_loads = 0;
};
