#pragma once

#include "DesignSystem/Foundations/KilapoFonts.h"
#include "Features/Payment/PaymentViewModel.h"
#include "Services/Backend/BackendCredentialsStore.h"
#include "Services/Backend/KilapoAPIClient.h"
#include "Services/Backend/PaymentService.h"
#include "support/AdminAuthFixture.h"
#include "support/FakeBackendServer.h"
#include "support/ObjectNames.h"
#include "support/QuickScene.h"
#include "support/SessionFlowFixture.h"

#include <QDateTime>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

#include <memory>
#include <optional>

// The payment screen over the real payment model: a session walked to its payment step on a
// virtual clock and a temporary database, the payment service over a scripted local backend,
// and the admin service for the staff unlock.
struct PaymentScreenFixture {
    using Response = FakeBackendServer::Response;
    using Phase = PaymentViewModel::Phase;

    static inline const QString payPath = QStringLiteral("/api/__internal__/kilapo/pay");
    static inline const QString checkPath =
        QStringLiteral("/api/__internal__/kilapo/transaction/check");
    static inline const QString payload =
        QStringLiteral("00020101021226590013ID.CO.QRIS.WWW0215ID10200000000KILAPO");

    SessionFlowFixture f;
    FakeBackendServer server;
    KilapoAPIClient client{server.baseUrl()};
    BackendCredentialsStore credentials;
    PaymentService payments{client, credentials};
    AdminAuthFixture admin;
    std::unique_ptr<PaymentViewModel> model;
    std::unique_ptr<QuickScene> scene = std::make_unique<QuickScene>();
    QQuickItem *view = nullptr;

    // The backend's answer to a payment request; without `windowSeconds` it names no expiry,
    // so the window is the full 300 seconds.
    static Response created(qint64 amount, std::optional<int> windowSeconds = std::nullopt) {
        QJsonObject answer{{"paymentTransactionId", "tx-1"},
                           {"status", "PENDING"},
                           {"amount", amount},
                           {"qrCode", payload}};
        if (windowSeconds)
            answer.insert("expiresAt", QDateTime::currentDateTimeUtc()
                                           .addSecs(*windowSeconds)
                                           .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
        return Response::json(200, answer);
    }

    static Response status(const char *word) {
        return Response::json(200, QJsonObject{{"id", "tx-1"}, {"status", word}});
    }

    explicit PaymentScreenFixture(PaymentPurpose purpose) {
        credentials.setCurrent(BackendCredentials{"booth-7", "ak_live_5f2c9e"});
        f.walkTo(purpose == PaymentPurpose::Session ? SessionStep::payment
                                                    : SessionStep::extraPayment);
        model = std::make_unique<PaymentViewModel>(&f.store, &payments, purpose, &admin.auth);
    }

    // Shows the screen, which starts the model's loop.
    bool show() {
        static const QByteArray qml = R"QML(
import QtQuick
import Kilapo.Features.Payment
PaymentView {}
)QML";
        view = scene->load(qml, {{QStringLiteral("model"),
                                  QVariant::fromValue(static_cast<QObject *>(model.get()))}});
        if (!view)
            qWarning("%s", qPrintable(scene->errorString()));
        return view != nullptr;
    }

    // Shows the screen and waits for the QR code.
    bool showQr() {
        return show() && QTest::qWaitFor([&] { return model->phase() != Phase::Creating; }) &&
               model->phase() == Phase::Waiting;
    }

    [[nodiscard]] qsizetype asks() const { return server.requests(checkPath).size(); }
    [[nodiscard]] qsizetype creates() const { return server.requests(payPath).size(); }

    // One second on the clock, then waits for a status request the tick sent.
    void tick() {
        f.clock->advance(std::chrono::seconds(1));
        if (model->isChecking())
            QTest::qWaitFor([&] { return !model->isChecking(); });
    }

