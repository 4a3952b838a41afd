// nabber [--headless] --soak SECONDS --seed N: plays the real scenes with
// seeded keys (menus, levels played well and at random, pauses, restarts,
// items, the shop, settings, daily rewards) and checks the game's invariants
// after every frame. The first broken one ends the run with exit code 1,
// naming the frame and the seed; a run that lasts prints what it covered.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CommandLine.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/Window.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "foundation/MessageBus.h"
#include "level/LevelInfo.h"
#include "level/LevelManager.h"
#include "player/PlayerController.h"
#include "items/StoreManager.h"
#include "progress/SaveFile.h"
#include "progress/SettingsInfo.h"
#include "foundation/WorldClock.h"
#include "ui/PauseMenu.h"

namespace {

// What happened, as the game tells it: a catch by a flying platform (the
// game-over message, which only a catch sends), and in the log's own lines a
// purchase in the shop or one refused for want of coins, a daily reward taken.
class LogTally : public engine::LogSink {
public:
    std::atomic<int> catches{0}, purchases{0}, refused{0}, rewards{0};
    void Write(engine::LogLevel, std::string_view m) override {
        if (m.find("ProcessPurchase: PASS") != std::string_view::npos) ++purchases;
        else if (m.find("ProcessPurchase: NOT ENOUGH COINS") != std::string_view::npos) ++refused;
        else if (m.find("ProcessReward: PASS") != std::string_view::npos) ++rewards;
    }
    void OnGameOver(const MSG_GameOver&) { ++catches; }
};

// The soak's own calendar: a fixed morning, moved on by the frames' time and
// now and then by a whole day, so the daily rewards come due again and a run
// replays the same whatever the date.
// Listens for the rest of the process: the log's own statics may be gone
// before the soak's, so it is never taken off again.
LogTally& Tally() {
    static LogTally* tally = [] {
        auto* t = new LogTally;
        engine::Log::AddSink(t);
        MsgBus::MessageBus::Instance().Subscribe<MSG_GameOver>(t, &LogTally::OnGameOver);
        return t;
    }();
    return *tally;
}

class SoakClock : public engine::ClockSource {
public:
    double seconds = 0;
    int days = 0;
    engine::DateTime UtcNow() override {
        return engine::DateTime::FromParts(2030, 3, 1, 8, 0, 0) + engine::TimeSpan::FromDays(days) +
               engine::TimeSpan::FromSeconds(seconds);
    }
    engine::DateTime LocalNow() override {
        engine::DateTime t = UtcNow() + engine::TimeSpan::FromHours(2);
        t.kind = engine::DateTimeKind::Local;
        return t;
    }
};

SoakClock& Calendar() {
    static SoakClock clock;
    return clock;
}

class Soak {
public:
    Soak(double seconds, int seed) : seconds_(seconds), seed_(seed), rnd_(seed), start_(Clock::now()) {}

    // After each frame: check, count, then queue the next frame's keys.
    void EndOfFrame() {
        ++frame_;
        Calendar().seconds += engine::Time::unscaledDeltaTime;
        Observe();
        Check();
        double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
        if (elapsed >= seconds_) {
            Summary(elapsed);
            ReleaseAll();
            engine::Runtime::Get().RequestQuit();
            return;
        }
        Steer();
    }

private:
    using Clock = std::chrono::steady_clock;

    // ---- input ----
    // In a window the backend starts each frame and pumps SDL's queue, so the
    // keys go through it; headless they go straight to the input.
    static bool windowed() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
    static void Send(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        if (windowed()) SDL_PushEvent(&e);
        else engine::Input::HandleEvent(e);
    }
    void Hold(SDL_Scancode sc, bool down) {
        if (held_.count(sc) == static_cast<size_t>(down)) return;
        if (down) held_.insert(sc);
        else held_.erase(sc);
        Send(sc, down);
    }
    // Down this frame, up on the next.
    void Tap(SDL_Scancode sc) {
        Send(sc, true);
        tapped_.insert(sc);
    }
    void ReleaseAll() {
        for (auto sc : held_) Send(sc, false);
        held_.clear();
    }
    bool Chance(int oneIn) { return rnd_.NextInt(0, oneIn) == 0; }
    template <size_t N> const char* Pick(const char* const (&names)[N]) { return names[rnd_.NextInt(0, N)]; }

