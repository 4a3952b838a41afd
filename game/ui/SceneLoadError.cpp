/*
 * Gives a failed scene load something to end in. The startup block registers Failure as the
 * handler and Build as the maker of the error scene. Failure keeps the scene's name and the reason
 * in two static strings and loads that scene, and Build reads them back for its labels. The
 * strings must therefore be set before the load is asked for.
 */
#include "ui/SceneLoadError.h"

#include <cstdio>

#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/platform/AppInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"

namespace SceneLoadError {
namespace {
// A static inside a function is made on first use, so it is ready whenever the handler is called.
// It outlives the change of scene between Failure and Build.
std::string& Failed() {
    static std::string s;
    return s;
}
std::string& Why() {
    static std::string s;
    return s;
}

engine::GameObject* Place(const std::string& name, engine::Transform* parent, engine::Vec2 at, engine::Vec2 size) {
    engine::GameObject* go = engine::NewObject(name, parent);
    auto* r = go->AddComponent<engine::UIRect>();
    r->anchoredPosition = at;
    r->sizeDelta = size;
    return go;
}

engine::Text* Label(engine::GameObject* go, const std::string& text, int size, engine::Color color) {
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = engine::TextAlign::MiddleCenter;
    t->color = color;
    // Labels take no pointer hits, so the one lying on a button does not come between the pointer
    // and the button.
    t->raycastTarget = false;
    return t;
}

void AddButton(engine::Transform* parent, const std::string& name, const std::string& label, float x,
               std::function<void()> click) {
    engine::GameObject* go = Place(name, parent, {x, -230}, {320, 60});
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = engine::SpriteLibrary::Get("ui/button");
    // Without the sprite the button is a plain light box, against which the dark label can still
    // be read.
    if (!image->sprite) image->color = engine::Color(0.85f, 0.85f, 0.9f, 1);
    go->AddComponent<engine::Button>()->AddListener(std::move(click));
    engine::GameObject* text = Place("Label", go->transform(), {0, 0}, {0, 0});
    auto* r = text->GetComponent<engine::UIRect>();
    // The anchors span the whole button, so the zero size given to Place lets the label fill it.
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    Label(text, label, 28, engine::Color(0.11f, 0.14f, 0.19f, 1));
}

// Made by code, not read from a file: it must show even when the data is what broke.
void Build() {
    engine::GameObject* cam = engine::NewObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>()->backgroundColor = engine::Color(0.05f, 0.06f, 0.13f, 1);
    engine::GameObject* canvasObject = engine::NewObject("Canvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->match = 1;
    engine::Transform* root = canvasObject->transform();
    Label(Place("Title", root, {0, 250}, {1200, 60}), "THIS SCREEN DID NOT OPEN", 40, engine::Color::White());
    Label(Place("Reason", root, {0, 40}, {1200, 340}),
          "The scene \"" + Failed() + "\" did not load:\n" + Wrap(Why(), 90), 20, engine::Color(1, 0.85f, 0.6f, 1));
    // The web player gets no quit button, and its menu button moves to the middle. Elsewhere the
    // two stand at -180 and 180: 360 apart and 320 wide, which leaves a gap of 40.
    const bool canQuit = engine::AppInfo::Platform() != "WebGLPlayer";
    AddButton(root, "MainMenu", "MAIN MENU", canQuit ? -180.0f : 0.0f,
              [] { engine::Runtime::Get().LoadScene("MainMenuScene"); });
    if (canQuit) AddButton(root, "Quit", "QUIT", 180, [] { engine::Runtime::Get().RequestQuit(); });
}

void Failure(const std::string& scene, const std::string& error) {
    auto& rt = engine::Runtime::Get();
    // Without a window nobody can press a button; the error scene failing
    // itself has nothing left to show.
    if (engine::CommandLine::Has("--headless") || scene == kSceneName) {
        std::fprintf(stderr, "nabber: the scene \"%s\" did not load: %s\n", scene.c_str(), error.c_str());
        // The exit code is reported before the quit is asked for, so that the run ends with it.
        rt.ReportExitCode(1);
        rt.RequestQuit();
        // Going on from here would load the error scene again after its own failure, without end.
        return;
    }
    // Each failure overwrites the last one; the references from FailedScene and Reason then show
    // the new texts.
    Failed() = scene;
    Why() = error;
    rt.LoadScene(kSceneName);
}
}  // namespace

const std::string& FailedScene() { return Failed(); }
const std::string& Reason() { return Why(); }

// Splits at spaces only and cuts what is longer than a line. With width 12, "cannot open
// data/scenes/menu" gives "cannot open", "data/scenes/" and "menu". width must be at least 1 for
// the cutting to advance. Unlike the notices' Wrap, it keeps repeated spaces inside a line.
std::string Wrap(const std::string& text, size_t width) {
    std::string out, line;
    auto flush = [&] {
        if (!out.empty()) out += '\n';
        out += line;
        line.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        size_t space = text.find(' ', i);
        std::string word = text.substr(i, space == std::string::npos ? std::string::npos : space - i);
        i = space == std::string::npos ? text.size() : space + 1;
        while (word.size() > width) {  // a path or a token too long for a line
            if (!line.empty()) flush();
            line = word.substr(0, width);
            word.erase(0, width);
            flush();
        }
        if (!line.empty() && line.size() + 1 + word.size() > width) flush();
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty() || out.empty()) flush();
    return out;
}

}  // namespace SceneLoadError

NABBER_STARTUP {
    engine::Runtime::Get().RegisterSceneBuilder(SceneLoadError::kSceneName, SceneLoadError::Build);
    engine::Runtime::Get().SetSceneLoadFailedHandler(SceneLoadError::Failure);
}
