/*
 * Runs UI tests on the live runtime: a scene is written as JSON into an asset root in the test's
 * data folder, loaded at once, then advanced one frame at a time with made-up SDL events. The
 * helpers below the fixture build single objects in code for tests that need no scene file. The
 * runtime, input, asset roots and resource cache are global, so set-up and tear-down must bracket
 * every test.
 */
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "support/EngineFixture.h"
#include "support/SdlEvents.h"

namespace uitest {

// A clean runtime and input, a screen of a chosen size, scenes written as data.
class UiTest : public testsupport::EngineTest {
protected:
    // The base goes first because dataDir() comes from it. The cache is cleared so that nothing
    // loaded under an earlier test's root answers for this one.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Input::SetScreenSize(800, 600);
        root_ = dataDir() + "/assets";
        std::filesystem::create_directories(root_ + "/scenes");
        engine::Assets::AddRoot(root_);
        engine::Resources::ClearCache();
    }
    // Undoes the set-up backwards: the scene's objects go while their root is still registered,
    // and the base goes last.
    void TearDown() override {
        engine::Runtime::Get().Reset();
        engine::Assets::RemoveRoot(root_);
        engine::Resources::ClearCache();
        EngineTest::TearDown();
    }
    void LoadScene(const std::string& name, const std::string& json) {
        // The unnamed stream closes at the semicolon, so the file is complete before the load
        // reads it.
        std::ofstream(root_ + "/scenes/" + name + ".json") << json;
        // A failed assertion returns from this helper only; the calling test carries on.
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow(name));
    }
    // One frame as the game runs it: new input, the frame's events, the frame.
    void Frame(std::initializer_list<SDL_Event> events) {
        // New input must begin before the events, or what they set would be cleared before the
        // tick could see it.
        engine::Input::NewFrame();
        for (const SDL_Event& e : events) engine::Input::HandleEvent(e);
        engine::Runtime::Get().Tick(1.0f / 60.0f);
    }
    // A mouse click (press and release in two frames) at a screen point.
    void Click(engine::Vec2 p) {
        Frame({testsupport::MouseButtonEvent(true, static_cast<int>(p.x), static_cast<int>(p.y))});
        Frame({testsupport::MouseButtonEvent(false, static_cast<int>(p.x), static_cast<int>(p.y))});
    }

    std::string root_;
};

// A child with a UIRect under parent.
inline engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent, engine::Vec2 anchorMin,
                                    engine::Vec2 anchorMax, engine::Vec2 pivot, engine::Vec2 pos, engine::Vec2 size) {
    // A null parent makes a root object.
    engine::GameObject* go = engine::NewObject(name, parent ? parent->transform() : nullptr);
    auto* r = go->AddComponent<engine::UIRect>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return go;
}

inline engine::GameObject* MakeCanvas(engine::Vec2 reference, float match = 0.5f) {
    engine::GameObject* go = engine::NewObject("Canvas");
    auto* c = go->AddComponent<engine::Canvas>();
    c->referenceResolution = reference;
    c->match = match;
    return go;
}

// Compares side by side without stopping, so one failure reports every value that is off.
inline void ExpectRectNear(const engine::Rect& got, const engine::Rect& want, float tol = 0.01f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.w, want.w, tol);
    EXPECT_NEAR(got.h, want.h, tol);
}

}  // namespace uitest