    // Presses a control of the scene as a player with a keyboard would: the
    // focus onto it, then Enter. False when it is not there to press.
    bool Press(const std::string& path) {
        engine::GameObject* g = engine::GameObject::Find(path);
        engine::Selectable* s = g ? g->GetComponent<engine::Selectable>() : nullptr;
        if (!s || !s->IsInteractable()) return false;
        engine::UINavigation::SetFocus(s);
        Tap(SDL_SCANCODE_RETURN);
        return true;
    }
    // Moves a slider or a choice one step with the arrows.
    bool Nudge(const std::string& path) {
        engine::GameObject* g = engine::GameObject::Find(path);
        engine::Selectable* s = g ? g->GetComponent<engine::Selectable>() : nullptr;
        if (!s || !s->IsInteractable()) return false;
        engine::UINavigation::SetFocus(s);
        Tap(Chance(2) ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT);
        return true;
    }

    void Steer() {
        if (!windowed()) engine::Input::NewFrame();
        for (auto sc : tapped_) Send(sc, false);
        tapped_.clear();
        if (scene_ == "LevelScene") SteerLevel();
        else SteerMenus();
    }

    // ---- in a level ----
    // Each run plays either at random or "well" (down and onwards, jumping
    // what stops him), and leaves through the pause panel after a while or a
    // few restarts, so a long soak keeps coming back to the menus.
    void StartRun(int level) {
        const bool again = !menuSinceRun_ && level == lastLevel_;
        if (again) {
            ++restarts_;
            ++restartsHere_;
        } else {
            restartsHere_ = 0;
            maxRestarts_ = rnd_.NextInt(1, 6);
        }
        lastLevel_ = level;
        menuSinceRun_ = false;
        well_ = Chance(2);
        wellRuns_ += well_;
        // A run played well lasts as long as the building needs (about three
        // seconds a floor) unless it stops getting down.
        const LevelInfo* info = GameManager::gameData ? GameManager::gameData->levelInfo.get() : nullptr;
        const int floors = info ? info->totalFloors() : 50;
        leaveAfter_ = well_ ? 60 + 4 * floors : rnd_.NextInt(20, 91);
        progressAt_ = 0;
        lastFloor_ = -1;
        runTime_ = 0;
        leaving_ = false;
        gameOver_ = dead_ = false;
        runCatches_ = tally_.catches.load();
        dir_ = Chance(2) ? 1 : -1;
        stuck_ = 0;
        lowestY_ = 1e9f;
    }

    void SteerLevel() {
        if (engine::UINavigation::TopPanel()) {
            // A window over the level (help, a tutorial hint): read it a
            // while, then close it or press its button.
            ReleaseAll();
            if (windowWait_ < 0) windowWait_ = rnd_.NextInt(10, 120);
            if (windowWait_-- > 0) return;
            Tap(Chance(4) ? SDL_SCANCODE_RETURN : SDL_SCANCODE_ESCAPE);
            windowWait_ = -1;
            return;
        }
        windowWait_ = -1;
        if (PauseMenu::isGamePaused) {
            ReleaseAll();
            if (cooldown_ > 0 && cooldown_--) return;
            cooldown_ = rnd_.NextInt(10, 40);
            if (leaving_) {
                const bool toLevelMenu = !Chance(3);
                if (Press(toLevelMenu ? "HUD/PausePanel/Box/LevelMenu" : "HUD/PausePanel/Box/MainMenu"))
                    ++(toLevelMenu ? leftToLevelMenu_ : leftToMainMenu_);
                return;
            }
            int pick = rnd_.NextInt(0, 10);
            if (pick < 3) Tap(SDL_SCANCODE_ESCAPE);
            else if (pick < 6) Press("HUD/PausePanel/Box/Resume");
            else if (pick < 7) Tap(SDL_SCANCODE_R);
            else if (pick < 8) Press("HUD/PausePanel/Box/Restart");
            else RandomMenuKey();
            return;
        }
        if (const LevelInfo* info = GameManager::gameData->levelInfo.get(); info && info->floorCountIndex != lastFloor_) {
            lastFloor_ = info->floorCountIndex;
            progressAt_ = runTime_;
        }
        const bool stalled = well_ && runTime_ - progressAt_ > 45;
        if (!leaving_ && !gameOver_ && (runTime_ >= leaveAfter_ || stalled || restartsHere_ >= maxRestarts_)) {
            leaving_ = true;
            cooldown_ = 0;
        }
        if (leaving_) {
            ReleaseAll();
            if (cooldown_ > 0 && cooldown_--) return;
            Tap(SDL_SCANCODE_ESCAPE);
            ++pauses_;
            cooldown_ = 5;
            return;
        }
        if (well_) SteerWell();
        else SteerAtRandom();
        if (Chance(well_ ? 3000 : 900)) {
            Tap(SDL_SCANCODE_ESCAPE);
            ++pauses_;
        }
        if (Chance(well_ ? 1500 : 400)) {
            static const SDL_Scancode slots[] = {SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4};
            Tap(slots[rnd_.NextInt(0, 4)]);
            ++slotPresses_;
        }
    }

