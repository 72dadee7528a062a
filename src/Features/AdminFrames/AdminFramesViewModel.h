#pragma once

#include "Database/DatabaseError.h"
#include "Database/Records/CategoryRecord.h"
#include "Features/AdminFrames/FrameCardListModel.h"
#include "Features/AdminFrames/FrameSort.h"
#include "Features/FrameDesigner/FrameDesignerViewModel.h"
#include "Repositories/FrameDetail.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class CategoryRepository;
class FileStore;
class FrameRepository;

// The admin "Frames" page: every frame with its slots, every category, the decoded overlay
// of each frame for the cards, the search and the order of the grid; and the page's flow
// around them: the new-frame sheet, the category alert, the delete confirmation and which
// frame the designer has open.
//
// Loads are not serialised; the last to finish wins. Create and delete outlive the page:
// their database work and file removal finish even when the page has gone.
//
// A creation belongs to the sheet it started from: while it runs the sheet takes no second
// one, and when that sheet has closed before it ends, its frame only shows in the grid, so
// a later sheet closed with "Cancel" never opens it.
class AdminFramesViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the admin page factory")

    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    // Empty while there is no error line.
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(FrameSorts::Sort sort READ sort WRITE setSort NOTIFY sortChanged)
    Q_PROPERTY(QString sortTitle READ sortTitle NOTIFY sortChanged)
    // {title, value} per order, in menu order.
    Q_PROPERTY(QVariantList sortOptions READ sortOptions CONSTANT)
    Q_PROPERTY(bool isFiltering READ isFiltering NOTIFY visibleFramesChanged)
    // "<visible> of <all>".
    Q_PROPERTY(QString filterCount READ filterCount NOTIFY visibleFramesChanged)
    Q_PROPERTY(bool hasFrames READ hasFrames NOTIFY framesChanged)
    Q_PROPERTY(bool hasVisibleFrames READ hasVisibleFrames NOTIFY visibleFramesChanged)
    Q_PROPERTY(FrameCardListModel *cards READ cards CONSTANT)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY categoriesChanged)
    Q_PROPERTY(QString noMatchMessage READ noMatchMessage NOTIFY searchTextChanged)

    // The new-frame sheet.
    Q_PROPERTY(bool showsNewFrame READ showsNewFrame NOTIFY showsNewFrameChanged)
    Q_PROPERTY(bool showsNeedsCategory READ showsNeedsCategory NOTIFY showsNeedsCategoryChanged)
    Q_PROPERTY(QString sheetName READ sheetName WRITE setSheetName NOTIFY sheetChanged)
    Q_PROPERTY(
        QString sheetCategoryId READ sheetCategoryId WRITE setSheetCategoryId NOTIFY sheetChanged)
    // {id, name, entryTitle} of the categories the sheet offers, as they were when it opened.
    Q_PROPERTY(QVariantList sheetCategories READ sheetCategories NOTIFY sheetChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY sheetChanged)
    Q_PROPERTY(bool isCreating READ isCreating NOTIFY sheetChanged)
    // null while the sheet shows no error line.
    Q_PROPERTY(QVariant sheetErrorMessage READ sheetErrorMessage NOTIFY sheetChanged)

    // The designer and the delete confirmation.
    Q_PROPERTY(bool isDesigning READ isDesigning NOTIFY designingChanged)
    Q_PROPERTY(QString designingName READ designingName NOTIFY designingChanged)
    // {id, name, entryTitle} of the categories the designer's picker offers: the active ones
    // and the open frame's own, in name order.
    Q_PROPERTY(QVariantList designerCategories READ designerCategories NOTIFY designingChanged)
    Q_PROPERTY(bool isConfirmingDelete READ isConfirmingDelete NOTIFY deletingChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY deletingChanged)

