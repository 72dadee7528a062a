#pragma once

#include "Features/SessionFlow/SessionFlowStore.h"
#include "Features/SessionFlow/SessionState.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

// One customer's session as the result screen's jobs see it. The jobs may end long after the
// customer has gone and the next one has begun, so they never read or write "the store's
// session": they keep a copy of theirs, refreshed from the store only while the store still
// holds that session id, and write to the store only for it. Once the store has moved on the
// copy stays as it last was. Lives on the GUI thread, shared by the view model and its jobs.
class ResultSession : public QObject {
    Q_OBJECT

public:
    // `state` is the session the jobs start for.
    ResultSession(SessionFlowStore *flow, SessionState state);
    ~ResultSession() override;

    [[nodiscard]] const SessionState &state() const { return m_state; }
    [[nodiscard]] const QString &id() const { return m_state.id; }
    // Whether the store still holds this session.
    [[nodiscard]] bool isHeld() const;

    // Each writes the copy, and the store while it holds this session.
    void setRenderedFiles(const std::optional<QString> &composite,
                          const std::optional<QString> &live);
    void setDriveFolder(const QString &folderId);
    // Marks the e-mail as sent before it goes, so a second send cannot start while one is in
    // flight; false (and nothing marked) when it was sent or is on its way.
    [[nodiscard]] bool claimEmail();
    // The e-mail failed: it counts as not sent again.
    void releaseEmail();
    // Marks the delivery as under way in the store while it holds this session, so the
    // walk-away reset waits for it; null once the store has moved on.
    [[nodiscard]] std::unique_ptr<SessionFlowStore::Hold> holdDelivery() const;

Q_SIGNALS:
    // The copy changed.
    void changed();

private:
    void refresh();
    template <typename Change> void write(Change change);

    QPointer<SessionFlowStore> m_flow;
    SessionState m_state;
};