    void SteerAtRandom() {
        if (--runLeft_ <= 0) {
            runLeft_ = rnd_.NextInt(15, 150);
            int dir = rnd_.NextInt(0, 5);
            Hold(SDL_SCANCODE_LEFT, dir == 0 || dir == 1);
            Hold(SDL_SCANCODE_RIGHT, dir == 2 || dir == 3);
            Hold(SDL_SCANCODE_DOWN, Chance(6));
            Hold(SDL_SCANCODE_UP, Chance(8));
        }
        if (Chance(25)) Tap(SDL_SCANCODE_SPACE);
    }

    // Down through holes, ladders and one-way platforms: run one way with
    // Down held, jump when something stops him, turn when that does not
    // help, and now and then choose again on a new floor.
    void SteerWell() {
        PlayerController* pc = hero_.get();
        if (!pc) return;
        engine::Vec2 p = pc->transform()->position();
        // Jumping against a wall is not getting on; climbing down a ladder is.
        const bool climbing = pc->movementData.movementState == MovementState::CLIMBING;
        if (std::abs(p.x - lastPos_.x) < 0.01f && !(climbing && std::abs(p.y - lastPos_.y) > 0.01f)) ++stuck_;
        else stuck_ = 0;
        lastPos_ = p;
        if (p.y < lowestY_ - 4) {
            lowestY_ = p.y;
            if (Chance(3)) dir_ = -dir_;
        }
        if (stuck_ == 8 || stuck_ == 20) Tap(SDL_SCANCODE_SPACE);
        if (stuck_ >= 32) {
            dir_ = -dir_;
            stuck_ = 0;
        }
        Hold(SDL_SCANCODE_UP, false);
        Hold(SDL_SCANCODE_DOWN, true);
        Hold(SDL_SCANCODE_LEFT, dir_ < 0);
        Hold(SDL_SCANCODE_RIGHT, dir_ > 0);
        if (Chance(240)) Tap(SDL_SCANCODE_SPACE);
    }

    // ---- in the menus ----
    // A few things to look at in each scene, then on: mostly with purpose,
    // now and then a random key.
    void SteerMenus() {
        ReleaseAll();
        if (cooldown_ > 0 && cooldown_--) return;
        cooldown_ = rnd_.NextInt(6, 40);
        if (scene_ == "LoadingScene" || scene_ == "Bootstrap") return;
        if (engine::UINavigation::TopPanel()) {
            int pick = rnd_.NextInt(0, 10);
            if (pick < 3) RandomMenuKey();
            else if (pick < 6) Tap(SDL_SCANCODE_RETURN);
            else Tap(SDL_SCANCODE_ESCAPE);
            return;
        }
        if (Chance(5)) {
            RandomMenuKey();
            return;
        }
        if (browse_ > 0) {
            --browse_;
            Browse();
        } else if (!Leave()) {
            RandomMenuKey();
        }
    }

    void RandomMenuKey() {
        int pick = rnd_.NextInt(0, 12);
        static const SDL_Scancode arrows[] = {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN};
        if (pick < 6) {
            Tap(arrows[pick % 4]);
        } else if (pick < 11) {
            // Quitting would end the soak, not test it.
            engine::Selectable* f = engine::UINavigation::focused();
            if (f && f->gameObject()->name() == "Quit") Tap(SDL_SCANCODE_DOWN);
            else Tap(SDL_SCANCODE_RETURN);
        } else {
            Tap(SDL_SCANCODE_ESCAPE);
        }
    }

