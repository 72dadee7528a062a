/*
 * Builds a test booth from the real AppContainer over a temporary database, a shared virtual
 * clock, the fake camera and a local fake backend, then steps a session forward through the
 * container's session store. Member initialisers run in declaration order, so db, clock, package,
 * frame and backend exist before makeContainer reads them, and store binds to the finished
 * container. moveOn performs one customer action for the step on top of the path, and walkTo
 * repeats it until the target is on top, aborting the test otherwise.
 */
#pragma once

#include "App/AppContainer.h"
#include "App/CustomerScreenFactory.h"
#include "Platform/VirtualClock.h"
#include "Services/Camera/FakeCamera.h"
#include "support/FakeBackendServer.h"
#include "support/SessionRows.h"
#include "support/TestDatabase.h"

#include <memory>

// The booth's real container over a temporary database, a virtual clock and the fake camera,
// with a local backend that answers only what a test scripts (stored credentials let the
// booth ask it), and the customer's moves through its session store.
struct CustomerBooth {
    TestDatabase db;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    SessionConfigSnapshot package = SessionRows::addPackage(db, QStringLiteral("Paket 5 menit"));
    QString frame = SessionRows::addFrame(db, QStringLiteral("Ceria"));
    FakeBackendServer backend;
    // Must stay declared after db, clock and backend, whose values it is built from.
    std::unique_ptr<AppContainer> container = makeContainer(db, clock, backend.baseUrl());
    SessionFlowStore &store = *container->sessionFlow();

    CustomerBooth() {
        // Stored credentials are what make the booth send requests to the fake backend.
        container->credentials()->setCurrent(BackendCredentials{"booth-7", "ak_live_5f2c9e"});
    }

    static std::unique_ptr<AppContainer> makeContainer(const TestDatabase &db,
                                                       std::shared_ptr<VirtualClock> clock,
                                                       const QUrl &backend) {
        AppEnvironment environment;
        environment.backendBaseUrl = backend;
        environment.keychain =
            std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.test"));
        // The parameter is a copy, so the booth's own clock member still shares this clock after
        // the move.
        environment.clock = std::move(clock);
        environment.camera = std::make_unique<FakeCamera>();
        return std::make_unique<AppContainer>(db.database(), std::move(environment));
    }

    [[nodiscard]] bool isAt(SessionStep step) const {
        // False on an empty path, so walkTo from standby first begins a session.
        return !store.path().isEmpty() && store.path().last() == step;
    }

    // The customer's next move from the step on top, up to the review (standby when the path
    // is empty).
    void moveOn() {
        if (store.path().isEmpty()) {
            store.beginSession();
            return;
        }
        switch (store.path().last()) {
        case SessionStep::userInfo:
            store.submitUserInfo(QStringLiteral("Ayu"), QStringLiteral("ayu@example.com"));
            break;
        case SessionStep::duration:
            // The package goes into the state before the step advances.
            store.updateState([this](SessionState &state) { state.sessionConfig = package; });
            store.advance(SessionStep::duration);
            break;
        case SessionStep::payment:
            // Pays the package's base price; a failed write aborts the test through check.
            check(await(store.completePayment(QStringLiteral("TX-1"), package.basePrice, false)));
            break;
        case SessionStep::frame:
            check(await(store.selectFrame(frame, QStringLiteral("Ceria"))));
            break;
        case SessionStep::capture:
            // Records one photo and clip for slot 0 at fixed paths; the result is not checked.
            await(store.setPhoto(QStringLiteral("/photos/raw-photo-1.jpg"),
                                 QStringLiteral("/photos/live-photo-1.mp4"), 0));
            store.advance(SessionStep::capture);
            break;
        default:
            // Review and every later step have no move here.
            qFatal("no move from step %d here", ordinal(store.path().last()));
        }
    }

    void walkTo(SessionStep target) {
        // The cap of eight moves ends the loop if a move leaves the path where it was; the check
        // below then aborts.
        for (int moves = 0; moves < 8 && !isAt(target); ++moves)
            moveOn();
        if (!isAt(target))
            qFatal("cannot walk the session to step %d", ordinal(target));
    }

private:
    // Turns any failed store write into a fatal test failure.
    static void check(const DbResult<void> &result) {
        if (!result)
            qFatal("session write failed: %s", qPrintable(result.error().message));
    }
};
