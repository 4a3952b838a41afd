// nabber [--headless] --soak SECONDS --seed N: plays the real scenes with
// random but seeded keys (menus, levels, pauses, restarts, items, the shop,
// settings) and checks the game's invariants after every frame. The first
// broken one ends the run with exit code 1, naming the frame and the seed.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Random.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Navigation.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "level/LevelInfo.h"
#include "level/LevelManager.h"
#include "player/PlayerController.h"
#include "progress/SaveFile.h"
#include "progress/SettingsInfo.h"
#include "ui/PauseMenu.h"

namespace {

class Soak {
public:
    Soak(double seconds, int seed) : seconds_(seconds), seed_(seed), rnd_(seed), start_(Clock::now()) {}

    // After each frame: check, count, then queue the next frame's keys.
    void EndOfFrame() {
        ++frame_;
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

    void Steer() {
        if (!windowed()) engine::Input::NewFrame();
        for (auto sc : tapped_) Send(sc, false);
        tapped_.clear();
        if (scene_ == "LevelScene") SteerLevel();
        else SteerMenus();
    }

    void SteerLevel() {
        if (PauseMenu::isGamePaused) {
            ReleaseAll();
            if (!Chance(20)) return;
            // Resume mostly; now and then restart or leave through the panel,
            // more often the longer this run has lasted.
            int pick = rnd_.NextInt(0, runFrames_ > 60 * 180 ? 20 : 10);
            if (pick < 6) Tap(SDL_SCANCODE_ESCAPE);
            else if (pick < 8) Tap(SDL_SCANCODE_R);
            else SteerMenus();
            return;
        }
        if (--runLeft_ <= 0) {
            runLeft_ = rnd_.NextInt(15, 150);
            int dir = rnd_.NextInt(0, 5);
            Hold(SDL_SCANCODE_LEFT, dir == 0 || dir == 1);
            Hold(SDL_SCANCODE_RIGHT, dir == 2 || dir == 3);
            Hold(SDL_SCANCODE_DOWN, Chance(6));
            Hold(SDL_SCANCODE_UP, Chance(8));
        }
        if (Chance(25)) Tap(SDL_SCANCODE_SPACE);
        if (Chance(900)) {
            Tap(SDL_SCANCODE_ESCAPE);
            ++pauses_;
        }
        if (Chance(400)) {
            static const SDL_Scancode slots[] = {SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4};
            Tap(slots[rnd_.NextInt(0, 4)]);
            ++slotPresses_;
        }
    }

    void SteerMenus() {
        ReleaseAll();
        if (!Chance(6)) return;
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

    // ---- what the run covered ----
    void Observe() {
        const std::string& now = engine::Runtime::Get().activeSceneName();
        if (now != scene_) {
            ++scenes_[now];
            scene_ = now;
        }
        if (now != "LevelScene") {
            hero_ = nullptr;
            levelManager_ = nullptr;
            return;
        }
        ++levelFrames_;
        ++runFrames_;
        // Each run of a level (a restart too) has a hero of its own.
        GameData* gd = GameManager::gameData.get();
        PlayerController* hero = gd && gd->levelInfo ? gd->levelInfo->playerController.get() : nullptr;
        if (hero && hero != hero_.get()) {
            hero_ = hero;
            levelManager_ = engine::Runtime::Get().FindObjectOfType<LevelManager>();
            ++levels_;
            runFrames_ = 0;
            levelNumbers_.insert(gd->levelNumber);
        }
    }

    void Summary(double elapsed) {
        std::string visited;
        for (auto& [name, n] : scenes_) visited += (visited.empty() ? "" : ", ") + name + " " + std::to_string(n);
        std::string levels;
        for (int n : levelNumbers_) levels += (levels.empty() ? "" : " ") + std::to_string(n);
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        auto entered = [&](const char* scene) { return scenes_.count(scene) ? scenes_[scene] : 0; };
        std::printf("soak passed: %.0f s, %ld frames (%ld in levels), seed %d\n"
                    "  %d level runs (levels %s), %d finishes, %d failures, %d pause presses, %d slot presses,\n"
                    "  %d save-file reads\n  scenes entered: %s\n  peak memory %.1f MB\n",
                    elapsed, frame_, levelFrames_, seed_, levels_, levels.empty() ? "none" : levels.c_str(),
                    entered("SuccessScene"), entered("FailScene"), pauses_, slotPresses_, saveChecks_, visited.c_str(),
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

        float ts = engine::Time::timeScale;
        if (ts != 0.0f && ts != 0.25f && ts != 1.0f) Broken("the time scale is " + std::to_string(ts));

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
    long frame_ = 0, levelFrames_ = 0;
    std::string scene_;
    std::set<SDL_Scancode> held_, tapped_;
    int runLeft_ = 0;
    long runFrames_ = 0;
    engine::Ref<PlayerController> hero_;
    engine::Ref<LevelManager> levelManager_;
    int levels_ = 0, pauses_ = 0, slotPresses_ = 0, saveChecks_ = 0;
    std::set<int> levelNumbers_;
    std::map<std::string, int> scenes_;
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
                            "with --headless: play random seeded input for SECONDS, checking the game after every frame",
                            StartSoak});
    CommandLine::AddOption({"--seed", "N", "the soak's input seed (default 1)", SeedValue});
}
