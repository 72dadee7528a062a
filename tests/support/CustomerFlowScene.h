#pragma once

#include "support/CustomerBooth.h"
#include "support/ObjectNames.h"
#include "support/QuickScene.h"
#include "support/SessionFlowFixture.h"

#include <QDateTime>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

// The customer flow on the booth's real container and screen factory, with the backend's
// answers the flow's tests script.
namespace CustomerFlowScene {

const QByteArray flowQml = R"QML(
import QtQuick
import Kilapo.Features.SessionFlow
CustomerFlowView {}
)QML";

namespace Flow = ObjectNames::SessionFlow;
using Response = FakeBackendServer::Response;

const QString payPath = QStringLiteral("/api/__internal__/kilapo/pay");
const QString checkPath = QStringLiteral("/api/__internal__/kilapo/transaction/check");

// The backend's answer to a payment request, with a window of `windowSeconds` from the
// moment it answers: dated when the test scripts it, the window would shrink by however long
// the booth takes to get to its payment.
inline FakeBackendServer::Handler created(int windowSeconds) {
    return [windowSeconds](const FakeBackendServer::Request &) {
        const QString expiresAt = QDateTime::currentDateTimeUtc()
                                      .addSecs(windowSeconds)
                                      .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
        return Response::json(
            200, QJsonObject{{"paymentTransactionId", "tx-1"},
                             {"status", "PENDING"},
                             {"amount", 35000},
                             {"qrCode", "00020101021226590013ID.CO.QRIS.WWW0215ID10200000000"},
                             {"expiresAt", expiresAt}});
    };
}

inline Response paymentStatus(const QByteArray &word) {
    return Response::json(200, QJsonObject{{"id", "tx-1"}, {"status", QString::fromLatin1(word)}});
}

// The customer flow on the booth's real container and screen factory.
struct FlowScene {
    CustomerBooth booth;
    CustomerScreenFactory factory{booth.container.get()};
    QuickScene scene;
    QQuickItem *view = nullptr;

    bool load() {
        view = scene.load(flowQml, {{QStringLiteral("screens"),
                                     QVariant::fromValue(static_cast<QObject *>(&factory))}});
        if (!view)
            qWarning("%s", qPrintable(scene.errorString()));
        return view != nullptr;
    }

    [[nodiscard]] QQuickItem *stack() const {
        return scene.find(QLatin1String(Flow::customerStack));
    }
    [[nodiscard]] int depth() const { return stack()->property("depth").toInt(); }
    [[nodiscard]] bool busy() const { return stack()->property("busy").toBool(); }

    // The stack's entry at `index` (0 is standby).
    [[nodiscard]] QQuickItem *entry(int index) const {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(stack(), "get", Q_RETURN_ARG(QQuickItem *, item),
                                  Q_ARG(int, index));
        return item;
    }
    [[nodiscard]] QQuickItem *top() const { return entry(depth() - 1); }
    [[nodiscard]] QObject *topModel() const {
        QQuickItem *item = top();
        return item ? item->property("model").value<QObject *>() : nullptr;
    }
    // The steps the stack shows above standby, bottom first.
    [[nodiscard]] QList<SessionStep> shownSteps() const {
        QList<SessionStep> steps;
        for (int i = 1; i < depth(); ++i)
            steps.append(static_cast<SessionStep>(entry(i)->property("step").toInt()));
        return steps;
    }
    // The stack shows exactly the store's path, at rest.
    [[nodiscard]] bool followsPath() const { return !busy() && shownSteps() == booth.store.path(); }
    // The named item inside the screen on top, at rest and fully shown.
    [[nodiscard]] bool topShows(const char *name) const {
        QQuickItem *item = top();
        if (!item || busy() || !item->isVisible() || item->opacity() < 1)
            return false;
        if (item->objectName() == QLatin1String(name))
            return true;
        return item->findChild<QQuickItem *>(QLatin1String(name)) != nullptr;
    }

    void tapAt(QPoint point) { QTest::mouseClick(scene.window(), Qt::LeftButton, {}, point); }

    // The customer's moves past the review: the result, the extra-prints offer, their
    // payment (one print asked for) and the rating.
    void walkPast(SessionStep target) {
        if (target == SessionStep::frame) {
            booth.walkTo(target);
            return;
        }
        booth.walkTo(SessionStep::review);
        if (!await(booth.store.finishReview()))
            qFatal("the review was not recorded");
        if (target == SessionStep::result)
            return;
        booth.store.advance(SessionStep::result);
        if (target == SessionStep::extraPayment) {
            if (!await(booth.store.requestExtraPrint(1)))
                qFatal("the extra print was not asked for");
        } else if (target == SessionStep::rating) {
            booth.store.declineExtraPrint();
        }
        if (!booth.isAt(target))
            qFatal("cannot walk the session to step %d", ordinal(target));
    }

    // Counts every completion written to a session's row.
    void countCompletions() const {
        booth.db.exec(QStringLiteral("CREATE TABLE completions (session_id TEXT)"));
        booth.db.exec(QStringLiteral(
            "CREATE TRIGGER count_completions AFTER UPDATE OF completed_at ON sessions "
            "WHEN NEW.completed_at IS NOT NULL "
            "BEGIN INSERT INTO completions VALUES (NEW.id); END"));
    }
    [[nodiscard]] qint64 completions(const QString &session) const {
        return booth.db.scalar(
            QStringLiteral("SELECT COUNT(*) FROM completions WHERE session_id = '%1'")
                .arg(session));
    }
    [[nodiscard]] QString column(const QString &session, const QString &name) const {
        return booth.db.text(
            QStringLiteral("SELECT %1 FROM sessions WHERE id = '%2'").arg(name, session));
    }
};

} // namespace CustomerFlowScene