    // Something of this scene that keeps the player in it.
    void Browse() {
        if (scene_ == "MainMenuScene") {
            static const char* const windows[] = {"Canvas/DailyRewards", "Canvas/Achievements", "Canvas/Leaderboard",
                                                  "Canvas/Help", "Canvas/Store"};
            Press(Pick(windows));
        } else if (scene_ == "LevelMenuScene") {
            Press(Chance(3) ? "Canvas/PreviousPage" : "Canvas/NextPage");
        } else if (scene_ == "StoreScene") {
            BrowseShop();
        } else if (scene_ == "SettingsMenuScene") {
            static const char* const toggles[] = {"MusicToggle", "SoundEffectsToggle", "GameServicesToggle",
                                                  "ReducedFlashingToggle", "FullscreenToggle", "EasyMode",
                                                  "NormalMode", "HardMode", "ControlsLeft", "ControlsRight",
                                                  "ResetKeys"};
            static const char* const sliders[] = {"MusicVolume", "SoundEffectsVolume"};
            if (Chance(4)) Nudge(std::string("Canvas/") + Pick(sliders));
            else Press(std::string("Canvas/") + Pick(toggles));
        } else if (scene_ == "LevelOverviewScene") {
            static const char* const slots[] = {"Invisibility", "Adrenaline", "TimeMachine", "Emp"};
            Press(std::string("Canvas/Items/") + Pick(slots));
        }
    }

    // Mostly something the coins pay for, when they pay for anything; now
    // and then whatever catches the eye.
    void BrowseShop() {
        // The shop's buttons are named after what they sell: <kind>/Buy<quantity>.
        auto button = [](const StoreProduct& p) {
            const char* kind = p.itemType == CollectibleTypes::InvisPotion        ? "Invisibility"
                               : p.itemType == CollectibleTypes::AdrenalinePotion ? "Adrenaline"
                               : p.itemType == CollectibleTypes::Clock            ? "TimeMachine"
                               : p.itemType == CollectibleTypes::EMP              ? "Emp"
                                                                                  : "Bundle";
            return std::string("Canvas/Products/") + kind + "/Buy" + std::to_string(p.quantity);
        };
        const auto& products = StoreManager::Products();
        GameData* gd = GameManager::gameData.get();
        const int balance = gd && gd->settingsInfo ? gd->settingsInfo->coinBalance : 0;
        std::vector<const StoreProduct*> affordable;
        for (const auto& p : products)
            if (p.price <= balance) affordable.push_back(&p);
        if (!affordable.empty() && !Chance(4))
            Press(button(*affordable[rnd_.NextInt(0, static_cast<int>(affordable.size()))]));
        else
            Press(button(products[rnd_.NextInt(0, static_cast<int>(products.size()))]));
    }

    // The way on from this scene.
    bool Leave() {
        if (scene_ == "MainMenuScene") {
            int pick = rnd_.NextInt(0, 10);
            return Press(pick < 6 ? "Canvas/Play" : pick < 9 ? "Canvas/Settings" : "Canvas/Tutorial");
        }
        if (scene_ == "LevelMenuScene") {
            if (Chance(8)) return Press(Chance(2) ? "Canvas/Store" : "Canvas/Back");
            // An open level of this page: the newest most often, so the run
            // moves on through the game.
            std::vector<std::string> open;
            for (int k = 1; k <= 6; ++k) {
                std::string path = "Canvas/Levels/LevelButton" + std::to_string(k) + "/Unlocked";
                if (engine::GameObject::Find(path)) open.push_back(path);
            }
            if (open.empty()) return Press("Canvas/PreviousPage");
            return Press(Chance(2) ? open.back() : open[rnd_.NextInt(0, static_cast<int>(open.size()))]);
        }
        if (scene_ == "StoreScene") return Press("Canvas/Back");
        if (scene_ == "SettingsMenuScene") return Press("Canvas/Back");
        if (scene_ == "LevelOverviewScene") return Press(Chance(6) ? "Canvas/Back" : "Canvas/Start");
        if (scene_ == "SuccessScene") {
            static const char* const next[] = {"Canvas/NextLevel", "Canvas/NextLevel", "Canvas/NextLevel",
                                               "Canvas/Restart",   "Canvas/LevelMenu", "Canvas/MainMenu"};
            return Press(Pick(next));
        }
        if (scene_ == "FailScene") {
            static const char* const next[] = {"Canvas/Restart", "Canvas/Restart", "Canvas/LevelMenu",
                                               "Canvas/MainMenu"};
            return Press(Pick(next));
        }
        return false;
    }

