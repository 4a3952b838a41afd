/*
 * Runs menu tests against the real scenes while the game services and the internet probe are
 * replaced by fakes. SetUp installs the fakes before any scene loads, and Boot then brings the
 * game to its main menu and waits for the first probe. After that a test drives the game with
 * input frames or direct button presses and reads back windows, texts, sounds and log lines.
 * GameManager's data is static, so SetUp and TearDown both reset it to keep one test from reaching
 * the next.
 */
#pragma once
// The real game started headless on its main menu, with the internet and the
// game service under the test's control.
#include <gtest/gtest.h>

#include <SDL.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "engine/core/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Controls.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "progress/SettingsInfo.h"
#include "services/Connectivity.h"
#include "services/GameServices.h"
#include "support/EngineFixture.h"
#include "support/SdlEvents.h"
#include "ui/PauseMenu.h"
#include "ui/UIWindow.h"
#include "ui/WindowManager.h"

namespace menutest {

// Finds hidden objects too: the root by name, then the path below it.
inline engine::GameObject* Obj(const std::string& path) {
    // "Canvas/DailyRewards" is split into the root "Canvas" and the path "DailyRewards". Without a
    // slash the whole string is the root's name, and the early return keeps npos from being used
    // as an offset.
    const size_t slash = path.find('/');
    engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    engine::Transform* t = root->transform()->Find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
}

// Answers a sign-in inside the call itself, with no frame or thread between, and records which
// platform screens were asked for.
class FakeServices : public Oxlumen::Gaming::IGameServicesClient {
public:
    // Set this before the sign-in it is meant for; Authenticate reads it at the time of the call.
    Oxlumen::Gaming::SignInStatus answer = Oxlumen::Gaming::SignInStatus::Success;
    int authenticates = 0, achievementScreens = 0;
    std::vector<std::string> leaderboards;
    void Initialize(bool) override {}
    void Authenticate(Oxlumen::Gaming::SignInInteractivity, std::function<void(Oxlumen::Gaming::SignInStatus)> done) override {
        ++authenticates;
        // Updated before the callback runs, so code in the callback that asks IsAuthenticated sees
        // the new state. Any answer but Success signs the player out.
        authenticated = answer == Oxlumen::Gaming::SignInStatus::Success;
        done(answer);
    }
    void SignOut() override { authenticated = false; }
    bool IsAuthenticated() const override { return authenticated; }
    bool authenticated = false;
    void ShowAchievementsUI() override { ++achievementScreens; }
    void ShowLeaderboardUI(const std::string& id) override { leaderboards.push_back(id); }
};

class MenuTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetStatics();
        engine::Input::Reset();
        engine::Input::SetScreenSize(1280, 720);
        services = std::make_shared<FakeServices>();
        Oxlumen::Gaming::GameServices::SetClient(services);
        // The probe captures the fixture and reads its internet flag on each run, so it must not
        // outlive the test; TearDown puts a plain one in its place.
        Oxlumen::Networking::Connectivity::SetProbe([this](const std::string&) {
            ++probes;
            return internet;
        });
    }
    // The runtime is reset first, while the fakes are still installed, so scene objects go before
    // the things they may use. The base class is torn down last.
    void TearDown() override {
        engine::Runtime::Get().Reset();
        GameManager::ResetStatics();
        Oxlumen::Gaming::GameServices::SetClient(nullptr);
        Oxlumen::Networking::Connectivity::SetProbe([](const std::string&) { return false; });
        engine::Input::Reset();
        EngineTest::TearDown();
    }
    // Start-up as the game does it: the bootstrap scene, then the main menu.
    // between runs after the bootstrap and before the main menu loads.
    void Boot(const std::function<void()>& between = nullptr) {
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("Bootstrap"));
        if (between) between();
        // The main menu must be active by the end of these two frames; the check at the end of
        // Boot relies on it.
        Frame({});
        Frame({});
        // The reachability probe runs in the background; later gates see its answer.
        Oxlumen::Networking::Connectivity::IsInternetAvailable();
        Oxlumen::Networking::Connectivity::WaitForProbe(5);
        ASSERT_EQ(engine::Runtime::Get().activeSceneName(), "MainMenuScene");
    }
    // Input is handed over between NewFrame and Tick, so the game sees these events in the same
    // tick. Each call advances the game by a sixtieth of a second.
    void Frame(std::initializer_list<SDL_Event> events) {
        engine::Input::NewFrame();
        for (const SDL_Event& e : events) engine::Input::HandleEvent(e);
        engine::Runtime::Get().Tick(1.0f / 60.0f);
    }
    // Press and release go in separate frames, so one key stroke moves the game on by two.
    void Key(SDL_Scancode k) {
        Frame({testsupport::KeyEvent(k, true)});
        Frame({testsupport::KeyEvent(k, false)});
    }
    // Takes pixels on the 1280 by 720 screen set in SetUp and cuts fractions off. Unlike Press, it
    // goes through the real mouse input, so whatever covers the button gets the click.
    void Click(engine::Vec2 p) {
        Frame({testsupport::MouseButtonEvent(true, static_cast<int>(p.x), static_cast<int>(p.y))});
        Frame({testsupport::MouseButtonEvent(false, static_cast<int>(p.x), static_cast<int>(p.y))});
    }
    // Calls the button directly, without input or a frame. Follow it with Frame({}) where the
    // effect, such as a scene change, comes on the next tick.
    void Press(const std::string& buttonPath) {
        engine::GameObject* go = engine::GameObject::Find(buttonPath);
        ASSERT_NE(go, nullptr) << buttonPath;
        go->GetComponent<engine::Button>()->Click();
    }
    // Needs the game data to exist, so call it only once the bootstrap scene has loaded; Boot's
    // between callback is early enough.
    SettingsInfo& settings() { return *GameManager::gameData->settingsInfo; }
    // Whether the object at path is there and shown; what its text says.
    static bool Shown(const std::string& path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        return go && go->activeInHierarchy();
    }
    static std::string TextAt(const std::string& path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        // A missing object and an object without a text both give this marker, which keeps them
        // apart from a text that is empty.
        return t ? t->text : "<none>";
    }
    // One-shots of a clip sounding now.
    int Sounding(const std::string& clip) const {
        int n = 0;
        // Each match adds 1, so two overlapping plays of the same clip count as 2. Entries without
        // a clip are passed over.
        for (auto& v : GameManager::soundManager->audioSource->PlayingOneShots()) n += v.clip && v.clip->name() == clip;
        return n;
    }
    // Names of the windows that are open and alive, in list order.
    static std::vector<std::string> LiveWindows() {
        std::vector<std::string> out;
        // The list can hold entries whose window is gone, and these are skipped.
        for (auto& w : WindowManager::UI_WindowList)
            if (w) out.push_back(w->windowName);
        return out;
    }
    std::vector<std::string> GameLines() const {
        std::vector<std::string> out;
        // The search may match only at position 0, so this keeps lines that begin with the game's
        // prefix and drops other engine output.
        for (auto& t : log.texts())
            if (t.rfind("OXLUMEN-LOG - ", 0) == 0) out.push_back(t);
        return out;
    }

    // Shared with GameServices, so a test can change the answer and read the counters while the
    // game uses the same object.
    std::shared_ptr<FakeServices> services;
    // Changing this has no effect on an answer already fetched; reset Connectivity and wait for a
    // new probe, as the online buttons test does.
    bool internet = true;
    int probes = 0;
    engine::LogCapture log;
};

}  // namespace menutest
