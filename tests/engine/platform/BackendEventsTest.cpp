// Window events as the platform sends them, through the backend's own event
// pump: each reaches the components once.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlBackend.h"
#include "support/EngineFixture.h"
#include "support/SdlEvents.h"

using namespace engine;

namespace {

struct AppEvents : Component {
    std::vector<std::string> got;
    void OnApplicationFocus(bool f) override { got.push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
};

class BackendEvents : public testsupport::EngineTest {
protected:
    // Queues the events and lets the backend pump them, as one frame does.
    static void Pump(SdlBackend& b, std::initializer_list<Uint8> events) {
        for (Uint8 what : events) {
            SDL_Event e = testsupport::WindowEvent(what);
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        ASSERT_TRUE(b.PumpEvents());
    }
};

TEST_F(BackendEvents, MinimiseRestoreAndFocusReachComponentsOnceEach) {
    SdlBackend backend(SdlBackend::Mode::Window, 64, 48);
    ASSERT_TRUE(backend.ok()) << backend.error();
    ASSERT_TRUE(backend.PumpEvents());  // whatever the window's opening queued
    auto* probe = Runtime::Get().CreateObject("Listener")->AddComponent<AppEvents>();

    // What a desktop sends for one minimise and one restore.
    Pump(backend, {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED});
    EXPECT_EQ(probe->got, (std::vector<std::string>{"blur", "pause"}));
    Pump(backend, {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED,
                   SDL_WINDOWEVENT_FOCUS_GAINED});
    EXPECT_EQ(probe->got, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));

    // A window hidden without minimising is away all the same; maximising a
    // shown window is no resume.
    probe->got.clear();
    Pump(backend, {SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_HIDDEN});
    Pump(backend, {SDL_WINDOWEVENT_SHOWN});
    Pump(backend, {SDL_WINDOWEVENT_FOCUS_LOST});
    EXPECT_EQ(probe->got, (std::vector<std::string>{"pause", "resume", "blur"}));
}

TEST_F(BackendEvents, ClosingTheWindowEndsTheRun) {
    SdlBackend backend(SdlBackend::Mode::Window, 64, 48);
    ASSERT_TRUE(backend.ok()) << backend.error();
    ASSERT_TRUE(backend.PumpEvents());
    SDL_Event e = testsupport::WindowEvent(SDL_WINDOWEVENT_CLOSE);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_FALSE(backend.PumpEvents());
}

// Frames back to back in a window (vsync off, a very fast display) are never
// shorter than the shortest frame the hero's rules are checked for.
TEST_F(BackendEvents, AWindowsFramesAreNeverShorterThanTheShortestFrame) {
    SdlBackend backend(SdlBackend::Mode::Window, 64, 48);
    ASSERT_TRUE(backend.ok()) << backend.error();
    backend.FrameSeconds();  // the first frame starts the clock
    for (int i = 0; i < 5; ++i) EXPECT_GE(backend.FrameSeconds(), Time::minimumDeltaTime * 0.999f);
}

}  // namespace