    // ---- what the run covered ----
    void Observe() {
        const std::string& now = engine::Runtime::Get().activeSceneName();
        if (now != scene_) {
            ++scenes_[now];
            scene_ = now;
            cooldown_ = 0;
            browse_ = rnd_.NextInt(0, 6);
            if (now != "LevelScene" && now != "SuccessScene" && now != "FailScene" && now != "LoadingScene")
                menuSinceRun_ = true;
            // Back on the main menu, sometimes the next day.
            if (now == "MainMenuScene" && Chance(3)) ++Calendar().days;
            if (now == "SuccessScene") finished_.insert(lastLevel_);
        }
        engine::UIPanel* top = engine::UINavigation::TopPanel();
        engine::GameObject* topObject = top ? top->gameObject() : nullptr;
        if (topObject != window_.get()) {
            window_ = topObject;
            if (topObject) ++windows_[topObject->name()];
        }
        if (now != "LevelScene") {
            hero_ = nullptr;
            levelManager_ = nullptr;
            return;
        }
        ++levelFrames_;
        runTime_ += engine::Time::deltaTime;
        // Each run of a level (a restart too) has a hero of its own.
        GameData* gd = GameManager::gameData.get();
        PlayerController* hero = gd && gd->levelInfo ? gd->levelInfo->playerController.get() : nullptr;
        if (hero && hero != hero_.get()) {
            hero_ = hero;
            levelManager_ = engine::Runtime::Get().FindObjectOfType<LevelManager>();
            ++levels_;
            const bool tutorial = gd->settingsInfo && gd->settingsInfo->showTutorial;
            levelNumbers_.insert(tutorial ? 0 : gd->levelNumber);
            if (gd->settingsInfo) difficulties_.insert(static_cast<int>(gd->settingsInfo->difficultyMode));
            StartRun(tutorial ? 0 : gd->levelNumber);
        }
        if (hero && gd->levelInfo) {
            // Only a flying platform ends the game.
            if (!gameOver_ && tally_.catches.load() != runCatches_) {
                gameOver_ = true;
                ++gameOvers_;
                caughtAt_ = hero->transform()->position();
            }
            if (!dead_ && hero->movementData.movementState == MovementState::DEAD) {
                dead_ = true;
                ++deaths_;
            }
        }
    }

    void Summary(double elapsed) {
        auto list = [](const std::map<std::string, int>& m) {
            std::string out;
            for (auto& [name, n] : m) out += (out.empty() ? "" : ", ") + name + " " + std::to_string(n);
            return out.empty() ? std::string("none") : out;
        };
        // Level numbers as ranges: 0-12 15.
        auto ranges = [](const std::set<int>& numbers) {
            std::string out;
            for (auto it = numbers.begin(); it != numbers.end();) {
                int first = *it, last = first;
                while (++it != numbers.end() && *it == last + 1) last = *it;
                // GCC 12 reports memcpy overlap inside std::string when text is put before
                // a string ("+" + s): a false report of its -Wrestrict, a fault of GCC 12.
                NABBER_GCC_IGNORE_BEGIN("-Wrestrict")
                out += (out.empty() ? "" : " ") + std::to_string(first) + (last > first ? "-" + std::to_string(last) : "");
                NABBER_GCC_IGNORE_END
            }
            return out.empty() ? std::string("none") : out;
        };
        std::string modes;
        // GCC 12 reports memcpy overlap inside std::string when text is put before
        // a string ("+" + s): a false report of its -Wrestrict, a fault of GCC 12.
        NABBER_GCC_IGNORE_BEGIN("-Wrestrict")
        for (int d : difficulties_) modes += (modes.empty() ? "" : " ") + engine::EnumName(static_cast<DifficultyMode>(d));
        NABBER_GCC_IGNORE_END
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        auto entered = [&](const char* scene) { return scenes_.count(scene) ? scenes_[scene] : 0; };
        std::printf("soak passed: %.0f s, %ld frames (%ld in levels), seed %d\n"
                    "  %d level runs (%d played well), %zu distinct levels (%s; 0 is the tutorial), difficulties %s\n"
                    "  %d finishes (levels %s), %d catches by a flying platform, %d deaths, %d failures\n"
                    "  %d pause presses, %d restarts, left through the pause panel: %d to the level menu, %d to "
                    "the main menu\n"
                    "  %d purchases, %d refused for want of coins, %d daily rewards over %d days, %d slot presses, "
                    "%d save-file reads\n"
                    "  scenes entered: %s\n  windows opened: %s\n  peak memory %.1f MB\n",
                    elapsed, frame_, levelFrames_, seed_, levels_, wellRuns_, levelNumbers_.size(),
                    ranges(levelNumbers_).c_str(), modes.empty() ? "none" : modes.c_str(), entered("SuccessScene"),
                    ranges(finished_).c_str(), gameOvers_, deaths_, entered("FailScene"), pauses_,
                    restarts_, leftToLevelMenu_, leftToMainMenu_, tally_.purchases.load(), tally_.refused.load(),
                    tally_.rewards.load(), Calendar().days, slotPresses_, saveChecks_, list(scenes_).c_str(), list(windows_).c_str(),
                    static_cast<double>(u.ru_maxrss) / 1024.0);
        std::fflush(stdout);
    }

