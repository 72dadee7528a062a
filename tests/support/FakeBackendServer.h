#pragma once

#include "support/FakeHttpServer.h"

// The operator's backend played by a FakeHttpServer: every answer is what the test scripted
// for the method and path; anything unscripted gets a 404 with a JSON error body.
class FakeBackendServer : public FakeHttpServer {
    Q_OBJECT

public:
    using FakeHttpServer::FakeHttpServer;
};
