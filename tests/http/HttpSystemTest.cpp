/*
 * Checks that HttpSystem delivers answers as the engine runs its frames: the test calls only
 * fx.Frames, never Poll, and the callbacks still fill in both strings.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "../support/TestSupport.h"
#include "TestHttpServer.h"
#include "engine/core/Engine.h"
#include "engine/http/HttpSystem.h"

namespace {

using namespace std::chrono_literals;

// The frame loop delivers completions, with the time-out the settings give.
TEST(HttpSystem, FramesDeliverCompletionsWithTheSettingsTimeout) {
    test::TestHttpServer server;
    server.Script("/quick", {.body = "hello"});
    server.Script("/late", {.body = "never", .delay = 3s});
    engine::Settings settings;
    // The setting is in seconds and the client option in milliseconds, so 0.3 must come out as
    // 300ms.
    settings.Set("server.timeoutSeconds", 0.3);
    testing_support::EngineFixture fx(settings);
    engine::HttpSystem& http = engine::HttpSystem::Ensure(fx.engine());
    // A second Ensure must return the existing system and not add another.
    EXPECT_EQ(&engine::HttpSystem::Ensure(fx.engine()), &http);
    EXPECT_EQ(http.client().options().totalTimeout, 300ms);

    std::string quick, late;
    http.client().Get(server.Url("/quick"),
                      [&](bool ok, std::string s) { quick = (ok ? "ok " : "fail ") + s; });
    http.client().Get(server.Url("/late"),
                      [&](bool ok, std::string s) { late = (ok ? "ok " : "fail ") + s; });
    const auto end = std::chrono::steady_clock::now() + 10s;
    // Both callbacks write at least "ok " or "fail ", so an empty string means that no answer has
    // come yet.
    while ((quick.empty() || late.empty()) && std::chrono::steady_clock::now() < end) {
        fx.Frames(1);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(quick, "ok hello");
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(late.rfind("fail Timeout", 0), 0u) << late;
}

}  // namespace
