#include "LayoutCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/Screen.h"
#include "engine/ui/Controls.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutCheck.h"
#include "foundation/GameManager.h"
#include "ui/MenuManager.h"
#include "ui/SignInWindow.h"
#include "ui/UIWindow.h"
#include "ui/WindowManager.h"

namespace {

// The phone held sideways: its layout is the touch layout, one CSS pixel a pixel.
bool IsTouchSize(int w, int h) { return w == 844 && h == 390; }
constexpr float kMinTouchTarget = 44;

// The names of the .json files in one asset folder, sorted (not its subfolders).
std::vector<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const std::string& root : engine::Assets::Roots()) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(root + "/" + folder, ec))
            if (e.is_regular_file() && e.path().extension() == ".json") names.insert(e.path().stem().string());
    }
    return {names.begin(), names.end()};
}

// "Scene Element" lines; # starts a comment.
std::set<std::string> ReadExceptions(const std::string& path, bool& ok) {
    std::set<std::string> out;
    ok = true;
    if (path.empty()) return out;
    std::ifstream in(path);
    if (!in) {
        ok = false;
        return out;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (auto h = line.find('#'); h != std::string::npos) line.resize(h);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start != std::string::npos) out.insert(line.substr(start));
    }
    return out;
}

class Checker {
public:
    Checker(engine::SdlBackend& backend, int w, int h, std::set<std::string>& exceptions, std::set<std::string>& seen,
            std::string pictures)
        : backend_(backend), w_(w), h_(h), exceptions_(exceptions), seenExceptions_(seen), pictures_(std::move(pictures)) {}

    void Frames(int n) {
        auto& rt = engine::Runtime::Get();
        for (int i = 0; i < n; ++i) {
            backend_.PumpEvents();
            rt.Tick(1.0f / 60.0f);
            backend_.Render();
        }
    }

    // Checks what is on screen now, under `within` when given.
    void Check(const std::string& where, const engine::GameObject* within = nullptr) {
        if (!pictures_.empty()) {
            std::string file = pictures_ + "/" + std::to_string(w_) + "x" + std::to_string(h_) + "-" + where + ".png";
            if (!backend_.SaveScreenshot(file)) std::printf("could not save the picture %s\n", file.c_str());
        }
        engine::LayoutRules rules;
        rules.within = within;
        rules.minTouchTarget = IsTouchSize(w_, h_) ? kMinTouchTarget : 0;
        engine::LayoutReport report = engine::CheckLayout(*backend_.device(), rules);
        for (const auto& p : report.problems) {
            std::string key = where + " " + p.element;
            if (p.touchTarget && exceptions_.count(key)) {
                seenExceptions_.insert(key);
                std::printf("%dx%d %s %s: %s (a known exception)\n", w_, h_, where.c_str(), p.element.c_str(), p.what.c_str());
                continue;
            }
            std::printf("%dx%d %s %s: %s\n", w_, h_, where.c_str(), p.element.c_str(), p.what.c_str());
            ++faults;
        }
        if (report.smallestText > 0 && (smallest == 0 || report.smallestText < smallest)) {
            smallest = report.smallestText;
            smallestAt = where + " " + report.smallestTextElement;
        }
    }

    int faults = 0;
    int smallest = 0;
    std::string smallestAt;

private:
    engine::SdlBackend& backend_;
    int w_, h_;
    std::set<std::string>& exceptions_;
    std::set<std::string>& seenExceptions_;
    std::string pictures_;
};

// The game services' own screens (achievements, leaderboards, saved games)
// open only for a player signed in: sign in through the sign-in window.
void SignIn(Checker& check) {
    MenuManager::OpenWindowNamed("SignInWindow");
    check.Frames(2);
    UIWindow* top = WindowManager::TopMostWindow.get();
    if (!top) return;
    for (auto* field : top->gameObject()->GetComponentsInChildren<engine::InputField>())
        if (field->text().empty()) field->SetText("Ned");
    for (auto* button : top->gameObject()->GetComponentsInChildren<engine::Button>())
        if (button->gameObject()->name() == "Confirm") button->Click();
    check.Frames(2);
    WindowManager::CloseAllWindows();
    check.Frames(1);
}