    // ---- invariants ----
    [[noreturn]] void Broken(const std::string& what) {
        std::string line = "soak: invariant broken at frame " + std::to_string(frame_) + " in " + scene_ + ": " + what +
                           " (replay with --soak " + std::to_string(static_cast<long>(seconds_)) + " --seed " +
                           std::to_string(seed_) + ")";
        engine::Log::Error(line);
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
        engine::Log::CloseFile();
        _exit(1);
    }

    void Check() {
        // Destroyed objects leave the scene at the end of the frame.
        engine::Runtime::Get().ForEachRoot([&](engine::GameObject& root) {
            root.Walk(true, [&](engine::GameObject& g) {
                if (g.isDestroyed()) Broken("the destroyed object \"" + g.name() + "\" is still in the scene");
                for (auto& c : g.components())
                    if (c && c->isDestroyed())
                        Broken("a destroyed component is still on \"" + g.name() + "\"");
                return true;
            });
        });

        // Once caught, the hero stays where he was caught until the run ends.
        if (gameOver_)
            if (PlayerController* pc = hero_.get()) {
                engine::Vec2 p = pc->transform()->position();
                if (p.x != caughtAt_.x || p.y != caughtAt_.y)
                    Broken("the hero moved after he was caught, from (" + std::to_string(caughtAt_.x) + ", " +
                           std::to_string(caughtAt_.y) + ") to (" + std::to_string(p.x) + ", " +
                           std::to_string(p.y) + "), " + engine::EnumName(pc->movementData.movementState) +
                           ", speed factor " + std::to_string(GameManager::gameData->levelInfo->movementSpeedMultiplier));
            }

        float ts = engine::Time::timeScale;
        if (ts != 0.0f && ts != 0.25f && ts != 1.0f) Broken("the time scale is " + std::to_string(ts));
        if (ts != WorldClock::Scale())
            Broken("the time scale is " + std::to_string(ts) + " but the world's clock says " +
                   std::to_string(WorldClock::Scale()));
        if (scene_ != "LevelScene" && (PauseMenu::isGamePaused || ts != 1.0f))
            Broken("outside a level the game is " + std::string(PauseMenu::isGamePaused ? "paused" : "running") +
                   " at time scale " + std::to_string(ts));

        if (GameData* gd = GameManager::gameData.get()) {
            if (SettingsInfo* s = gd->settingsInfo.get()) {
                if (s->coinBalance < 0) Broken("the coin balance is " + std::to_string(s->coinBalance));
                for (size_t k = 0; k < s->inventory.size(); ++k)
                    if (s->inventory[k].available < 0 || s->inventory[k].activeCount < 0)
                        Broken("item " + std::to_string(k) + " counts " + std::to_string(s->inventory[k].available) +
                               " in stock, " + std::to_string(s->inventory[k].activeCount) + " taken along");
            }
            if (LevelInfo* l = gd->levelInfo.get()) {
                auto counts = [&](const CountArray& a, const char* name) {
                    for (size_t k = 0; k < a.size(); ++k)
                        if (a[k] < 0) Broken(std::string(name) + "[" + std::to_string(k) + "] is " + std::to_string(a[k]));
                };
                counts(l->collectibleCount, "the level's collectible count");
                counts(l->levelScores, "the level's score");
                counts(l->gameEntities, "the level's entity count");
                if (l->floorCountIndex < -1) Broken("the floor counter is " + std::to_string(l->floorCountIndex));
                if (!(l->levelTimeRaw >= 0)) Broken("the level time is " + std::to_string(l->levelTimeRaw));
            }
        }

        if (scene_ == "LevelScene")
            if (LevelManager* lm = levelManager_.get())
                if (engine::GameObject* panel = lm->pauseMenuObject.get())
                    if (panel->activeSelf() != PauseMenu::isGamePaused)
                        Broken(std::string("the game is ") + (PauseMenu::isGamePaused ? "paused" : "running") +
                               " but the pause panel is " + (panel->activeSelf() ? "shown" : "hidden"));

        CheckSaveFile();
    }