    [[nodiscard]] QQuickItem *find(const char *name) const {
        return scene->find(QLatin1String(name));
    }
    [[nodiscard]] bool shows(const char *name) const { return scene->isShown(QLatin1String(name)); }
    // The item named `name` among the visual descendants of `root` (a Repeater's items are
    // not its QObject children).
    [[nodiscard]] static QQuickItem *descendant(QQuickItem *root, const QString &name) {
        QList<QQuickItem *> pending{root};
        while (root && !pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (item != root && item->objectName() == name)
                return item;
            pending.append(item->childItems());
        }
        return nullptr;
    }
    // A text shown by the item `name` inside the item `within`.
    [[nodiscard]] QString text(const char *within, const char *name) const {
        QQuickItem *item = descendant(find(within), QLatin1String(name));
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    [[nodiscard]] QString headline() const {
        return text(ObjectNames::Payment::paymentView, ObjectNames::DesignSystem::headline);
    }
    [[nodiscard]] QString failureMessage() const {
        return text(ObjectNames::SessionFlow::customerFailureView,
                    ObjectNames::SessionFlow::failureMessage);
    }
    [[nodiscard]] QString remaining() const {
        return text(ObjectNames::Payment::qrPayment, "remaining");
    }
    // The share of the QR card's bar that is filled.
    [[nodiscard]] double barShare() const {
        QQuickItem *card = find(ObjectNames::Payment::qrPayment);
        const auto *track = card->findChild<QQuickItem *>(QStringLiteral("track"));
        const auto *bar = card->findChild<QQuickItem *>(QStringLiteral("bar"));
        return bar->width() / track->width();
    }
    // Whether the named item is where it takes touches: shown and enabled.
    [[nodiscard]] bool takesTaps(const char *name) const {
        QQuickItem *item = find(name);
        return item && shows(name) && item->isEnabled();
    }

    void cancelAndConfirm() {
        scene->click(QLatin1String(ObjectNames::Payment::cancelPaymentLink));
        QTest::qWaitFor([&] { return shows(ObjectNames::Payment::confirmCancelButton); });
        scene->click(QLatin1String(ObjectNames::Payment::confirmCancelButton));
    }

    // How a test brings the payment to the state it looks at.
    enum class Reach {
        Waiting,
        Creating,
        Paid,
        CancelDialog,
        Cancelled,
        Expired,
        Rejected,
        Unavailable,
        SaveFailed
    };

    // Scripts the backend for `where`, shows the screen and drives it there; false when it
    // cannot.
    bool reach(Reach where) {
        namespace Names = ObjectNames::Payment;
        namespace Flow = ObjectNames::SessionFlow;
        const qint64 amount = model->amount();
        switch (where) {
        case Reach::Creating:
            // The payment's answer takes longer than the test looks.
            server.respond("POST", payPath, created(amount).withDelay(std::chrono::seconds(10)));
            return show() && model->phase() == Phase::Creating;
        case Reach::Unavailable:
            server.respond("POST", payPath, Response::json(502, QJsonObject()));
            return show() && QTest::qWaitFor([&] { return model->phase() == Phase::Failed; }) &&
                   QTest::qWaitFor([&] { return shows(Flow::customerFailureView); });
        case Reach::Expired:
            server.respond("POST", payPath, created(amount, 2));
            break;
        default:
            server.respond("POST", payPath, created(amount));
            break;
        }
        const bool paid = where == Reach::Paid || where == Reach::SaveFailed;
        server.respond("POST", checkPath,
                       status(paid                       ? "PAID"
                              : where == Reach::Rejected ? "FAILED"
                                                         : "PENDING"));
        if (where == Reach::SaveFailed)
            f.refuseSessionWrites();
        if (!showQr())
            return false;
        switch (where) {
        case Reach::Waiting:
            return true;
        case Reach::CancelDialog:
            scene->click(QLatin1String(Names::cancelPaymentLink));
            return QTest::qWaitFor([&] { return shows(Names::cancelDialog); });
        case Reach::Cancelled:
            cancelAndConfirm();
            break;
        case Reach::Expired:
            tick();
            tick();
            break;
        case Reach::Paid:
        case Reach::Rejected:
        case Reach::SaveFailed:
            for (int i = 0; i < 3; ++i)
                tick();
            if (where == Reach::Paid)
                return QTest::qWaitFor([&] { return model->phase() == Phase::Paid; });
            if (where == Reach::SaveFailed) {
                // The pause after a paid answer, then the refused recording.
                if (!QTest::qWaitFor([&] { return model->phase() == Phase::Paid; }))
                    return false;
                f.clock->advance(PaymentViewModel::paidPause);
            }
            break;
        default:
            break;
        }
        return QTest::qWaitFor([&] { return model->phase() == Phase::Failed; }) &&
               QTest::qWaitFor([&] { return shows(Flow::customerFailureView); });
    }
};

Q_DECLARE_METATYPE(PaymentScreenFixture::Reach)