// The settings hide some buttons on some runs (the device links of a
// provider that keeps players on a server, the tester of --developer): all
// of them must fit at once too.
void ShowEveryButton(Checker& check) {
    const char* hidden[] = {"LinkDevice", "EnterCode", "Tester"};
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    if (!canvas) return;
    for (const char* name : hidden)
        if (engine::Transform* t = canvas->transform()->Find(name)) t->gameObject()->SetActive(true);
    check.Frames(2);
    check.Check("SettingsMenuScene-every-button");
}

}  // namespace

int RunLayoutCheck(const Options& options) {
    bool ok = true;
    std::set<std::string> exceptions = ReadExceptions(options.touchExceptions, ok), seen;
    if (!ok) {
        std::fprintf(stderr, "nabber: cannot read the touch exceptions %s\n", options.touchExceptions.c_str());
        return 1;
    }
    // The scenes' own log lines go to the log file only: the report is the output.
    engine::Log::SetConsole(false);
    std::error_code ec;
    if (!options.layoutPictures.empty() && !std::filesystem::create_directories(options.layoutPictures, ec) && ec) {
        std::fprintf(stderr, "nabber: cannot make the folder %s: %s\n", options.layoutPictures.c_str(), ec.message().c_str());
        return 1;
    }
    auto& rt = engine::Runtime::Get();
    int faults = 0;
    for (auto [w, h] : options.layoutSizes) {
        engine::SdlBackend backend(engine::SdlBackend::Mode::Offscreen, w, h);
        if (!backend.ok()) {
            std::fprintf(stderr, "nabber: cannot draw off screen: %s\n", backend.error().c_str());
            return 1;
        }
        engine::Input::SetScreenSize(w, h);
        Checker check(backend, w, h, exceptions, seen, options.layoutPictures);
        for (const std::string& scene : Names("scenes")) {
            if (scene == "Bootstrap") continue;
            // Each scene is a run of its own, started as a fresh process starts it.
            rt.Reset();
            GameManager::ResetStatics();
            if (!rt.LoadSceneNow("Bootstrap")) {
                std::fprintf(stderr, "nabber: the scene Bootstrap did not load\n");
                return 1;
            }
            // A level needs its number; level 1 also opens its help window.
            if (scene == "LevelScene") engine::CommandLine::Set("--level", "1");
            rt.LoadScene(scene);
            // The loading scene moves on to the level at once: it is checked on its first frame.
            check.Frames(scene == "LoadingScene" ? 1 : 3);
            if (rt.activeSceneName() != scene) {
                std::printf("%dx%d %s: the scene did not load (now %s)\n", w, h, scene.c_str(), rt.activeSceneName().c_str());
                ++check.faults;
                continue;
            }
            check.Check(scene);
            if (scene == "SettingsMenuScene") ShowEveryButton(check);
            if (scene != "MainMenuScene") continue;
            SignIn(check);
            // Every window over the main menu, one at a time.
            for (const std::string& window : Names("windows")) {
                WindowManager::CloseAllWindows();
                check.Frames(1);
                if (!MenuManager::OpenWindowNamed(window)) {
                    std::printf("%dx%d %s: the window did not open\n", w, h, window.c_str());
                    ++check.faults;
                    continue;
                }
                check.Frames(2);
                UIWindow* top = WindowManager::TopMostWindow.get();
                if (!top) {
                    std::printf("%dx%d %s: the window did not open\n", w, h, window.c_str());
                    ++check.faults;
                    continue;
                }
                check.Check(window, top->gameObject());
                // The sign-in window of an account on a server, with the longest host it shows.
                if (auto* signIn = top->gameObject()->GetComponentInChildren<SignInWindow>()) {
                    signIn->ShowServer(std::string(SignInWindow::kMaxHostShown, 'w'));
                    check.Frames(2);
                    check.Check(window + " (at a server)", top->gameObject());
                }
            }
            WindowManager::CloseAllWindows();
        }
        rt.Reset();
        GameManager::ResetStatics();
        std::printf("%dx%d: %d fault(s); smallest text %d px (%s)\n", w, h, check.faults, check.smallest, check.smallestAt.c_str());
        faults += check.faults;
    }
    for (const std::string& e : exceptions)
        if (!seen.count(e)) {
            std::printf("known exception %s no longer occurs: take it off the list\n", e.c_str());
            ++faults;
        }
    std::printf(faults ? "layout check: %d fault(s)\n" : "layout check: every scene and window fits\n", faults);
    return faults ? 1 : 0;
}