    // Read again whenever it changed, with the savetool's reader.
    void CheckSaveFile() {
        const std::string& path = Globals::SettingsFilePath;
        struct stat st{};
        if (path.empty() || ::stat(path.c_str(), &st) != 0) return;
        auto stamp = std::make_pair(static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
                                    static_cast<long long>(st.st_size));
        if (stamp == saveStamp_) return;
        saveStamp_ = stamp;
        std::string error;
        if (!progress::ReadSettingsFile(path, &error)) Broken("the save file does not read: " + error);
        ++saveChecks_;
    }

    double seconds_;
    int seed_;
    engine::Random rnd_;
    Clock::time_point start_;
    LogTally& tally_ = Tally();
    long frame_ = 0, levelFrames_ = 0;
    std::string scene_;
    std::set<SDL_Scancode> held_, tapped_;
    int cooldown_ = 0, browse_ = 0, windowWait_ = -1;
    engine::Ref<engine::GameObject> window_;
    // The current run of a level.
    engine::Ref<PlayerController> hero_;
    engine::Ref<LevelManager> levelManager_;
    bool well_ = false, leaving_ = false, gameOver_ = false, dead_ = false, menuSinceRun_ = true;
    double runTime_ = 0, progressAt_ = 0;
    int leaveAfter_ = 0, restartsHere_ = 0, maxRestarts_ = 0, lastLevel_ = -1, lastFloor_ = -1;
    int runLeft_ = 0, dir_ = 1, stuck_ = 0;
    engine::Vec2 lastPos_{}, caughtAt_{};
    int runCatches_ = 0;
    float lowestY_ = 0;
    // The whole soak.
    int levels_ = 0, wellRuns_ = 0, gameOvers_ = 0, deaths_ = 0, restarts_ = 0, pauses_ = 0, slotPresses_ = 0;
    int leftToLevelMenu_ = 0, leftToMainMenu_ = 0, saveChecks_ = 0;
    std::set<int> levelNumbers_, finished_, difficulties_;
    std::map<std::string, int> scenes_, windows_;
    std::pair<long long, long long> saveStamp_{-1, -1};
};

bool StartSoak(const std::string& value) {
    char* end = nullptr;
    double seconds = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || !(seconds > 0)) {
        std::fprintf(stderr, "nabber: --soak needs a number of seconds above 0\n");
        return false;
    }
    static std::unique_ptr<Soak> soak;
    static double pendingSeconds = 0;
    engine::Clock::SetSource(&Calendar());
    // Standard output carries the verdict; the log keeps to its file.
    engine::Log::SetConsole(false);
    pendingSeconds = seconds;
    // The seed may follow on the command line: read it on the first frame.
    engine::Runtime::Get().AddEndOfFrameHook([] {
        if (!soak) {
            int seed = engine::CommandLine::IntValue("--seed", 1);
            Globals::ForceKeyboardInput = true;
            soak = std::make_unique<Soak>(pendingSeconds, seed);
            engine::Log::Info("soak: " + std::to_string(pendingSeconds) + " s with seed " + std::to_string(seed));
        }
        soak->EndOfFrame();
    });
    return true;
}

bool SeedValue(const std::string& v) {
    char* end = nullptr;
    std::strtol(v.c_str(), &end, 10);
    return !v.empty() && *end == '\0';
}

}  // namespace

NABBER_STARTUP {
    using engine::CommandLine;
    CommandLine::AddOption({"--soak", "SECONDS",
                            "with --headless: play seeded input through the whole game for SECONDS, checking it after every frame",
                            StartSoak});
    CommandLine::AddOption({"--seed", "N", "the soak's input seed (default 1)", SeedValue});
}