public:
    // The repositories and the file store must outlive the model (and its create and
    // delete, which run on after the page has gone).
    AdminFramesViewModel(const FrameRepository *frames, const CategoryRepository *categories,
                         const FileStore *files, QObject *parent = nullptr);
    ~AdminFramesViewModel() override;

    static QString readFailedMessage();
    static QString deleteFailedMessage(const QString &frameName);
    static QString createFailedMessage();

    [[nodiscard]] const std::vector<FrameDetail> &frames() const { return m_frames; }
    [[nodiscard]] const std::vector<CategoryRecord> &categories() const { return m_categories; }
    [[nodiscard]] const QHash<QString, QImage> &overlays() const { return m_overlays; }
    [[nodiscard]] bool isLoaded() const { return m_isLoaded; }
    [[nodiscard]] const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    [[nodiscard]] QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    [[nodiscard]] bool hasError() const { return m_errorMessage.has_value(); }
    [[nodiscard]] QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    [[nodiscard]] FrameSort sort() const { return m_sort; }
    void setSort(FrameSort sort);
    [[nodiscard]] QString sortTitle() const { return title(m_sort); }
    [[nodiscard]] QVariantList sortOptions() const;

    // The frames whose name holds the trimmed search text (case and accents ignored),
    // in the order of `sort`; equal frames keep the load's order.
    [[nodiscard]] std::vector<FrameDetail> visibleFrames() const;
    [[nodiscard]] std::vector<CategoryRecord> activeCategories() const;
    [[nodiscard]] bool isFiltering() const;
    [[nodiscard]] QString filterCount() const;
    [[nodiscard]] bool hasFrames() const { return !m_frames.empty(); }
    [[nodiscard]] bool hasVisibleFrames() const { return m_cards.count() > 0; }
    [[nodiscard]] FrameCardListModel *cards() { return &m_cards; }
    [[nodiscard]] QString emptyMessage() const;
    [[nodiscard]] QString noMatchMessage() const;
    // "–" when no category has the id; archived ones are found too.
    [[nodiscard]] QString categoryName(const QString &id) const;
    [[nodiscard]] std::optional<CategoryRecord> category(const QString &id) const;

    // Whether `name` holds `query` ignoring case and accents; an empty query is held by all.
    [[nodiscard]] static bool nameContains(const QString &name, const QString &query);

    // Reads frames and categories, then decodes the overlays off the GUI thread. A failure
    // keeps what was shown and sets the error line; either way the page is loaded after.
    QCoro::Task<> runLoad();
    Q_INVOKABLE void load();

    // Stores a new empty 1200 × 1200 frame with the trimmed name, then reloads; answers the
    // frame as built. A failed store changes nothing; a failed reload only shows its line.
    QCoro::Task<DbResult<FrameDetail>> createFrame(QString name, QString categoryId);
    // Deletes the frame, then its overlay file, then reloads; a refused delete keeps the file
    // and shows "Couldn't delete …".
    QCoro::Task<> deleteFrame(FrameDetail frame);

    // The filter card's "Reset" and the no-match state's "Clear filters".
    Q_INVOKABLE void resetFilters();

    // "New frame": the sheet, or the alert when no category is active.
    Q_INVOKABLE void newFrame();
    Q_INVOKABLE void dismissNeedsCategory();
    [[nodiscard]] bool showsNewFrame() const { return m_showsNewFrame; }
    [[nodiscard]] bool showsNeedsCategory() const { return m_showsNeedsCategory; }
    [[nodiscard]] QString sheetName() const { return m_sheetName; }
    void setSheetName(const QString &name);
    [[nodiscard]] QString sheetCategoryId() const { return m_sheetCategoryId; }
    void setSheetCategoryId(const QString &id);
    [[nodiscard]] QVariantList sheetCategories() const;
    [[nodiscard]] bool canCreate() const;
    [[nodiscard]] bool isCreating() const { return m_isCreating; }
    [[nodiscard]] QVariant sheetErrorMessage() const;
    // The sheet's primary action; does nothing while its creation runs or the inputs are not
    // valid.
    Q_INVOKABLE void create();
    // The sheet has closed, whichever way: the designer opens on the frame it created, if any.
    Q_INVOKABLE void sheetClosed();

    [[nodiscard]] bool isDesigning() const { return m_designing.has_value(); }
    [[nodiscard]] const std::optional<FrameDetail> &designing() const { return m_designing; }
    [[nodiscard]] QString designingName() const;
    [[nodiscard]] QVariantList designerCategories() const;
    Q_INVOKABLE void edit(const QString &frameId);
    // A designer model on the open frame and its overlay, owned by `owner`; null when no
    // frame is open.
    Q_INVOKABLE FrameDesignerViewModel *makeDesignerModel(QObject *owner) const;
    // The designer has closed: the page reloads.
    Q_INVOKABLE void closeDesigner();

    [[nodiscard]] bool isConfirmingDelete() const { return m_deleting.has_value(); }
    [[nodiscard]] QString deleteMessage() const;
    Q_INVOKABLE void requestDelete(const QString &frameId);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();

Q_SIGNALS:
    void framesChanged();
    void categoriesChanged();
    void overlaysChanged();
    void isLoadedChanged();
    void errorMessageChanged();
    void searchTextChanged();
    void sortChanged();
    void visibleFramesChanged();
    void showsNewFrameChanged();
    void showsNeedsCategoryChanged();
    void sheetChanged();
    void designingChanged();
    void deletingChanged();

private:
    void apply(std::vector<FrameDetail> frames, std::vector<CategoryRecord> categories,
               QHash<QString, QImage> overlays);
    void setLoaded();
    void setErrorMessage(std::optional<QString> message);
    void refreshCards();
    [[nodiscard]] std::optional<FrameDetail> frameWithId(const QString &id) const;
    QCoro::Task<> runSheetCreate(quint64 sheet, QString name, QString categoryId);
    void setCreating(bool creating);
    void setShowsNewFrame(bool shows);
    void setDesigning(std::optional<FrameDetail> frame);

    std::vector<FrameDetail> m_frames;
    std::vector<CategoryRecord> m_categories;
    QHash<QString, QImage> m_overlays;
    bool m_isLoaded = false;
    std::optional<QString> m_errorMessage;
    QString m_searchText;
    FrameSort m_sort = FrameSort::Newest;
    const FrameRepository *m_frameRepository;
    const CategoryRepository *m_categoryRepository;
    const FileStore *m_files;

    FrameCardListModel m_cards;

    bool m_showsNewFrame = false;
    bool m_showsNeedsCategory = false;
    QString m_sheetName;
    QString m_sheetCategoryId;
    std::vector<CategoryRecord> m_sheetCategories;
    bool m_isCreating = false;
    std::optional<QString> m_sheetError;
    // Bumped when a sheet opens or closes, so a creation only reports to its own sheet.
    quint64 m_sheet = 0;
    std::optional<FrameDetail> m_pendingDesign;
    std::optional<FrameDetail> m_designing;
    std::optional<FrameDetail> m_deleting;
};
