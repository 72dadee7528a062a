#pragma once

#include "Database/Records/SessionConfigRecord.h"
#include "DesignSystem/Components/PixelAlertLook.h"
#include "Features/Duration/PackageCardListModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class SessionConfigRepository;
class SessionFlowStore;

// The package step: the packages staff set up, three to a page; the customer picks one and
// goes on to pay. Continuing copies the package into the session. Lives as long as the step
// stays in the customer path; its screen loads it each time it is shown.
class DurationViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The customer navigation builds it")
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY loadedChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadedChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY configsChanged)
    Q_PROPERTY(QString selectedId READ selectedIdText NOTIFY selectionChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY selectionChanged)
    Q_PROPERTY(PackageCardListModel *cards READ cards CONSTANT)
    // The notice in place of the cards: loaded, and no package to show.
    Q_PROPERTY(bool showsNotice READ showsNotice NOTIFY loadedChanged)
    Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY loadedChanged)
    Q_PROPERTY(KilapoTones::Tone noticeTone READ noticeTone NOTIFY loadedChanged)
    Q_PROPERTY(QString noticeMessage READ noticeMessage CONSTANT)
    Q_PROPERTY(QString cardEyebrow READ cardEyebrow CONSTANT)
    Q_PROPERTY(QString cardNote READ cardNote CONSTANT)
    Q_PROPERTY(QString stepTitle READ stepTitle CONSTANT)

public:
    static constexpr int pageSize = 3;

    // Both must outlive the model. Starts with the session's package selected, if any.
    DurationViewModel(SessionFlowStore *flow, const SessionConfigRepository *repository,
                      QObject *parent = nullptr);

    [[nodiscard]] const std::vector<SessionConfigRecord> &configs() const { return m_configs; }
    [[nodiscard]] bool isLoaded() const { return m_isLoaded; }
    [[nodiscard]] bool loadFailed() const { return m_loadFailed; }
    [[nodiscard]] int page() const { return m_page; }
    // Pages outside 0 … the last page are refused.
    void setPage(int page);
    [[nodiscard]] int pageCount() const;
    [[nodiscard]] int lastPage() const { return pageCount() - 1; }
    [[nodiscard]] const std::optional<QString> &selectedId() const { return m_selectedId; }
    [[nodiscard]] QString selectedIdText() const { return m_selectedId.value_or(QString()); }
    [[nodiscard]] std::vector<SessionConfigRecord> visibleConfigs() const;
    [[nodiscard]] bool canContinue() const;
    [[nodiscard]] PackageCardListModel *cards() { return &m_cards; }

    [[nodiscard]] bool showsNotice() const { return m_isLoaded && m_configs.empty(); }
    [[nodiscard]] QString noticeTitle() const;
    [[nodiscard]] KilapoTone noticeTone() const;
    [[nodiscard]] static QString noticeMessage();
    [[nodiscard]] static QString cardEyebrow();
    [[nodiscard]] static QString cardNote();
    [[nodiscard]] static QString stepTitle();

    // Reads the packages anew; never fails (a failed read shows the notice).
    QCoro::Task<> load();
    // The screen's load each time it is shown; the model may go while it runs.
    Q_INVOKABLE void startLoading();
    // Selects the package with that id; the page and the session stay as they are.
    Q_INVOKABLE void select(const QString &id);
    // Copies the selected package into the session and goes on to payment.
    Q_INVOKABLE void confirmSelection();

Q_SIGNALS:
    void loadedChanged();
    void pageChanged();
    void configsChanged();
    void selectionChanged();

private:
    void finishLoad(std::optional<std::vector<SessionConfigRecord>> configs);
    [[nodiscard]] std::optional<int> selectedIndex() const;
    void refreshCards();

    QPointer<SessionFlowStore> m_flow;
    const SessionConfigRepository *m_repository;
    std::vector<SessionConfigRecord> m_configs;
    bool m_isLoaded = false;
    bool m_loadFailed = false;
    int m_page = 0;
    std::optional<QString> m_selectedId;
    PackageCardListModel m_cards;
};
