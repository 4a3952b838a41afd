#include "level/LevelLoader.h"

#include <cmath>

#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "foundation/Globals.h"

namespace {
// Rises from 0 to length and falls back, over and over.
float PingPong(double t, float length) {
    const double period = 2.0 * length;
    double m = std::fmod(t, period);
    if (m < 0) m += period;
    return static_cast<float>(length - std::fabs(m - length));
}
}  // namespace

void LevelLoader::Update() {
    auto* text = loadingText.get();
    if (!loadScene) {
        loadScene = true;
        if (text) text->SetText(Globals::LoadingText);
        engine::Runtime::Get().StartCoroutine(this, LoadNewScene());
    }
    if (text) {
        engine::Color c = text->color;
        c.a = PingPong(engine::Time::realtimeSinceStartup, 1);
        text->SetColor(c);
    }
}

engine::Coroutine LevelLoader::LoadNewScene() {
    // The new scene replaces this one as soon as it has loaded.
    auto op = engine::Runtime::Get().LoadSceneAsync("LevelScene");
    while (!op->isDone) co_await engine::NextFrame();
}

NABBER_COMPONENT(LevelLoader, "LevelLoader") {
    t.Field("loadScene", &LevelLoader::loadScene).Field("loadingText", &LevelLoader::loadingText);
}
