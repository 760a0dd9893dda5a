/*
 * Helpers for tests that drive a TTmdbClient against a FakeTmdbServer. FakeEndpoint points an
 * endpoint at the server with the server's key. RunClient connects all four client signals so each
 * one is recorded into a TClientAnswer, starts the operation, waits for the first signal and then
 * lingers briefly so a duplicate answer is also counted. ConfigureAgainst runs one configuration
 * request with a short-lived client and returns the shared configuration object that client was
 * given.
 */
#pragma once

#include "FakeTmdbServer.h"
#include "TTmdbClient.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

namespace velmora {

// One client operation run to its answer against the fake service.
struct TClientAnswer {
    bool Answered = false;
    bool Configured = false;
    std::optional<TSearchPage> Page;
    std::shared_ptr<TMovieData> Record;
    TTmdbError Error;
    // Counts every client signal seen, so a value above 1 shows that an operation answered more
    // than once.
    int Signals = 0;
    qint64 Ms = 0;
};

inline TTmdbEndpoint FakeEndpoint(const FakeTmdbServer &Server, int TimeoutMs = 5000)
{
    TTmdbEndpoint Endpoint;
    Endpoint.ApiBase = Server.BaseUrl();
    Endpoint.ApiKey = Server.ApiKey;
    Endpoint.TimeoutMs = TimeoutMs;
    return Endpoint;
}

// Starts an operation with Start, then waits up to WaitMs for its answer and a little longer to
// see that no second answer follows.
template <typename TStart>
TClientAnswer RunClient(TTmdbClient &Client, TStart Start, int WaitMs = 10000)
{
    TClientAnswer Answer;
    // The connections use this local object as their context, so Qt drops all four when it is
    // destroyed on return and no lambda can later touch the dead Answer.
    QObject Context;
    QObject::connect(&Client, &TTmdbClient::ConfigurationFinished, &Context, [&] {
        Answer.Configured = true;
        ++Answer.Signals;
    });
    QObject::connect(&Client, &TTmdbClient::SearchFinished, &Context, [&](const TSearchPage &Page) {
        Answer.Page = Page;
        ++Answer.Signals;
    });
    QObject::connect(&Client, &TTmdbClient::RecordLoaded, &Context, [&](std::shared_ptr<TMovieData> Record) {
        Answer.Record = Record;
        ++Answer.Signals;
    });
    QObject::connect(&Client, &TTmdbClient::Failed, &Context, [&](const TTmdbError &Error) {
        Answer.Error = Error;
        ++Answer.Signals;
    });
    QElapsedTimer Clock;
    Clock.start();
    Start();
    // qWaitFor keeps the event loop running, which the client needs in order to receive its reply.
    Answer.Answered = QTest::qWaitFor([&] { return Answer.Signals > 0; }, WaitMs);
    Answer.Ms = Clock.elapsed();
    // Answered ends as whether any signal arrived, and Ms holds the time up to that point rather
    // than the linger below.
    Answer.Answered = Answer.Signals > 0;
    // The extra 20 ms lets a late second signal still raise Signals before the answer is returned.
    QTest::qWait(20);
    return Answer;
}

inline std::shared_ptr<TTmdbConfiguration> ConfigureAgainst(FakeTmdbServer &Server)
{
    auto Configuration = std::make_shared<TTmdbConfiguration>();
    // The client lives only for this call, while the configuration outlives it because it is
    // shared.
    TTmdbClient Client(FakeEndpoint(Server), Configuration);
    RunClient(Client, [&] { Client.StartConfiguration(); });
    return Configuration;
}

} // namespace velmora
